/*
 * Runs the new-asset and validate commands on a temporary folder, with a small asset type that the
 * fixture registers. The tests compare return codes, stderr text and what is left on disk. The
 * file the first command writes is also given to the second, so the C++ default values must come
 * through as JSON that validates.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ContentCommands.h"
#include "platform/content/TypeRegistry.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::content;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class Tuning : public Asset {
public:
    float speed = 2.5f;
    std::vector<int> steps{1, 2};
    // Left unset, so a new asset must hold null here and validation must accept it.
    Ref<Tuning> fallback;
};

class CommandsTest : public ::testing::Test {
protected:
    CommandsTest() {
        // gtest builds a new fixture for each test, so this registration runs again before each
        // one.
        Types()
            .Asset<Tuning>("Tuning", "Game/Tuning", "New Tuning")
            .Field("speed", &Tuning::speed)
            .Field("steps", &Tuning::steps)
            .Field("fallback", &Tuning::fallback);
    }
    TempDir dir_;
};

TEST_F(CommandsTest, NewAssetWritesDefaultsThatValidate) {
    std::string assets = dir_.File("assets/tuning");
    ASSERT_EQ(bulwark::RunNewAsset("Game/Tuning", assets), 0);
    std::string text = ReadFile(assets + "/New Tuning.asset.json");
    EXPECT_EQ(Json::parse(text),
              Json::parse(R"({"type": "Tuning", "speed": 2.5, "steps": [1, 2], "fallback": null})"));
    EXPECT_EQ(bulwark::RunValidate(dir_.path()), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(bulwark::RunNewAsset("Game/Tuning", assets), 1);  // never overwrites
    EXPECT_NE(testing::internal::GetCapturedStderr().find("already exists"), std::string::npos);
}

TEST_F(CommandsTest, UnknownMenuPathListsTheKnownOnes) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(bulwark::RunNewAsset("Game/Tunning", dir_.path()), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unknown asset menu path \"Game/Tunning\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"Game/Tuning\""), std::string::npos) << err;
    // A refused path must leave nothing behind, not even an empty folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(CommandsTest, ValidateFailsWithTheFileAndLocation) {
    WriteFile(dir_.File("a.asset.json"), R"({"type": "Tuning", "steps": [1, "two"]})");
    testing::internal::CaptureStderr();
    EXPECT_EQ(bulwark::RunValidate(dir_.path()), 1);
    std::string err = testing::internal::GetCapturedStderr();
    // The location counts from zero: "two" is the second element, hence /steps/1. Comparing for
    // equality means this line must be all of stderr.
    EXPECT_EQ(err, dir_.File("a.asset.json") + ": /steps/1: expected a whole number, got a string\n");
}

}  // namespace
