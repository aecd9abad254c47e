/*
 * Merges both streams into one pipe and drains it before pclose waits, so a program with much
 * output cannot block on a full pipe and hang the test.
 */
#include "support/RunProgram.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

RunResult RunProgram(const std::string& commandLine) {
    std::string command = commandLine + " 2>&1";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return r;
    }
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) {
        r.output += buffer.data();
    }
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
