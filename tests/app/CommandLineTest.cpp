// The command line: good and bad arguments, and the executable's exit status
// and output when it runs headless.

#include <gtest/gtest.h>

#include <filesystem>

#include "CommandLine.h"
#include "DrawingQuality.h"
#include "platform/core/Preferences.h"
#include "support/RunProgram.h"
#include "support/TestWorld.h"

using app::ParseCommandLine;
using testing_support::RunBulwark;
using testing_support::RunResult;

namespace {

TEST(CommandLineTest, GoodArguments) {
    auto r =
        ParseCommandLine({"--headless", "--frames", "30", "--seed", "7", "--data-dir", "d", "--events",
                          "e.jsonl", "--size", "1080x1920", "--profile", "--overlay", "--quality", "High"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.quality, engine::QualityLevel::High);
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.quality.has_value());
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.profile);
    EXPECT_TRUE(r.options.overlay);
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "d");
    EXPECT_EQ(r.options.eventsFile, "e.jsonl");
    EXPECT_EQ(r.options.width, 1080);
    EXPECT_EQ(r.options.height, 1920);

    auto v = ParseCommandLine({"validate", "content"});
    EXPECT_EQ(v.options.command, app::Options::Command::Validate);
    EXPECT_EQ(v.options.commandDir, "content");
    auto n = ParseCommandLine({"new-asset", "Level/Level Content", "out"});
    EXPECT_EQ(n.options.command, app::Options::Command::NewAsset);
    EXPECT_EQ(n.options.menuPath, "Level/Level Content");
}

TEST(CommandLineTest, AutoplayLevelsTraceAndTheLevelTools) {
    auto r = ParseCommandLine({"--autoplay", "idle", "--levels", "2", "--trace", "t.jsonl"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.autoplay, app::AutoplayMode::Idle);
    EXPECT_EQ(r.options.levels, 2);
    EXPECT_EQ(r.options.traceFile, "t.jsonl");
    EXPECT_EQ(ParseCommandLine({"--autoplay", "win"}).options.autoplay, app::AutoplayMode::Win);
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.autoplay.has_value());

    auto p = ParseCommandLine({"playtest"});
    EXPECT_EQ(p.options.command, app::Options::Command::Playtest);
    EXPECT_EQ(p.options.commandDir, "");
    EXPECT_EQ(ParseCommandLine({"playtest", "c"}).options.commandDir, "c");
    auto m = ParseCommandLine({"map", "3", "three.png"});
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.options.command, app::Options::Command::Map);
    EXPECT_EQ(m.options.mapLevel, "3");
    EXPECT_EQ(m.options.mapFile, "three.png");
    EXPECT_EQ(ParseCommandLine({"map", "Bridge", "b.png", "c"}).options.commandDir, "c");
    EXPECT_EQ(ParseCommandLine({"--level", "7"}).options.startLevel, "7");
    EXPECT_EQ(ParseCommandLine({"--level", "Bonus Level 2"}).options.startLevel, "Bonus Level 2");
    EXPECT_EQ(ParseCommandLine({"--headless"}).options.startLevel, "");
}

