/*
 * Plays the social SDK within one world: start-up calls are counted and journalled, and app events
 * are kept in memory and appended to a file. Init stores the handler that AnnounceGameShown calls
 * later, so announcements before it do nothing. Events can be logged without Init.
 */
#include "platform/sdk/SocialSdk.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/sdk/Attribution.h"

namespace engine::sdk {

SocialSdk::SocialSdk(World& world) : world_(world), eventFile_(world.dataPath() + "/app-events.jsonl") {}

void SocialSdk::Init(std::function<void()> onInitialized, std::function<void(bool)> onGameShown) {
    ++initCalls_;
    world_.GetSystem<SdkJournal>().Record("social init");
    onGameShown_ = std::move(onGameShown);
    // Set before the callback so that it can ask IsInitialized; the callback runs after a failed
    // start too.
    initialized_ = !initWillFail_;
    if (onInitialized) {
        onInitialized();
    }
}

void SocialSdk::ActivateApp() {
    ++activations_;
    world_.GetSystem<SdkJournal>().Record("social activate");
}

void SocialSdk::AnnounceGameShown(bool isGameShown) {
    if (onGameShown_) {
        onGameShown_(isGameShown);
    }
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                            const AppEventParameters& parameters) {
    AppEvent event{name, valueToSum, parameters, world_.frameCount(), world_.time()};
    // Kept before the file check, so an empty path still leaves the event in sentEvents.
    sent_.push_back(event);
    if (eventFile_.empty()) {
        return;
    }
    nlohmann::ordered_json line;
    line["event"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) {
        // The visit keeps the JSON type of each value: a bool is written as true, not as 1 or
        // text.
        std::visit([&params, &name = key](const auto& v) { params[name] = v; },
                   value);  // clang 14: no bound names in lambdas
    }
    line["params"] = params;
    if (valueToSum) {
        line["valueToSum"] = *valueToSum;
    }
    line["frame"] = event.frame;
    line["time"] = std::round(event.time * 1e6) / 1e6;  // microseconds are plenty for a log
    std::error_code ec;
    std::filesystem::path file(eventFile_);
    if (file.has_parent_path()) {
        // The error code keeps a failure from throwing; a missing folder then shows up when the
        // stream fails to open.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::ofstream out(eventFile_, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    if (!out) {
        Log::Warning("app events: cannot append to " + eventFile_);
    }
}

SocialSdk& Social() {
    return World::Current().GetSystem<SocialSdk>();
}

}  // namespace engine::sdk
