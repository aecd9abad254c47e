// The command line: good and bad arguments, and the executable's exit status
// and output when it runs headless.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>

#include "CommandLine.h"
#include "DrawingQuality.h"
#include "platform/core/Preferences.h"
#include "support/RunProgram.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using app::ParseCommandLine;
using testing_support::RunBulwark;
using testing_support::RunProgram;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

// Runs the executable with its data folder, and its navigation cache, in `dir`.
RunResult RunInFolder(const TempDir& dir, const std::string& arguments) {
    // The assignment in front of the program sets the cache folder for that one command. Runs
    // given the same `dir` share both folders, so a later run starts from the progress an earlier
    // one saved.
    return RunProgram("XDG_CACHE_HOME=" + dir.File("cache") + " " + BULWARK_EXE + " " + arguments +
                      " --data-dir " + dir.File("data"));
}

// The last line of `text` that starts with `prefix`, or "".
std::string LastLineStarting(const std::string& text, const std::string& prefix) {
    // Each match overwrites the one before, so the last one wins. For "a 1\nb\na 2" and the prefix
    // "a ", `at` goes 0, 4, 6 and the result is "a 2".
    std::string found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline ends where the text does; `at` then becomes one more than
        // the size and the loop stops.
        end = end == std::string::npos ? text.size() : end;
        // compare cuts its length off at the end of the text, so a last line shorter than the
        // prefix is a mismatch and not a read past the end.
        if (text.compare(at, prefix.size(), prefix) == 0) {
            found = text.substr(at, end - at);
        }
        at = end + 1;
    }
    return found;
}

TEST(CommandLineTest, QuietVerboseAndVersion) {
    EXPECT_EQ(ParseCommandLine({"--headless"}).options.logLevel, engine::LogLevel::Info);
    EXPECT_EQ(ParseCommandLine({"--quiet"}).options.logLevel, engine::LogLevel::Warning);
    // Giving the flag twice is no error and goes no further than Detail.
    EXPECT_EQ(ParseCommandLine({"--verbose", "--verbose"}).options.logLevel, engine::LogLevel::Detail);
    EXPECT_EQ(ParseCommandLine({"--quiet", "--verbose"}).error,
              "--quiet and --verbose ask for opposite things; give one");
    // --version selects a command even after another option, unlike validate, playtest and
    // bake-navigation, which are refused anywhere but first.
    EXPECT_EQ(ParseCommandLine({"--headless", "--version"}).options.command, app::Options::Command::Version);
}

TEST(CommandLineTest, GoodArguments) {
    // All the options go into one call, so an option that swallowed its neighbour or stopped the
    // parse early would show in the checks below.
    auto r =
        ParseCommandLine({"--headless", "--frames", "30", "--seed", "7", "--data-dir", "d", "--events",
                          "e.jsonl", "--size", "1080x1920", "--profile", "--overlay", "--quality", "High"});
    // An ASSERT, because after a parse error the option checks below would only bury the message
    // that explains the failure.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.quality, engine::QualityLevel::High);
    // Quality stays empty when it is not asked for, which lets ChooseQualityLevel tell "no wish"
    // from a chosen level and turn to the stored preference.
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
    auto b = ParseCommandLine({"bake-navigation", "content"});
    EXPECT_EQ(b.options.command, app::Options::Command::BakeNavigation);
    EXPECT_EQ(b.options.commandDir, "content");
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
    // The folder is optional here: leaving it out is not an error but gives an empty commandDir.
    EXPECT_EQ(p.options.commandDir, "");
    EXPECT_EQ(ParseCommandLine({"playtest", "c"}).options.commandDir, "c");
    auto m = ParseCommandLine({"map", "3", "three.png"});
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.options.command, app::Options::Command::Map);
    // The level is kept as text because a number and a name are both accepted; "3", "Bridge" and
    // "Bonus Level 2" are passed on as typed, with no lookup at this stage.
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
    // Each row pairs a command line with the start of its message. The rows for one option cover
    // different ways to go wrong: "ten" is no number, "0" is below the range, and "12abc" starts
    // with a number but does not end with it, so a parser that stopped at the first letter would
    // wrongly accept 12.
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
        {{"--headless", "bake-navigation"}, "'bake-navigation' must come first on the command line"},
        {{"bake-navigation", "a", "b"}, "bake-navigation takes at most one folder, got 2 arguments"},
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
        // rfind from position 0 can match only at the very start, so the result is 0 exactly when
        // the message begins with the row's text. More text after it is allowed.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
}

