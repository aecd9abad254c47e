#pragma once
// Running the bulwark executable from an end-to-end test, with its data and cache folders in the test's
// own temporary folder, and reading the app events a run wrote (--events).

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"
#include "support/TestWorld.h"

namespace e2e {

/// `s` in single quotes, for a shell command line (the tests' folders hold no quotes).
inline std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

/// The environment that keeps a run out of the user's folders: XDG data and cache inside `dir`.
inline std::string OwnFolders(const testing_support::TempDir& dir) {
    return "XDG_CACHE_HOME=" + Quoted(dir.File("cache")) + " XDG_DATA_HOME=" + Quoted(dir.File("xdg")) + " ";
}

/// The executable with `arguments`, its caches and default data folder inside `dir`.
inline testing_support::RunResult RunBulwarkIn(const testing_support::TempDir& dir,
                                               const std::string& arguments,
                                               const std::string& environment = {}) {
    return testing_support::RunProgram(environment + " " + OwnFolders(dir) + BULWARK_EXE + " " + arguments);
}

/// Each event's name with its "level" parameter, in the order written.
using Events = std::vector<std::pair<std::string, int>>;

/// The events of an events file (one JSON object a line).
inline Events ReadAppEvents(const std::string& file) {
    Events out;
    std::istringstream lines(testing_support::ReadFile(file));
    for (std::string line; std::getline(lines, line);) {
        auto event = nlohmann::json::parse(line);
        out.emplace_back(event["event"].get<std::string>(), event["params"]["level"].get<int>());
    }
    return out;
}

}  // namespace e2e
