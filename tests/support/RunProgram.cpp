#include "support/RunProgram.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "support/TestWorld.h"

namespace testing_support {

namespace {

/// What the address, leak and undefined-behaviour sanitizers start a report with.
constexpr const char* kSanitizerReports[] = {"ERROR: AddressSanitizer", "LeakSanitizer", "runtime error:"};

/// Caches and the default data folder of every program this test process runs: never the user's own.
const TempDir& ProgramFolders() {
    static const TempDir folders;
    return folders;
}

std::string OwnFoldersPrefix() {
    const TempDir& dir = ProgramFolders();
    return "export XDG_CACHE_HOME='" + dir.File("cache") + "' XDG_DATA_HOME='" + dir.File("data") + "'; ";
}

}  // namespace

RunResult RunProgram(const std::string& commandLine) {
    std::string command = OwnFoldersPrefix() + "{ " + commandLine + "; } 2>&1";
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
    ExpectNoSanitizerReport(r.output, commandLine);
    return r;
}

void ExpectNoSanitizerReport(const std::string& output, const std::string& program) {
    for (const char* report : kSanitizerReports) {
        if (output.find(report) != std::string::npos) {
            ADD_FAILURE() << "a sanitizer reported a fault in: " << program << "\n" << output;
            return;
        }
    }
}

}  // namespace testing_support
