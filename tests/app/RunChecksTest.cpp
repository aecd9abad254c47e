// What the executable checks before it plays, and what a new user sees when
// something is wrong: one line starting "bulwark: " and the documented exit
// status; the content found beside a copied or installed executable; the
// README and --help telling the same story.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "CommandLine.h"
#include "support/RunProgram.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunBulwark;
using testing_support::RunProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Runs the built executable the way a user would and checks its messages, exit statuses and search
// for content. Lines splits the captured output, so that a test can insist on a single line or
// count the lines about one subject. The error table and the display test set environment
// variables in front of the command to steer the program into a chosen failure. The later tests
// copy or install the game into temporary folders, and the last holds the README, --help and
// UsageText to the same text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ExecutableErrorsTest, EachIsOneLineWithOnePrefixAndTheDocumentedStatus) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.File("data");
    WriteFile(dir.File("a-file"), "");
    fs::create_directory(dir.File("a-folder"));
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        std::string line;  ///< the line, or its start where the system's reason differs between users
    };
    // Arguments that cannot be parsed and output files that cannot be written give 2; a data
    // folder, replay or content folder that cannot be used gives 1. /proc serves as the place that
    // refuses new files, as it does so even for root, where a folder made read-only would not.
    const Case cases[] = {
        {"a bad number", "--frames nope", 2, "--frames needs a whole number of at least 1, not 'nope'"},
        {"events into a folder", "--headless" + data + " --events " + dir.File("a-folder"), 2,
         "--events " + dir.File("a-folder") + ": is a folder"},
        {"events nobody may write", "--headless" + data + " --events /proc/events.jsonl", 2,
         "--events /proc/events.jsonl: cannot be written: "},
        {"a screenshot into a missing folder",
         "--headless" + data + " --screenshot " + dir.File("no/shot.png"), 2,
         "--screenshot " + dir.File("no/shot.png") + ": cannot be written: No such file or directory"},
        {"a screenshot onto a folder", "--headless" + data + " --screenshot " + dir.File("a-folder"), 2,
         "--screenshot " + dir.File("a-folder") + ": is a folder"},
        {"the data folder /proc", "--headless --data-dir /proc", 1,
         "cannot use the data folder /proc: cannot be written: "},
        {"a data folder that is a file", "--headless --data-dir " + dir.File("a-file"), 1,
         "cannot use the data folder " + dir.File("a-file") + ": is not a folder"},
        {"a default data folder that cannot be made", "--headless", 1,
         "cannot use the data folder /proc/bulwark: cannot be made: No such file or directory (the default "
         "one; "
         "give another with --data-dir)"},
        {"a replay of /dev/zero", "--headless" + data + " --replay /dev/zero", 1,
         "--replay /dev/zero: is a device, not a regular file"},
        {"a replay of a folder", "--headless" + data + " --replay " + dir.File("a-folder"), 1,
         "--replay " + dir.File("a-folder") + ": is a folder, not a file"},
        {"a content folder that does not exist", "--headless" + data + " --content " + dir.File("none"), 1,
         "the content folder " + dir.File("none") + " does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default data folder of the one case that uses it cannot be made; the others name their own.
        RunResult r = RunProgram("XDG_DATA_HOME=/proc " + std::string(BULWARK_EXE) + " " + c.arguments);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_EQ(r.output.rfind("bulwark: " + c.line, 0), 0u) << r.output;
        // Together with the check of the start, this means the error is the whole output, with no
        // second message before or after it.
        EXPECT_EQ(Lines(r.output).size(), 1u) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir.File("data/app-events.jsonl")));  // the checks leave nothing behind

    // The table compares only the start of a line. Here the line break is part of the match, so
    // the hint about --data-dir has to end the message.
    RunResult byDefault = RunProgram("XDG_DATA_HOME=/proc " + std::string(BULWARK_EXE) + " --headless");
    EXPECT_NE(byDefault.output.find("(the default one; give another with --data-dir)\n"), std::string::npos)
        << byDefault.output;
}