TEST(ExecutableTest, HeadlessRunReportsTheProgressItLoaded) {
    testing_support::TempDir data;
    // Progress is in place before the run starts. The index 2 and the shown level 3 differ from
    // each other and from a new player's 0 and 1, so neither swapped values nor an ignored file
    // would pass.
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
        // The newline and two spaces in front and the space behind tie the phase to the start of a
        // table row; the same word elsewhere in the output does not count.
        EXPECT_NE(r.output.find("\n  " + std::string(phase) + " "), std::string::npos) << phase << r.output;
    }
    // The same run without --profile must print no table, so the table comes from the option and
    // not from every headless run.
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
    // A stored 0 is Low and 2 is High. The values 3 and -1 lie just outside that range on either
    // side and fall back to Medium with a warning. The bad 9 gives no warning, since the command
    // line has already decided and the stored value does not matter.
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
        // Adds the row's name to any failure in this pass of the loop, as the checks themselves
        // are the same for every row.
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        // A null row writes no file, so Open below is also tried on a path where nothing exists.
        if (c.stored) {
            testing_support::WriteFile(data.File("preferences.json"), c.stored);
        }
        engine::Preferences preferences;
        preferences.Open(data.File("preferences.json"));
        std::string warning;
        EXPECT_EQ(app::ChooseQualityLevel(c.asked, preferences, &warning), c.chosen);
        if (c.warned) {
            // The warning has to name both the key and the file, so that a player can find the
            // value to correct.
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
    // Status 2 marks a bad command line. The tests below expect 1 where the arguments are fine but
    // the content, an existing file or a busy data folder stops the work.
    EXPECT_EQ(r.status, 2);
    // The whole output is compared, so a usage text or a startup log line printed beside the
    // message would fail the test.
    EXPECT_EQ(r.output, "bulwark: --frames needs a whole number of at least 1, not 'nope'\n");
}

TEST(ExecutableTest, TheShippedContentIsValidAndABrokenCopyIsNot) {
    RunResult good = RunBulwark(std::string("validate ") + BULWARK_CONTENT_DIR);
    EXPECT_EQ(good.status, 0) << good.output;

    testing_support::TempDir copy;
    // Works on a copy so that the shipped folder is never changed. Without the recursive option,
    // copy would take only the files at the top level and leave out the scenes.
    std::filesystem::copy(BULWARK_CONTENT_DIR, copy.path(), std::filesystem::copy_options::recursive);
    // The new scene is well-formed JSON and names a known component, so the one thing left to
    // reject is its field "speed".
    testing_support::WriteFile(
        copy.File("scenes/Boot.scene.json"),
        R"({"objects": [{"name": "GameLoader", "components": [{"type": "GameLoader", "speed": 3}]}]})");
    RunResult bad = RunBulwark("validate " + copy.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("Boot.scene.json"), std::string::npos) << bad.output;
    // The place is given as a path into the JSON: the first object, its first component, the field
    // "speed".
    EXPECT_NE(bad.output.find("/objects/0/components/0/speed"), std::string::npos) << bad.output;
}

// The levels' navigation data ships built beside them: a level changed without baking it again is one line
// naming its data, the level and the fix, and baking the copy makes it valid again, writing only that file.
TEST(ExecutableTest, ALevelChangedWithoutBakingItsNavigationDataIsNotValid) {
    testing_support::TempDir copy;
    std::filesystem::copy(BULWARK_CONTENT_DIR, copy.path(), std::filesystem::copy_options::recursive);
    const std::string level = copy.File("templates/levels/Level 1.template.json");
    nlohmann::json meadow = nlohmann::json::parse(testing_support::ReadFile(level));
    nlohmann::json& ground = meadow["children"][0]["children"][0];
    // The ground is reached by its position in the tree. If the template's children were
    // reordered, this stops the test before it moves some other object and fails for a confusing
    // reason.
    ASSERT_EQ(ground["name"], "Ground");
    ground["transform"]["position"][0] = 1.0;  // the ground moves sideways by a unit
    testing_support::WriteFile(level, meadow.dump(2));

    RunResult stale = RunBulwark("validate " + copy.path());
    EXPECT_EQ(stale.status, 1);
    // Comparing the whole output also shows that the data of the unchanged levels passes without a
    // word. The line names the asset, the field in it, the data file and then the reason.
    EXPECT_EQ(stale.output,
              "bulwark: " + copy.File("assets/levels/nav/Level 1.asset.json") +
                  ": /dataFile: assets/levels/nav/Level 1.navdata: built from other geometry or "
                  "settings than templates/levels/Level 1.template.json has now; run bulwark "
                  "bake-navigation\n");

    RunResult bake = RunBulwark("bake-navigation " + copy.path());
    EXPECT_EQ(bake.status, 0) << bake.output;
    EXPECT_NE(bake.output.find("assets/levels/nav/Level 1.navdata: written"), std::string::npos)
        << bake.output;
    // 17 is the number of navigation data files in the shipped content, so adding or removing one
    // means changing it here. "1 written" shows that files still matching their level are left
    // alone.
    EXPECT_NE(bake.output.find(copy.path() + ": 17 navigation data files, 1 written\n"), std::string::npos)
        << bake.output;
    RunResult valid = RunBulwark("validate " + copy.path());
    EXPECT_EQ(valid.status, 0) << valid.output;
}

