// The game flow through the real executable: the "Flow Test" scene (small box
// levels, a play button, win and lose buttons, success and fail panels wired to
// the level manager) played headless from a replay of button presses.
//
// The boot scene always loads "Game Scene", so each run uses a copy of the shipped content whose
// "Game Scene" is the "Flow Test" scene.
//
// The replay (tests/e2e/data, 540x960 view pixels) presses PLAY (270,180), WIN (145,330), NEXT (270,630),
// PLAY, LOSE (395,330) and RETRY (270,780), each held for two frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Executable.h"
#include "support/RunProgram.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using e2e::Events;
using e2e::Quoted;
using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class FlowTestSceneTest : public ::testing::Test {
protected:
    FlowTestSceneTest() {
        fs::copy(BULWARK_CONTENT_DIR, content_, fs::copy_options::recursive);
        UseAsGameScene(ReadFile(content_ + "/scenes/Flow Test.scene.json"));
    }

    void UseAsGameScene(const std::string& sceneText) {
        WriteFile(content_ + "/scenes/Game Scene.scene.json", sceneText);
    }

    /// The bulwark executable with `arguments`, its caches in the temporary folder.
    RunResult Bulwark(const std::string& arguments) { return e2e::RunBulwarkIn(dir_, arguments); }
    RunResult Play(const std::string& extra = {}) {
        return Bulwark("--headless --frames 80 --seed 5 --content " + Quoted(content_) + " --data-dir " +
                       Quoted(dataDir_) + " --events " + Quoted(events_) + extra);
    }

    /// The app events written, as (name, "level").
    Events AppEvents() const { return e2e::ReadAppEvents(events_); }

    static std::string Replay() {
        return (fs::path(BULWARK_CONTENT_DIR).parent_path() / "tests/e2e/data/Flow Test buttons.replay.jsonl")
            .string();
    }

    TempDir dir_;
    std::string content_ = dir_.File("content");
    std::string dataDir_ = dir_.File("data");
    std::string events_ = dir_.File("events.jsonl");
};

TEST_F(FlowTestSceneTest, PressingTheButtonsCompletesOneLevelAndRestartsTheNext) {
    RunResult run = Play(" --replay " + Quoted(Replay()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1},
                                   {"Level Completed", 1},
                                   {"Level Started", 2},
                                   {"Level Failed", 2},
                                   {"Level Started", 2}}));
    EXPECT_EQ(ReadFile(dataDir_ + "/level.dat"),
              R"({"currentLevelIndex":1,"currentLevelToDisplay":2,"levelIndicesToRepeat":[]})");
    EXPECT_NE(run.output.find("haptic pulse: failure"), std::string::npos) << run.output;  // the fail panel
}

TEST_F(FlowTestSceneTest, WithoutPressesTheFirstLevelJustStarts) {
    RunResult run = Play();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}}));
    EXPECT_FALSE(fs::exists(dataDir_ + "/level.dat"));
}

TEST_F(FlowTestSceneTest, AManagerBeforeItsProgressStoreStopsTheGameWithOneLine) {
    auto scene = nlohmann::ordered_json::parse(ReadFile(content_ + "/scenes/Flow Test.scene.json"));
    auto& objects = scene["objects"];
    ASSERT_EQ(objects[0]["name"], "LevelDataManager");
    objects.push_back(objects[0]);
    objects.erase(objects.begin());
    UseAsGameScene(scene.dump(2));

    RunResult run = Play(" --replay " + Quoted(Replay()));
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string line =
        "bulwark: LevelManager on 'Level Manager': the progress store (LevelDataManager) must come before "
        "the "
        "level manager in the scene\n";
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("bulwark:"), run.output.rfind("bulwark:")) << "one error line:\n" << run.output;
    EXPECT_FALSE(fs::exists(dataDir_ + "/level.dat"));
}

TEST_F(FlowTestSceneTest, ValidateRefusesALevelListOutsideItsLimits) {
    auto scene = nlohmann::ordered_json::parse(ReadFile(content_ + "/scenes/Flow Test.scene.json"));
    auto& objects = scene["objects"];
    size_t managerAt = objects.size() - 1;
    ASSERT_EQ(objects[managerAt]["name"], "Level Manager");
    objects[managerAt]["components"][0]["levelsToRepeatAfterCompletion"].erase(0);
    WriteFile(content_ + "/scenes/Flow Test.scene.json", scene.dump(2));

    RunResult run = Bulwark("validate " + Quoted(content_));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(
                  content_ + "/scenes/Flow Test.scene.json: /objects/" + std::to_string(managerAt) +
                  "/components/0: LevelManager.levelsToRepeatAfterCompletion: holds 4 entries; exactly 5 "
                  "are needed\n"),
              std::string::npos)
        << run.output;
}

}  // namespace