TEST(ExecutableErrorsTest, AnUnreachableDisplayIsOneClearLineAndTheGamePlaysHeadless) {
    TempDir dir;
    // Unsetting these variables leaves SDL no Wayland session and no forced driver to use, so the
    // run depends on the X display, and number 4242 is one where no server is expected.
    RunResult r = RunProgram("env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4242 " +
                             std::string(BULWARK_EXE) + " --frames 1 --data-dir " + dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    // A library's own complaint about the unset variable must not reach the user.
    EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;
    int displayLines = 0;
    for (const std::string& line : Lines(r.output)) {
        // The search is case sensitive: DISPLAY in capitals does not count, but the words "no
        // display" do.
        displayLines += line.find("display") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(displayLines, 1) << r.output;
    EXPECT_NE(r.output.find("no display: DISPLAY=:4242 names no X server that answers; playing headless"),
              std::string::npos)
        << r.output;
}

TEST(ExecutableErrorsTest, OneFrameIsOneFrame) {
    TempDir dir;
    RunResult r = RunBulwark("--headless --frames 1 --data-dir " + dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    // The space and bracket after the word rule out the plural "1 frames".
    EXPECT_NE(r.output.find("ran 1 frame ("), std::string::npos) << r.output;
}

TEST(ExecutableErrorsTest, ProgressFilesThatCannotBeReadNeitherHangNorStopTheGame) {
    // Opening a FIFO for reading waits for a writer, and none comes here; /dev/zero can be read
    // without end. A plain open and read of level.dat would hang on the first and not finish on
    // the second.
    for (const char* kind : {"a FIFO", "a link to /dev/zero"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const std::string file = dir.File("level.dat");
        // The kind is a C string, so it is wrapped to compare the text and not the pointers.
        if (std::string(kind) == "a FIFO") {
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        } else {
            fs::create_symlink("/dev/zero", file);
        }
        // timeout ends a hung run after 60 seconds with a status other than 0, so a hang shows up
        // as a failed check and does not block the tests.
        RunResult r = RunProgram("timeout 60 " + std::string(BULWARK_EXE) +
                                 " --headless --frames 2 --data-dir " + dir.path());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(file + ": is a"), std::string::npos) << r.output;
        // The game goes on with fresh progress: index 0, shown as level 1.
        EXPECT_NE(r.output.find("level index 0, shown level 1"), std::string::npos) << r.output;
        // The unreadable entry must be found under the .bad name afterwards. symlink_status looks
        // at the entry itself, so a link counts without being followed to its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file + ".bad")));
    }
}

// A copy of the executable with the content beside it runs; without it the run says where it looked.
TEST(InstalledGameTest, ACopiedGameFindsTheContentBesideIt) {
    TempDir dir;
    fs::create_directory(dir.File("game"));
    fs::copy_file(BULWARK_EXE, dir.File("game/bulwark"));
    const std::string run =
        dir.File("game/bulwark") + " --headless --frames 2 --data-dir " + dir.File("data");

    RunResult alone = RunProgram(run);
    EXPECT_EQ(alone.status, 1) << alone.output;
    // Two places are tried, both relative to the executable: content beside it, and
    // share/bulwark/content one folder up. For game/bulwark the second is share beside game, which
    // matches the bin and share layout of an install.
    EXPECT_EQ(alone.output, "bulwark: no content folder at " + dir.File("game/content") + " and " +
                                dir.File("share/bulwark/content") + "; give one with --content DIR\n");

    fs::copy(BULWARK_CONTENT_DIR, dir.File("game/content"), fs::copy_options::recursive);
    RunResult copied = RunProgram(run);
    EXPECT_EQ(copied.status, 0) << copied.output;
    EXPECT_NE(copied.output.find("ran 2 frames"), std::string::npos) << copied.output;
    // With no folder named, validate has to find the content beside the executable, as a normal
    // run does.
    EXPECT_EQ(RunProgram(dir.File("game/bulwark") + " validate").status, 0);
}

TEST(InstalledGameTest, AnInstalledGameFindsItsDataFolder) {
    TempDir prefix;
    // Installs from the existing build folder. The prefix sends the files to the temporary folder
    // in place of the configured location.
    RunResult install = RunProgram(std::string(BULWARK_CMAKE) + " --install " + BULWARK_BUILD_DIR +
                                   " --prefix " + prefix.path());
    ASSERT_EQ(install.status, 0) << install.output;
    // Checked before the run, so that a failure further down points to the game's search and not
    // to the install step.
    ASSERT_TRUE(fs::is_directory(prefix.File("share/bulwark/content/scenes"))) << install.output;
    TempDir data;
    RunResult r = RunProgram(prefix.File("bin/bulwark") + " --headless --frames 2 --data-dir " + data.path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ran 2 frames"), std::string::npos) << r.output;
}

// The README's command section is the --help text, line for line.
TEST(DocumentationTest, TheReadmeShowsTheHelpText) {
    const std::string readme = ReadFile(BULWARK_README);
    const size_t section = readme.find("## The `bulwark` command");
    ASSERT_NE(section, std::string::npos);
    // The block must open with a bare fence: one with a language name after it would not match the
    // fence and line break searched for.
    const size_t begin = readme.find("```\n", section);
    ASSERT_NE(begin, std::string::npos);
    const size_t end = readme.find("```\n", begin + 4);
    ASSERT_NE(end, std::string::npos);
    // The fence and its line break are 4 characters, skipped at the front and taken off the
    // length. With begin at 100 and end at 150 the text is the 46 characters from 104 to 149. The
    // comparison is exact, so a change to UsageText needs the same change in the README.
    EXPECT_EQ(readme.substr(begin + 4, end - begin - 4), app::UsageText());

    RunResult help = RunBulwark("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, app::UsageText());
}

}  // namespace
