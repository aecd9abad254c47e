// The runner the tests start programs with: a sanitizer report in the program's output fails the test
// whatever the exit status, and a program never sees the user's own cache or data folders.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/RunProgram.h"

using testing_support::RunProgram;
using testing_support::RunResult;

namespace {

/// The test failures that running `commandLine` adds.
int FailuresOf(const std::string& commandLine) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        RunProgram(commandLine);
    }
    return failures.size();
}

TEST(ProgramRunnerTest, ASanitizerReportFailsTheTestWhateverTheExitStatus) {
    const struct {
        const char* report;
        int failures;
    } cases[] = {
        {"==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020", 1},
        {"==12==ERROR: LeakSanitizer: detected memory leaks", 1},
        {"src/app/Main.cpp:10:5: runtime error: signed integer overflow", 1},
        {"bulwark: the content folder has a runtime problem", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        for (const char* exit : {"exit 0", "exit 1", "exit 86"}) {
            EXPECT_EQ(FailuresOf("echo 'game line'; echo '" + std::string(c.report) + "' >&2; " + exit),
                      c.failures)
                << exit;
        }
    }
}

TEST(ProgramRunnerTest, AProgramGetsCacheAndDataFoldersOfTheTestsOwn) {
    RunResult r = RunProgram("printf '%s\\n%s\\n' \"$XDG_CACHE_HOME\" \"$XDG_DATA_HOME\"");
    ASSERT_EQ(r.status, 0);
    const std::string temp = std::filesystem::temp_directory_path().string();
    const size_t newline = r.output.find('\n');
    ASSERT_NE(newline, std::string::npos) << r.output;
    for (const std::string& folder : {r.output.substr(0, newline), r.output.substr(newline + 1)}) {
        EXPECT_EQ(folder.rfind(temp, 0), 0u) << folder;
        if (const char* home = std::getenv("HOME")) {
            EXPECT_EQ(folder.find(home), std::string::npos) << folder;
        }
    }
    // A command line that names its own folders keeps them.
    EXPECT_EQ(RunProgram("XDG_CACHE_HOME=/elsewhere sh -c 'echo $XDG_CACHE_HOME'").output, "/elsewhere\n");
}

}  // namespace
