/*
 * Keeps the attribution starts of the current world: each one stores its configuration, goes into
 * the shared SdkJournal and may be logged.
 */
#include "platform/sdk/Attribution.h"

#include "platform/core/Log.h"

namespace engine::sdk {

namespace {
class AttributionState : public WorldSystem {
public:
    explicit AttributionState(World&) {}
    std::vector<AttributionConfig> starts;
};
}  // namespace

namespace Attribution {

void Start(const AttributionConfig& config) {
    World& world = World::Current();
    world.GetSystem<AttributionState>().starts.push_back(config);
    world.GetSystem<SdkJournal>().Record("attribution start");
    // Levels rise from Verbose to Suppress, so Warn and above silence this line.
    if (config.logLevel <= AttributionLogLevel::Info) {
        Log::Info(std::string("attribution: started (") +
                  (config.environment == AttributionEnvironment::Production ? "production" : "sandbox") +
                  ")");
    }
}

// Refers to the live list, which a later Start can reallocate.
const std::vector<AttributionConfig>& Starts() {
    return World::Current().GetSystem<AttributionState>().starts;
}

}  // namespace Attribution
}  // namespace engine::sdk
