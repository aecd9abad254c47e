#pragma once
// Runs a program as the tests of the executable do: through the shell, with
// its standard output and error read together.

#include <string>

namespace testing_support {

struct RunResult {
    /// The exit status, or -1 when the program did not exit normally (or could not be started).
    int status = -1;
    std::string output;  ///< stdout and stderr
};

/// Runs `commandLine` in the shell and waits for it to end.
RunResult RunProgram(const std::string& commandLine);

#ifdef BULWARK_EXE
/// Runs the bulwark executable built with these tests (BULWARK_EXE) with `arguments`.
inline RunResult RunBulwark(const std::string& arguments) {
    return RunProgram(std::string(BULWARK_EXE) + " " + arguments);
}
#endif

}  // namespace testing_support
