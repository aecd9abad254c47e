#pragma once
// What the player has been through in the level being played, for the
// interface: hits taken and enemies brought down. Bullets note hits as they
// land; the HUD starts it afresh with each level.

#include "platform/core/World.h"

namespace bulwark::combat {

struct CombatTally {
    int hitsTaken = 0;
    int kills = 0;

    /// The tally of `world` (the current one by default).
    static CombatTally& Of(engine::World& world = engine::World::Current()) {
        return world.Local<CombatTally>();
    }
};

}  // namespace bulwark::combat
