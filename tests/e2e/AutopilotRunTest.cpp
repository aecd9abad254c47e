// The shipped game played headless through the real executable by its
// autopilots: the playtest of every level, progress over runs into the repeat
// phase, losses that save nothing, runs that repeat for a seed, the trace, the
// no-display demo of `bulwark` and the level map.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Executable.h"
#include "support/RunProgram.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using e2e::Events;
using e2e::Quoted;
using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

// Gives each test its own temporary folder, since gtest builds a new fixture per test, so no saved
// progress leaks between tests. Autoplay puts together the command line and hands it to Bulwark,
// which runs the executable and returns its status and output. The tests then read back the
// events, save file, trace or picture that the run left in the folder.
class AutopilotRunTest : public ::testing::Test {
protected:
    /// The executable with `arguments`, its caches and default data folder in the temporary folder.
    RunResult Bulwark(const std::string& arguments, const std::string& environment = {}) {
        return e2e::RunBulwarkIn(dir_, arguments, environment);
    }
    /// A headless autopilot run on the shipped content; a frame limit keeps a stuck run from hanging.
    RunResult Autoplay(const std::string& mode, int levels, const std::string& data,
                       const std::string& events, const std::string& extra = {}) {
        // The paths are quoted here, so callers pass them plain. `extra` is appended as it is and
        // must therefore begin with a space and quote its own paths. The fixed seed makes a
        // failing run repeatable.
        return Bulwark("--headless --autoplay " + mode + " --levels " + std::to_string(levels) +
                       " --frames 40000 --seed 5 --content " + Quoted(BULWARK_CONTENT_DIR) + " --data-dir " +
                       Quoted(data) + " --events " + Quoted(events) + extra);
    }

    /// The app events of a file, as (name, "level").
    static Events Read(const std::string& file) { return e2e::ReadAppEvents(file); }

    // Must stay declared before data_, whose initialiser calls dir_.File: members are initialised
    // in the order of declaration.
    TempDir dir_;
    std::string data_ = dir_.File("data");
};

TEST_F(AutopilotRunTest, PlaytestWinsEveryLevelWithWinAndLosesItWithIdleAtItsTempo) {
    // A failing playtest keeps its runs in a temporary folder: this test's own.
    RunResult run = Bulwark("playtest " + Quoted(BULWARK_CONTENT_DIR), "TMPDIR=" + Quoted(dir_.path()));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("all 10 levels won by win and lost by idle"), std::string::npos) << run.output;
    // The newline before and the space after the number pin it to the start of a row: "\n1 "
    // cannot be satisfied by the row of level 10, where a 0 follows the 1.
    for (const char* row : {"\n1 ", "\n5 ", "\n6 ", "\n10 "}) {
        EXPECT_NE(run.output.find(row), std::string::npos) << row << " missing in\n" << run.output;
    }
    // The tempo of every level: won in 20 to 45 s, at most a third of it walking.
    std::istringstream table(run.output);
    // Captures the level number, the seconds and the walking percentage. A line such as "3 Level 3
    // won 31.5 s 20 % x" gives 3, 31.5 and 20; a line of another form does not match and is
    // skipped.
    const std::regex row(R"(^(\d+) .* won +([0-9.]+) s (\d+) % .*)");
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) {
            continue;
        }
        ++rows;
        const double seconds = std::stod(m[2]);
        EXPECT_GE(seconds, 20.0) << line;
        EXPECT_LE(seconds, 45.0) << line;
        // The percentage is a whole number, so a third is checked as at most 33.
        EXPECT_LE(std::stoi(m[3]), 33) << line;
    }
    // Without this count the test would pass with no tempo checked at all, should the table's
    // format change and the pattern match nothing.
    EXPECT_EQ(rows, 10) << run.output;
}

TEST_F(AutopilotRunTest, ThreeWonLevelsSaveTheFourthAndTheNextRunGoesOnIntoTheRepeatPhase) {
    RunResult first = Autoplay("win", 3, data_, dir_.File("first.jsonl"));
    ASSERT_EQ(first.status, 0) << first.output;
    // The run ends after the third level is completed, but the fourth has already been started by
    // then, so the list ends with a start that has no result.
    EXPECT_EQ(Read(dir_.File("first.jsonl")), (Events{{"Level Started", 1},
                                                      {"Level Completed", 1},
                                                      {"Level Started", 2},
                                                      {"Level Completed", 2},
                                                      {"Level Started", 3},
                                                      {"Level Completed", 3},
                                                      {"Level Started", 4}}));
    // The index counts from 0 and the displayed number from 1, so three wins give 3 and 4. The
    // text is compared exactly, so key order and spacing count too.
    EXPECT_EQ(ReadFile(data_ + "/level.dat"),
              R"({"currentLevelIndex":3,"currentLevelToDisplay":4,"levelIndicesToRepeat":[]})");
    EXPECT_NE(first.output.find("3 levels played: 3 won, 0 lost"), std::string::npos) << first.output;

    // The same data folder as the first run, so this one picks up at level 4 from the saved file.
    RunResult second = Autoplay("win", 3, data_, dir_.File("second.jsonl"));
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(Read(dir_.File("second.jsonl")), (Events{{"Level Started", 4},
                                                       {"Level Completed", 4},
                                                       {"Level Started", 5},
                                                       {"Level Completed", 5},
                                                       {"Level Started", 6},
                                                       {"Level Completed", 6},
                                                       {"Level Started", 7}}));
    // Past the authored five: a shuffled round of the five repeatable levels, two of them taken.
    auto progress = nlohmann::json::parse(ReadFile(data_ + "/level.dat"));
    EXPECT_EQ(progress["currentLevelToDisplay"], 7);
    // Levels 6 and 7 have each taken one of the five, which leaves 3. Only the number is checked,
    // because the order is shuffled.
    ASSERT_EQ(progress["levelIndicesToRepeat"].size(), 3u) << progress.dump();
}

