/*
 * Walks the SDK's list of sent events from a saved position, so each event is handled once however
 * many arrive in a frame. A start event is remembered, and a later completed or failed event is
 * paired with its time.
 */
#include "LevelOutcomes.h"

#include <variant>

#include "platform/core/World.h"
#include "platform/sdk/SocialSdk.h"
#include "services/AppEvents.h"

using bulwark::services::Consts;

namespace app {

namespace {

// Gives 0 when the parameter is missing or holds another type than int32_t.
int LevelOf(const engine::sdk::AppEvent& event) {
    auto it = event.parameters.find(Consts::EventParameters::LEVEL);
    if (it == event.parameters.end()) {
        return 0;
    }
    if (const auto* n = std::get_if<int32_t>(&it->second)) {
        return *n;
    }
    return 0;
}

}  // namespace

void LevelOutcomes::AfterFrame(engine::World& world) {
    auto* social = world.FindSystem<engine::sdk::SocialSdk>();
    if (!social) {
        return;
    }
    const auto& events = social->sentEvents();
    for (; seen_ < events.size(); ++seen_) {
        const engine::sdk::AppEvent& event = events[seen_];
        if (event.name == Consts::EventNames::LEVEL_START) {
            currentLevel_ = LevelOf(event);
            currentStart_ = event.time;
            continue;
        }
        const bool won = event.name == Consts::EventNames::LEVEL_COMPLETE;
        if (won || event.name == Consts::EventNames::LEVEL_FAILED) {
            // An outcome with no start before it gets start time 0.
            outcomes_.push_back({LevelOf(event), won, currentStart_, event.time, event.frame});
            won_ += won ? 1 : 0;
        }
    }
}

}  // namespace app
