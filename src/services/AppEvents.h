#pragma once
// The game's app events: their vocabulary and the one place that sends them.

#include <string>

#include "foundation/Singleton.h"
#include "platform/sdk/SocialSdk.h"

namespace bulwark::services {

class Consts {
public:
    struct EventNames {
        static constexpr const char* LEVEL_START = "Level Started";
        static constexpr const char* LEVEL_COMPLETE = "Level Completed";
        static constexpr const char* LEVEL_FAILED = "Level Failed";
    };
    struct EventParameters {
        static constexpr const char* LEVEL = "level";
    };
};

/// Hands app events to the social network SDK's event log.
class FacebookEventHandler : public foundation::Singleton<FacebookEventHandler> {
public:
    /// Logs `eventName` with no value-to-sum and the parameters unchanged.
    void SendEvent(const std::string& eventName, const engine::sdk::AppEventParameters& parameters);
};

/// An example of sending the level events; nothing in the game calls it.
class FacebookEventHandlerTestUsage : public engine::Behaviour {
public:
    struct EventNames {
        static constexpr const char* LEVEL_START = "Level Started";
        static constexpr const char* LEVEL_COMPLETE = "Level Completed";
    };
    struct EventParameters {
        static constexpr const char* LEVEL = "level";
    };

    int _currentLevelNo = 0;

private:
    void OnLevelLoad();
    void OnLevelComplete();
};

}  // namespace bulwark::services
