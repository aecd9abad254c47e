// The drawing quality through the real executable's pictures. It draws, so it runs with the other
// end-to-end tests (the GL driver keeps allocations that a leak check would report).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/TestWorld.h"

using testing_support::RunBulwark;
using testing_support::RunResult;

namespace {

// The chosen level reaches the picture: multisampling and the shadow map change it, and the stored
// preference draws what the same level asked for on the command line draws.
TEST(QualityPictureTest, TheQualityLevelChangesThePictureAndThePreferenceChoosesIt) {
    testing_support::TempDir dir;
    auto shoot = [&](const std::string& name, const std::string& quality, const char* stored) {
        const std::string data = dir.File(name);
        std::filesystem::create_directories(data);
        if (stored) {
            testing_support::WriteFile(data + "/preferences.json", stored);
        }
        RunResult r = RunBulwark("--headless --frames 2 --seed 1 --size 270x480 --data-dir " + data +
                                 quality + " --screenshot " + dir.File(name + ".png"));
        EXPECT_EQ(r.status, 0) << r.output;
        return testing_support::ReadFile(dir.File(name + ".png"));
    };
    const std::string low = shoot("low", " --quality low", nullptr);
    const std::string high = shoot("high", " --quality high", nullptr);
    const std::string stored = shoot("stored", "", R"({"quality": 2})");
    const std::string byDefault = shoot("default", "", nullptr);
    const std::string medium = shoot("medium", " --quality medium", R"({"quality": 0})");
    ASSERT_FALSE(low.empty());
    EXPECT_NE(low, high);
    EXPECT_EQ(stored, high);
    EXPECT_EQ(byDefault, medium);
    EXPECT_NE(byDefault, high);
}

}  // namespace
