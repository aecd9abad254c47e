// The shipped game scene through the real executable, headless: it boots into level 1 on its menu, PLAY
// hands the view to the game, a player who never aims loses level 1 when an enemy reaches the fail line
// and RETRY rebuilds it, and the settings screen's haptics switch stores its preference.
//
// Presses are view pixels (origin bottom-left) of the 540x960 view, where the interface draws the
// buttons: PLAY (270, 165), RETRY (270, 290), the settings button (485, 905) and, once the settings
// screen is up, the haptics switch (380, 555).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Executable.h"
#include "e2e/Picture.h"
#include "support/RunProgram.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using e2e::Events;
using e2e::Picture;
using e2e::Quoted;
using e2e::Rgb;
using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

/// A press held for two frames at view pixel (x, y), as replay lines.
std::string Press(int frame, int x, int y) {
    std::ostringstream out;
    out << R"({"frame":)" << frame << R"(,"type":"down","x":)" << x << R"(,"y":)" << y << "}\n"
        << R"({"frame":)" << frame + 2 << R"(,"type":"up","x":)" << x << R"(,"y":)" << y << "}\n";
    return out.str();
}

bool IsPlayGreen(Rgb c) {
    return c.g > 150 && c.r < 120 && c.b < 140;
}

class GameSceneTest : public ::testing::Test {
protected:
    /// The executable on the shipped content for `frames` frames, with its caches in the temporary folder.
    RunResult Play(int frames, const std::string& replay = {}) {
        std::string arguments = "--headless --frames " + std::to_string(frames) + " --seed 11 --data-dir " +
                                Quoted(dataDir_) + " --events " + Quoted(events_) + " --screenshot " +
                                Quoted(screenshot_);
        if (!replay.empty()) {
            WriteFile(replay_, replay);
            arguments += " --replay " + Quoted(replay_);
        }
        return e2e::RunBulwarkIn(dir_, arguments);
    }
    /// The app events written, as (name, "level").
    Events AppEvents() const { return e2e::ReadAppEvents(events_); }
    /// The stored preferences, or an empty object when none were written.
    nlohmann::json Preferences() const {
        std::string text = ReadFile(dataDir_ + "/preferences.json");
        return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
    }

    TempDir dir_;
    std::string dataDir_ = dir_.File("data");
    std::string events_ = dir_.File("events.jsonl");
    std::string replay_ = dir_.File("presses.jsonl");
    std::string screenshot_ = dir_.File("shot.png");
};

TEST_F(GameSceneTest, BootsIntoLevelOneOnTheMenu) {
    RunResult run = Play(60);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}}));
    EXPECT_NE(run.output.find("In Game Panel Shown"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dataDir_ + "/level.dat")) << "nothing to save before a level is won";
    Picture shot = Picture::Read(screenshot_);
    ASSERT_EQ(shot.width, 540);
    EXPECT_TRUE(IsPlayGreen(shot.At(200, 165))) << "the PLAY button " << shot.At(200, 165);
}

// The levels' navigation data ships with the content: a first start, on an empty cache folder, reads it for
// both level instances, builds none and leaves the cache folder empty.
TEST_F(GameSceneTest, AFirstStartReadsTheShippedNavigationDataAndWritesNoCache) {
    fs::create_directories(dir_.File("cache"));
    RunResult run = e2e::RunBulwarkIn(dir_, "--headless --verbose --frames 10 --data-dir " +
                                                Quoted(dataDir_) + " --events " + Quoted(events_));
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* level : {"Level 1", "Level 2"}) {
        const std::string read = std::string("navigation data assets/levels/nav/") + level +
                                 ".asset.json: read from assets/levels/nav/";
        EXPECT_NE(run.output.find(read), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.output.find(": built from "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("disk cache"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
    std::vector<std::string> cached;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.File("cache"))) {
        cached.push_back(entry.path().string());
    }
    EXPECT_TRUE(cached.empty()) << cached.front();
}

TEST_F(GameSceneTest, PlayHidesTheMenuAndTheGameGoesOn) {
    RunResult run = Play(150, Press(40, 270, 165));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}}));
    Picture shot = Picture::Read(screenshot_);
    ASSERT_EQ(shot.width, 540);
    int green = 0;
    for (int x = 120; x <= 420; x += 10) {
        green += IsPlayGreen(shot.At(x, 165)) && IsPlayGreen(shot.At(x, 140)) ? 1 : 0;
    }
    EXPECT_LT(green, 10) << "the PLAY button is still drawn";
}

TEST_F(GameSceneTest, AnEnemyAtTheFailLineLosesTheLevelAndRetryRebuildsIt) {
    // Level 1's pair of enemies reaches the line about 20 s after PLAY; the fail panel follows 3 s later.
    RunResult run = Play(1700, Press(40, 270, 165) + Press(1620, 270, 290));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}, {"Level Failed", 1}, {"Level Started", 1}}));
    EXPECT_NE(run.output.find("Fail Panel Shown"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("haptic pulse: failure"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Fail Panel Hidden"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dataDir_ + "/level.dat")) << "a lost level leaves the progress alone";
    Picture shot = Picture::Read(screenshot_);
    ASSERT_EQ(shot.width, 540);
    EXPECT_TRUE(IsPlayGreen(shot.At(200, 165))) << "back on the menu, PLAY " << shot.At(200, 165);
}

TEST_F(GameSceneTest, TheHapticsSwitchStoresOffThenOn) {
    const std::string openAndSwitch = Press(20, 485, 905) + Press(50, 380, 555);
    RunResult off = Play(70, openAndSwitch);
    ASSERT_EQ(off.status, 0) << off.output;
    EXPECT_EQ(Preferences().value("haptic", -1), 0) << ReadFile(dataDir_ + "/preferences.json");
    EXPECT_NE(off.output.find("Settings Panel Shown"), std::string::npos) << off.output;

    RunResult on = Play(70, openAndSwitch);
    ASSERT_EQ(on.status, 0) << on.output;
    EXPECT_EQ(Preferences().value("haptic", -1), 1) << ReadFile(dataDir_ + "/preferences.json");
}

}  // namespace
