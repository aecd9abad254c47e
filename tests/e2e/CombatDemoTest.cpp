// The combat demo through the real executable: one stop, one pack of three
// enemies walking on navigation data built from the level template, a fail
// trigger, a mirror and a box, played headless.
//
// The boot scene always loads "Game Scene", so each run uses a copy of the shipped content whose "Game
// Scene" is the "Combat Demo" scene. In the demo the enemy-killed channel sends the player on to the finish
// line (its listener calls PlayerController.Move), the finish-line channel calls LevelManager.LevelCompleted
// and the fail channel LevelManager.RestartGame, so the app events tell which channels were raised.
//
// The replay (tests/e2e/data, 540x960 view pixels, seed 5) keeps the first aim on the middle enemy, then
// drags left to the left one and right to the right one once each has fallen.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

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

int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++n;
    }
    return n;
}

class CombatDemoTest : public ::testing::Test {
protected:
    CombatDemoTest() {
        fs::copy(BULWARK_CONTENT_DIR, content_, fs::copy_options::recursive);
        WriteFile(content_ + "/scenes/Game Scene.scene.json",
                  ReadFile(content_ + "/scenes/Combat Demo.scene.json"));
    }

    RunResult Play(int frames, const std::string& extra = {}) {
        return e2e::RunBulwarkIn(dir_, "--headless --seed 5 --frames " + std::to_string(frames) +
                                           " --content " + Quoted(content_) + " --data-dir " +
                                           Quoted(dataDir_) + " --events " + Quoted(events_) + extra);
    }

    /// The app events written, as (name, "level").
    Events AppEvents() const { return e2e::ReadAppEvents(events_); }

    static std::string WinReplay() {
        return (fs::path(BULWARK_CONTENT_DIR).parent_path() / "tests/e2e/data/Combat Demo win.replay.jsonl")
            .string();
    }

    TempDir dir_;
    std::string content_ = dir_.File("content");
    std::string dataDir_ = dir_.File("data");
    std::string events_ = dir_.File("events.jsonl");
};

TEST_F(CombatDemoTest, DraggingToAimAtEachEnemyInTurnKillsThePackAndTheLevelIsWon) {
    const std::string trace = dir_.File("trace.jsonl");
    RunResult run = Play(1200, " --replay " + Quoted(WinReplay()) + " --trace " + Quoted(trace));
    ASSERT_EQ(run.status, 0) << run.output;
    // The live pack count as the frames saw it: the pack starts at once (1), its last member falls (0, the
    // count the enemy-killed channel carries) and the player walks on; after the win the rebuilt level's
    // pack starts again (1), since the count belongs to the whole run and is never reset.
    std::vector<int> packCounts;
    std::string phaseWhenEmptied;
    std::istringstream lines(ReadFile(trace));
    for (std::string line; std::getline(lines, line);) {
        auto frame = nlohmann::json::parse(line);
        const int packCount = frame["PackCount"].get<int>();
        if (packCounts.empty() || packCounts.back() != packCount) {
            packCounts.push_back(packCount);
            if (packCounts.size() == 3) {
                EXPECT_EQ(frame["packs"][0]["alive"], 0) << line;
                phaseWhenEmptied = frame["phase"].get<std::string>();
            }
        }
    }
    EXPECT_EQ(packCounts, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(phaseWhenEmptied, "standing") << "the pack is emptied while the player stands at the stop";
    // Completed: the emptied pack raised the enemy-killed channel, whose listener sent the player on to the
    // finish line, whose channel completed the level.
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}, {"Level Completed", 1}, {"Level Started", 2}}));
    EXPECT_GE(Count(run.output, "haptic pulse: rigid impact"), 3) << "at least one deflection per kill";
    EXPECT_EQ(Count(run.output, "haptic pulse: success"), 2) << "the finish line's two pulses";
    EXPECT_EQ(run.output.find("[warning]"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(dataDir_ + "/level.dat"),
              R"({"currentLevelIndex":1,"currentLevelToDisplay":2,"levelIndicesToRepeat":[]})");
}

TEST_F(CombatDemoTest, AnIdleRunEndsWithTheFailChannelWhenAnEnemyReachesTheTrigger) {
    RunResult run = Play(1100);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}, {"Level Failed", 1}, {"Level Started", 1}}));
    EXPECT_EQ(Count(run.output, "haptic pulse: success"), 0);
    EXPECT_FALSE(fs::exists(dataDir_ + "/level.dat")) << "a loss leaves the progress alone";
}

TEST_F(CombatDemoTest, AScreenshotMidFightShowsBulletsInFlight) {
    // Frame 334: the middle enemy fell five frames before (its ragdoll flies back, its helmet in halves), a
    // bullet leaves the left enemy, the player holds up the shield.
    const std::string shot = dir_.File("mid-fight.png");
    RunResult run = Play(334, " --replay " + Quoted(WinReplay()) + " --screenshot " + Quoted(shot));
    ASSERT_EQ(run.status, 0) << run.output;
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(data, nullptr) << "no readable PNG";
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    // The bullets glow amber or rose (unlit, their glow added): count pixels of either look.
    int bulletPixels = 0;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = data + static_cast<size_t>(i) * 4;
        const bool amber = p[0] > 230 && p[1] > 230 && p[2] < 130;
        const bool rose = p[0] > 230 && p[1] > 115 && p[1] < 170 && p[2] > 160 && p[2] < 220;
        bulletPixels += (amber || rose) ? 1 : 0;
    }
    stbi_image_free(data);
    EXPECT_GT(bulletPixels, 10) << "no bullet in sight";
}

}  // namespace