TEST_F(AutopilotRunTest, TwoIdleLevelsFailTheFirstLevelTwiceAndSaveNothing) {
    RunResult run = Autoplay("idle", 2, data_, dir_.File("events.jsonl"));
    ASSERT_EQ(run.status, 0) << run.output;
    // A loss starts the same level again, so the number stays at 1, and the last start is again
    // the one left open when the run ends.
    EXPECT_EQ(Read(dir_.File("events.jsonl")), (Events{{"Level Started", 1},
                                                       {"Level Failed", 1},
                                                       {"Level Started", 1},
                                                       {"Level Failed", 1},
                                                       {"Level Started", 1}}));
    // The data folder began without a save, so the file must be absent altogether, not merely
    // unchanged.
    EXPECT_FALSE(fs::exists(data_ + "/level.dat"));
}

TEST_F(AutopilotRunTest, TheSameSeedGivesTheSameEventLogFrameForFrame) {
    // Each run gets its own data folder. With a shared one the second would go on from the first
    // one's progress and play other levels.
    ASSERT_EQ(Autoplay("win", 2, dir_.File("a"), dir_.File("a.jsonl")).status, 0);
    ASSERT_EQ(Autoplay("win", 2, dir_.File("b"), dir_.File("b.jsonl")).status, 0);
    const std::string a = ReadFile(dir_.File("a.jsonl"));
    // Two empty logs would compare equal, so the first must hold something for the comparison to
    // mean anything.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, ReadFile(dir_.File("b.jsonl")));
}

TEST_F(AutopilotRunTest, LevelStartsARunAtOneLevelAndLeavesTheSavedProgressAlone) {
    // Progress at level 2, which none of the cases below plays, so a run that saved its own
    // progress would change this text.
    const std::string saved =
        R"({"currentLevelIndex":1,"currentLevelToDisplay":2,"levelIndicesToRepeat":[]})";
    fs::create_directories(data_);
    testing_support::WriteFile(data_ + "/level.dat", saved);
    // A folder apart from dir_, which also holds the save and the event files, so that it can be
    // checked for leftovers after each run.
    const std::string tmp = dir_.File("tmp");
    fs::create_directories(tmp);
    struct Case {
        std::string level;
        int shown;
    };
    // Level 7 is asked for by number and by name, and both must show as 7. The name is in lower
    // case, and its single quotes are for the shell, which would otherwise split it into three
    // arguments.
    for (const Case& c : {Case{"7", 7}, Case{"'bonus level 2'", 7}, Case{"3", 3}}) {
        const std::string events = dir_.File("events-" + std::to_string(c.shown) + ".jsonl");
        RunResult run = Bulwark("--headless --autoplay win --levels 1 --frames 40000 --seed 5 --content " +
                                    Quoted(BULWARK_CONTENT_DIR) + " --data-dir " + Quoted(data_) +
                                    " --events " + Quoted(events) + " --level " + c.level,
                                "TMPDIR=" + Quoted(tmp));
        ASSERT_EQ(run.status, 0) << c.level << "\n" << run.output;
        Events got = Read(events);
        // Guards the two lookups below. Further events are allowed, as a start of the next level
        // may follow the win.
        ASSERT_GE(got.size(), 2u) << c.level;
        EXPECT_EQ(got[0], (std::pair<std::string, int>{"Level Started", c.shown})) << c.level;
        EXPECT_EQ(got[1], (std::pair<std::string, int>{"Level Completed", c.shown})) << c.level;
        EXPECT_EQ(ReadFile(data_ + "/level.dat"), saved) << c.level;
        EXPECT_TRUE(fs::is_empty(tmp)) << "the run's own data folder is removed at its end";
    }
    RunResult unknown = Bulwark("--headless --content " + Quoted(BULWARK_CONTENT_DIR) + " --data-dir " +
                                Quoted(data_) + " --level 11");
    // An unknown level given as an option ends with status 2, while the map command further down
    // answers the same mistake with 1.
    EXPECT_EQ(unknown.status, 2) << unknown.output;
    EXPECT_NE(unknown.output.find("bulwark: --level: no level '11' in the game scene; its levels are 1 ("),
              std::string::npos)
        << unknown.output;
    EXPECT_EQ(ReadFile(data_ + "/level.dat"), saved);
}

