/*
 * Counts the analytics starts of the current world and notes each in the SdkJournal shared with
 * the attribution and social code, which keeps the order across services.
 */
#include "platform/sdk/GameAnalytics.h"

#include "platform/sdk/Attribution.h"

namespace engine::sdk {

namespace {
class GameAnalyticsState : public WorldSystem {
public:
    explicit GameAnalyticsState(World&) {}
    int starts = 0;
};
}  // namespace

namespace GameAnalytics {

void Initialize() {
    World& world = World::Current();
    ++world.GetSystem<GameAnalyticsState>().starts;
    world.GetSystem<SdkJournal>().Record("game analytics start");
}

int StartCount() {
    return World::Current().GetSystem<GameAnalyticsState>().starts;
}

}  // namespace GameAnalytics
}  // namespace engine::sdk