TEST(ExecutableTest, BootsFromTheBootSceneIntoTheGameScene) {
    testing_support::TempDir data;
    // Both lines must appear within three frames, so by then the boot scene has started its
    // services and handed over to the game scene.
    RunResult r = RunBulwark("--headless --frames 3 --data-dir " + data.path() + " --events " +
                             data.File("events.jsonl"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("progress from"), std::string::npos) << r.output;  // the game scene's store is up
    EXPECT_NE(r.output.find("attribution: started"), std::string::npos)
        << r.output;  // the boot scene's services
}

TEST(ExecutableTest, NewAssetWritesTheDefaultsUnderTheDefaultNameOnce) {
    testing_support::TempDir dir;
    // The quotes keep the menu path together as one argument, since it contains a space. Only a
    // folder is given, so the file name looked for below comes from the asset type's own default.
    RunResult made = RunBulwark("new-asset \"Level/Level Content\" " + dir.path());
    EXPECT_EQ(made.status, 0) << made.output;
    std::string text = testing_support::ReadFile(dir.File("New Level Content.asset.json"));
    EXPECT_NE(text.find("\"type\": \"LevelContent\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"prefab\""), std::string::npos) << text;
    // Validated inside a folder the game could start from.
    std::filesystem::create_directories(dir.File("scenes"));
    std::filesystem::create_directories(dir.File("fonts"));
    testing_support::WriteFile(dir.File("scenes/Boot.scene.json"), R"({"objects": []})");
    std::filesystem::copy_file(testing_support::ShippedFont(), dir.File("fonts/DejaVuSans.ttf"));
    // Names the four settings assets written below. Each of them holds nothing but its type, so
    // this also shows that a settings asset may leave out its other fields.
    testing_support::WriteFile(dir.File("project.json"),
                               R"({"physics": "Physics.asset.json", "quality": "Quality.asset.json",
                                   "navigation": "Navigation.asset.json", "time": "Time.asset.json"})");
    testing_support::WriteFile(dir.File("Physics.asset.json"), R"({"type": "PhysicsSettings"})");
    testing_support::WriteFile(dir.File("Navigation.asset.json"), R"({"type": "NavigationSettings"})");
    testing_support::WriteFile(dir.File("Quality.asset.json"), R"({"type": "QualitySettings"})");
    testing_support::WriteFile(dir.File("Time.asset.json"), R"({"type": "TimeSettings"})");
    // Validated once while everything is in order, so that the failure after the font is emptied
    // can only come from the font.
    EXPECT_EQ(RunBulwark("validate " + dir.path()).status, 0);
    // An empty font is a content error, not a crash when text is first drawn.
    std::filesystem::resize_file(dir.File("fonts/DejaVuSans.ttf"), 0);
    RunResult emptyFont = RunBulwark("validate " + dir.path());
    EXPECT_EQ(emptyFont.status, 1);
    EXPECT_NE(emptyFont.output.find(dir.File("fonts/DejaVuSans.ttf") + ": the font file is empty"),
              std::string::npos)
        << emptyFont.output;

    // The first call's file is still in the folder. The arguments are as good as before, hence
    // status 1 here and not the 2 that an unknown menu path gets.
    RunResult again = RunBulwark("new-asset \"Level/Level Content\" " + dir.path());
    EXPECT_EQ(again.status, 1);  // never overwrites
    RunResult unknown = RunBulwark("new-asset \"Level/Nothing\" " + dir.path());
    EXPECT_EQ(unknown.status, 2);  // a bad argument
    // The message must offer a menu path that does exist, so that a mistyped one can be put right
    // from the output alone.
    EXPECT_NE(unknown.output.find("\"Level/Level Content\""), std::string::npos) << unknown.output;
}

TEST(ExecutableTest, HelpListsTheOptions) {
    RunResult r = RunBulwark("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("--data-dir DIR"), std::string::npos);
}

}  // namespace

