#pragma once
// Runs a program as the tests of the executable do: through the shell, with
// its standard output and error read together, its caches and default data
// folder in a temporary folder of this test process (a command line that sets
// XDG_CACHE_HOME or XDG_DATA_HOME itself wins), and a test failure when a
// sanitizer reported a fault in it (its exit status alone may look like the
// program's own error status).

#include <string>

namespace testing_support {

struct RunResult {
    /// The exit status, or -1 when the program did not exit normally (or could not be started).
    int status = -1;
    std::string output;  ///< stdout and stderr
};

/// Runs `commandLine` in the shell and waits for it to end; a sanitizer report in its output fails the test.
RunResult RunProgram(const std::string& commandLine);

/// Fails the test when `output` (what `program` wrote) holds a sanitizer report; for programs that a test
/// starts on its own rather than through RunProgram.
void ExpectNoSanitizerReport(const std::string& output, const std::string& program);

#ifdef BULWARK_EXE
/// Runs the bulwark executable built with these tests (BULWARK_EXE) with `arguments`.
inline RunResult RunBulwark(const std::string& arguments) {
    return RunProgram(std::string(BULWARK_EXE) + " " + arguments);
}
#endif

}  // namespace testing_support
