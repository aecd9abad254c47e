#pragma once
// The app events a run of the executable wrote (--events), in the form the end-to-end tests compare.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

namespace e2e {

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