namespace {

TEST(ExecutableTest, VersionIsTheBuildsVersion) {
    RunResult r = RunBulwark("--version");
    EXPECT_EQ(r.status, 0);
    // The version CMake's project() declares, handed to this test apart from the executable's own.
    EXPECT_EQ(r.output, std::string("bulwark ") + BULWARK_PROJECT_VERSION + "\n");
    // The comparison above would pass for any text that both sides share. This one fixes the form:
    // "1.2.3" passes, while "1.2", "1.2.3-rc" or an empty version fails, because regex_match must
    // cover the whole string.
    EXPECT_TRUE(std::regex_match(r.output, std::regex("bulwark [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.output;
}

TEST(ExecutableTest, QuietShowsTheSummaryAloneAndVerboseHowTheRunWasSetUp) {
    TempDir dir;
    const std::string run = "--headless --frames 30 --events " + dir.File("events.jsonl");
    // The start of the closing line for a new player. The three runs share one data folder, and
    // this text holds for the second only if the first finished no level.
    const std::string end = "progress in " + dir.File("data/level.dat") + " now: shown level 1 comes next";

    RunResult normal = RunInFolder(dir, run);
    ASSERT_EQ(normal.status, 0) << normal.output;
    EXPECT_NE(normal.output.find("[info] attribution: started"), std::string::npos) << normal.output;
    EXPECT_NE(normal.output.find("progress from"), std::string::npos) << normal.output;
    // Without a flag, info lines appear and detail lines do not; this run is the middle case that
    // the quiet and verbose runs are measured against.
    EXPECT_EQ(normal.output.find("[detail]"), std::string::npos) << normal.output;

    RunResult quiet = RunInFolder(dir, run + " --quiet");
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("progress from"), std::string::npos) << quiet.output;
    // Compared whole: the summary of two lines survives --quiet and nothing else does. 30 frames
    // make 0.50 s, so a headless frame advances the game by a sixtieth of a second, however fast
    // the machine is.
    EXPECT_EQ(quiet.output, end + " (level index 0, repeat queue [])\nran 30 frames (0.50 s of game time)\n");

    RunResult verbose = RunInFolder(dir, run + " --verbose --seed 12");
    ASSERT_EQ(verbose.status, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("[detail] content root "), std::string::npos) << verbose.output;
    // The seed is passed in so that the text is known beforehand; the newline after it shows that
    // a line ends there, and that 12 is not the start of a longer number.
    EXPECT_NE(verbose.output.find(", seed 12\n"), std::string::npos) << verbose.output;
    EXPECT_NE(verbose.output.find("[detail] project setting physics: assets/settings/Physics.asset.json"),
              std::string::npos)
        << verbose.output;
    // Verbose adds detail lines to the info lines and does not replace them.
    EXPECT_NE(verbose.output.find("[info] attribution: started"), std::string::npos) << verbose.output;
}

TEST(ExecutableTest, EveryRunEndsWithWhereProgressStandsNow) {
    TempDir dir;
    // Starts from an empty data folder, so one win leads from level 1 (index 0) to level 2 (index
    // 1), the numbers expected below.
    RunResult r = RunInFolder(dir, "--headless --autoplay win --levels 1 --seed 5 --quiet");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string file = dir.File("data/level.dat");
    EXPECT_EQ(LastLineStarting(r.output, "progress "),
              "progress in " + file + " now: shown level 2 comes next (level index 1, repeat queue [])")
        << r.output;
    // Looks for the same level in the file itself, since the printed line alone could come from
    // memory without having been saved.
    EXPECT_NE(testing_support::ReadFile(file).find("\"currentLevelToDisplay\":2"), std::string::npos)
        << "the line says what the store saved";
}

TEST(ExecutableTest, ASecondGameOnOneDataFolderSaysItIsInUseAndLosesNothing) {
    TempDir dir;
    // Made by hand because no game has run here yet, and opening the lock file with O_CREAT would
    // create the file but not its folder.
    std::filesystem::create_directories(dir.File("data"));
    const std::string progress =
        R"({"currentLevelIndex":3,"currentLevelToDisplay":4,"levelIndicesToRepeat":[]})";
    testing_support::WriteFile(dir.File("data/level.dat"), progress);
    // The first game: this test, holding the folder as a running game does.
    const int lock = ::open(dir.File("data/bulwark.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    // The lock belongs to this open descriptor, so it stays held until the close below. LOCK_NB
    // turns a lock held elsewhere into an immediate failure where the test would otherwise wait,
    // and O_CLOEXEC above keeps the descriptor from being passed on to the program started next.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    RunResult second = RunInFolder(dir, "--headless --autoplay win --levels 1");
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_EQ(second.output, "bulwark: the data folder " + dir.File("data") +
                                 " is in use by another game; close that game or give another folder with "
                                 "--data-dir\n");
    // The refused run was told to win a level, which would have rewritten this file. Finding the
    // text unchanged shows that it stopped before it played or saved.
    EXPECT_EQ(testing_support::ReadFile(dir.File("data/level.dat")), progress);
    EXPECT_FALSE(std::filesystem::exists(dir.File("data/app-events.jsonl")));

    ::close(lock);  // the first game ends: the folder is free
    // The test closes the lock file but does not delete it, so a leftover bulwark.lock must not
    // count as a game in progress; only a held lock does.
    RunResult after = RunInFolder(dir, "--headless --frames 2");
    EXPECT_EQ(after.status, 0) << after.output;
}

}  // namespace