TEST_F(AutopilotRunTest, TheTraceFollowsALevelFromTheMenuToTheWin) {
    const std::string trace = dir_.File("trace.jsonl");
    RunResult run = Autoplay("win", 1, data_, dir_.File("events.jsonl"), " --trace " + Quoted(trace));
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(ReadFile(trace));
    std::vector<std::string> phases;
    uint64_t frame = 0;
    bool aimedAtAnEnemy = false;
    nlohmann::json last;
    for (std::string line; std::getline(lines, line);) {
        last = nlohmann::json::parse(line);
        // The counter is raised before the comparison, so the first line must be frame 1, the
        // second frame 2, and a skipped or repeated frame stops the test.
        ASSERT_EQ(last["frame"].get<uint64_t>(), ++frame) << "one line a frame";
        for (const char* key : {"time", "level", "phase", "heading", "currentRot", "target", "packs",
                                "bullets", "PackCount", "timeScale"}) {
            ASSERT_TRUE(last.contains(key)) << key << " missing in " << line;
        }
        // Keeps only the changes of phase: menu, menu, walking, walking, standing becomes menu,
        // walking, standing.
        if (phases.empty() || phases.back() != last["phase"]) {
            phases.push_back(last["phase"]);
        }
        // The target is not a string in every frame, so one frame with a string anywhere in the
        // trace is enough.
        aimedAtAnEnemy |= last["target"].is_string();
    }
    // Must come before the lookups by index. It also proves that at least one line was read, so
    // `last` below holds a real frame.
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ(phases.front(), "menu");
    EXPECT_EQ(phases[1], "walking");
    EXPECT_EQ(phases[2], "standing");
    // Searched for rather than expected at a fixed place, since the number of walks and stops
    // before the win depends on the level.
    EXPECT_NE(std::find(phases.begin(), phases.end(), "won"), phases.end());
    EXPECT_TRUE(aimedAtAnEnemy);
    EXPECT_GT(last["killed"].get<int>(), 0);
    EXPECT_GT(last["deflected"].get<int>(), 0);
    EXPECT_EQ(last["level"], 2) << "the last frame is the one in which level 1 was completed";
}

// No autopilot is named on the command line: with both display variables removed, the program
// itself has to fall back to the win autopilot and three levels. The data folder starts empty, so
// after levels 1 to 3 the save must point to level 4.
TEST_F(AutopilotRunTest, WithoutADisplayTheWinAutopilotPlaysThreeLevelsAndSaysWhatHappened) {
    // A seed, so that the three levels play the same every time (a window run draws its own otherwise).
    RunResult run =
        Bulwark("--seed 1 --content " + Quoted(BULWARK_CONTENT_DIR) + " --data-dir " + Quoted(data_),
                "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_EQ(run.status, 0) << run.output;
    // Some entries are joined strings, so the plain literals are wrapped in std::string to give
    // the list a single element type.
    for (const std::string& line :
         {std::string("so the win autopilot plays 3 levels headless"), std::string("level 1 won after"),
          std::string("3 levels played: 3 won, 0 lost"),
          "progress in " + data_ + "/level.dat now: shown level 4 comes next",
          // The hint names the command as it was run, not a "bulwark" that may not be on the PATH.
          std::string("for a picture of the game: ") + BULWARK_EXE + " --headless --autoplay win"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << " missing in\n" << run.output;
    }
}

TEST_F(AutopilotRunTest, MapDrawsALevelByNumberOrNameAndRefusesAnUnknownOne) {
    RunResult byNumber = Bulwark("map 2 " + Quoted(dir_.File("two.png")) + " " + Quoted(BULWARK_CONTENT_DIR));
    ASSERT_EQ(byNumber.status, 0) << byNumber.output;
    // A PNG file opens with one byte that is not text, followed by the letters PNG, so the
    // comparison starts at the second byte.
    EXPECT_EQ(ReadFile(dir_.File("two.png")).substr(1, 3), "PNG");
    RunResult byName =
        Bulwark("map 'bonus level 3' " + Quoted(dir_.File("b3.png")) + " " + Quoted(BULWARK_CONTENT_DIR));
    ASSERT_EQ(byName.status, 0) << byName.output;
    // The name was given in lower case, yet the output shows it as the level spells it, together
    // with its number.
    EXPECT_NE(byName.output.find("level 8: Bonus Level 3 (repeatable)"), std::string::npos) << byName.output;

    RunResult unknown = Bulwark("map 11 " + Quoted(dir_.File("x.png")) + " " + Quoted(BULWARK_CONTENT_DIR));
    EXPECT_EQ(unknown.status, 1);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the output begins with this message and nothing is printed before it.
    EXPECT_EQ(unknown.output.rfind(
                  "bulwark: map: no level '11' in the game scene; its levels are 1 (Level 1), ", 0),
              0u)
        << unknown.output;
    // The refusal must not leave a picture file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(dir_.File("x.png")));
}

}  // namespace
