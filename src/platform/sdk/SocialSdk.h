#pragma once
// Local stand-in for the social network SDK: its initialisation state and
// callbacks, app activation, and the app-event log. Every app event is appended
// as one JSON line {"event":..., "params":{...}, "frame":N, "time":T} to the
// event file ("app-events.jsonl" in the data folder unless set otherwise), and
// kept in memory so tests can read what was sent.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/World.h"

namespace engine::sdk {

/// A parameter value of an app event.
using AppEventValue = std::variant<bool, int32_t, int64_t, float, double, std::string>;
using AppEventParameters = std::map<std::string, AppEventValue>;

struct AppEvent {
    std::string name;
    std::optional<float> valueToSum;
    AppEventParameters parameters;
    uint64_t frame = 0;
    double time = 0.0;
};

class SocialSdk : public WorldSystem {
public:
    explicit SocialSdk(World& world);

    // ---- start-up ----
    bool IsInitialized() const { return initialized_; }
    /// Starts initialisation; `onInitialized` runs when it has finished (at once here, unless the stand-in
    /// is set to fail); `onGameShown(bool)` runs whenever the game is hidden (false) or shown.
    void Init(std::function<void()> onInitialized, std::function<void(bool isGameShown)> onGameShown);
    /// Reports that the app became active.
    void ActivateApp();
    int activationCount() const { return activations_; }
    /// Test and tooling hooks: make the next Init fail, or announce that the game was hidden or shown.
    void SetInitWillFail(bool fail) { initWillFail_ = fail; }
    void AnnounceGameShown(bool isGameShown);
    int initCalls() const { return initCalls_; }

    // ---- app events ----
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AppEventParameters& parameters);
    const std::vector<AppEvent>& sentEvents() const { return sent_; }
    /// Where the events are appended; empty disables the file.
    void SetEventFile(std::string path) { eventFile_ = std::move(path); }
    const std::string& eventFile() const { return eventFile_; }

private:
    World& world_;
    bool initialized_ = false;
    bool initWillFail_ = false;
    int initCalls_ = 0;
    int activations_ = 0;
    std::function<void(bool)> onGameShown_;
    std::string eventFile_;
    std::vector<AppEvent> sent_;
};

/// The current world's social SDK stand-in.
SocialSdk& Social();

}  // namespace engine::sdk
