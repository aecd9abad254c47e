#pragma once
// Local stand-in for the game-analytics service: its settings component (on an
// authored template) and its start call, kept for tools and tests.

#include "platform/core/World.h"

namespace engine::sdk {

/// The game-analytics settings; a scene needs one before the service starts.
class GameAnalyticsSettings : public Behaviour {
public:
    std::string gameKey;
    std::string build = "0.1";
};

namespace GameAnalytics {
/// Starts the service with the settings found among the active objects (none is allowed).
void Initialize();
int StartCount();
}  // namespace GameAnalytics

}  // namespace engine::sdk