TEST(CommandLineTest, BadArgumentsNameWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "ten"}, "--frames needs a whole number of at least 1, not 'ten'"},
        {{"--frames", "0"}, "--frames needs a whole number of at least 1, not '0'"},
        {{"--frames", "12abc"}, "--frames needs a whole number of at least 1, not '12abc'"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not '-1'"},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '540'"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--fly"}, "unknown argument '--fly' (see bulwark --help)"},
        {{"--headless", "validate"}, "'validate' must come first on the command line"},
        {{"new-asset", "Level/Level Content"}, "new-asset needs a menu path and a folder"},
        {{"--autoplay"}, "--autoplay needs a mode, win or idle"},
        {{"--autoplay", "lose"}, "--autoplay needs win or idle, not 'lose'"},
        {{"--levels", "0"}, "--levels needs a whole number of at least 1, not '0'"},
        {{"playtest", "a", "b"}, "playtest takes at most one folder, got 2 arguments"},
        {{"map", "3"}, "map needs a level and a picture file"},
        {{"--headless", "playtest"}, "'playtest' must come first on the command line"},
        {{"--quality"}, "--quality needs a quality level, low, medium or high"},
        {{"--level"}, "--level needs a level number or name"},
        {{"--quality", "ultra"}, "--quality needs low, medium or high, not 'ultra'"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
}

TEST(ExecutableTest, HeadlessRunReportsTheProgressItLoaded) {
    testing_support::TempDir data;
    testing_support::WriteFile(
        data.File("level.dat"),
        "{\"currentLevelIndex\":2,\"currentLevelToDisplay\":3,\"levelIndicesToRepeat\":[]}");
    RunResult r = RunBulwark("--headless --frames 30 --seed 3 --data-dir " + data.path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("level index 2, shown level 3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ran 30 frames"), std::string::npos) << r.output;
}

TEST(ExecutableTest, ProfileEndsTheRunWithTheTableOfPhases) {
    testing_support::TempDir data;
    RunResult r = RunBulwark("--headless --frames 30 --profile --data-dir " + data.path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frame profile: 30 frames, worst frame "), std::string::npos) << r.output;
    for (const char* phase :
         {"input", "physics steps", "navigation", "behaviours", "routines", "tweens", "animation", "destroys",
          "scene loads", "interface", "drawing", "whole frame"}) {
        EXPECT_NE(r.output.find("\n  " + std::string(phase) + " "), std::string::npos) << phase << r.output;
    }
    RunResult quiet = RunBulwark("--headless --frames 30 --data-dir " + data.path());
    EXPECT_EQ(quiet.output.find("frame profile"), std::string::npos) << quiet.output;
}

// The level a run draws at: the command line's, else the stored one, else the default.
TEST(DrawingQualityTest, TheCommandLineThenThePreferenceThenTheDefault) {
    struct Case {
        const char* name;
        std::optional<engine::QualityLevel> asked;
        const char* stored;  // preferences.json, or null for none
        engine::QualityLevel chosen;
        bool warned;
    };
    using engine::QualityLevel;
    const Case cases[] = {
        {"nothing anywhere", {}, nullptr, QualityLevel::Medium, false},
        {"stored low", {}, R"({"quality": 0})", QualityLevel::Low, false},
        {"stored high", {}, R"({"quality": 2})", QualityLevel::High, false},
        {"other preferences only", {}, R"({"sound": 0})", QualityLevel::Medium, false},
        {"asked over stored", QualityLevel::Low, R"({"quality": 2})", QualityLevel::Low, false},
        {"asked over a bad stored one", QualityLevel::High, R"({"quality": 9})", QualityLevel::High, false},
        {"a stored level that does not exist", {}, R"({"quality": 3})", QualityLevel::Medium, true},
        {"a negative stored level", {}, R"({"quality": -1})", QualityLevel::Medium, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        if (c.stored) {
            testing_support::WriteFile(data.File("preferences.json"), c.stored);
        }
        engine::Preferences preferences;
        preferences.Open(data.File("preferences.json"));
        std::string warning;
        EXPECT_EQ(app::ChooseQualityLevel(c.asked, preferences, &warning), c.chosen);
        if (c.warned) {
            EXPECT_NE(warning.find("\"quality\" in " + data.File("preferences.json")), std::string::npos)
                << warning;
            EXPECT_NE(warning.find("drawing at medium quality"), std::string::npos) << warning;
            EXPECT_EQ(testing_support::ReadFile(data.File("preferences.json")), c.stored);  // left as it was
        } else {
            EXPECT_EQ(warning, "");
        }
    }
}

TEST(ExecutableTest, BadArgumentsExitWithTwoAndOneLine) {
    RunResult r = RunBulwark("--frames nope");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "bulwark: --frames needs a whole number of at least 1, not 'nope'\n");
}

TEST(ExecutableTest, TheShippedContentIsValidAndABrokenCopyIsNot) {
    RunResult good = RunBulwark(std::string("validate ") + BULWARK_CONTENT_DIR);
    EXPECT_EQ(good.status, 0) << good.output;

    testing_support::TempDir copy;
    std::filesystem::copy(BULWARK_CONTENT_DIR, copy.path(), std::filesystem::copy_options::recursive);
    testing_support::WriteFile(
        copy.File("scenes/Boot.scene.json"),
        R"({"objects": [{"name": "GameLoader", "components": [{"type": "GameLoader", "speed": 3}]}]})");
    RunResult bad = RunBulwark("validate " + copy.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("Boot.scene.json"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("/objects/0/components/0/speed"), std::string::npos) << bad.output;
}

TEST(ExecutableTest, BootsFromTheBootSceneIntoTheGameScene) {
    testing_support::TempDir data;
    RunResult r = RunBulwark("--headless --frames 3 --data-dir " + data.path() + " --events " +
                             data.File("events.jsonl"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("progress from"), std::string::npos) << r.output;  // the game scene's store is up
    EXPECT_NE(r.output.find("attribution: started"), std::string::npos)
        << r.output;  // the boot scene's services
}

TEST(ExecutableTest, NewAssetWritesTheDefaultsUnderTheDefaultNameOnce) {
    testing_support::TempDir dir;
    RunResult made = RunBulwark("new-asset \"Level/Level Content\" " + dir.path());
    EXPECT_EQ(made.status, 0) << made.output;
    std::string text = testing_support::ReadFile(dir.File("New Level Content.asset.json"));
    EXPECT_NE(text.find("\"type\": \"LevelContent\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"prefab\""), std::string::npos) << text;
    // Validated inside a folder the game could start from.
    std::filesystem::create_directories(dir.File("scenes"));
    std::filesystem::create_directories(dir.File("fonts"));
    testing_support::WriteFile(dir.File("scenes/Boot.scene.json"), R"({"objects": []})");
    testing_support::WriteFile(dir.File("fonts/DejaVuSans.ttf"), "");
    EXPECT_EQ(RunBulwark("validate " + dir.path()).status, 0);

    RunResult again = RunBulwark("new-asset \"Level/Level Content\" " + dir.path());
    EXPECT_EQ(again.status, 1);  // never overwrites
    RunResult unknown = RunBulwark("new-asset \"Level/Nothing\" " + dir.path());
    EXPECT_EQ(unknown.status, 2);  // a bad argument
    EXPECT_NE(unknown.output.find("\"Level/Level Content\""), std::string::npos) << unknown.output;
}

TEST(ExecutableTest, HelpListsTheOptions) {
    RunResult r = RunBulwark("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("--data-dir DIR"), std::string::npos);
}

}  // namespace
