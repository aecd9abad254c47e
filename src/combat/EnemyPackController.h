#pragma once
// A pack of enemies: its direct children are the members. Once a collider
// tagged "Player" is within `radius`, every frame all members face and walk to
// it, and one attack timer per pack makes a random member fire at random
// intervals. When the last member is gone the pack stops firing, raises the
// enemy-killed channel with the number of packs still alive, and removes itself
// 10 s later.

#include <cstdint>
#include <string>
#include <vector>

#include "events/GameEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace bulwark::combat {

class EnemyPackController : public engine::Behaviour {
public:
    /// The wait before the first random wait of the attack timer, seconds.
    static constexpr float kFirstShotDelay = 1.0f;
    /// An emptied pack's object is destroyed this long after, seconds.
    static constexpr float kRemoveAfter = 10.0f;

    /// Detection radius around the pack's position, world units (authored, 0..25).
    float radius = 5.0f;
    /// The live members: at start every direct child is appended in child order (after any authored
    /// entries); a killing bullet removes its victim.
    std::vector<engine::Ref<engine::SceneObject>> enemies;
    /// Packs of `world` (the current one by default) that have started and have not been emptied, over the
    /// world's whole run; 0 in a new world, never reset.
    static int32_t& PackCount(engine::World& world = engine::World::Current()) {
        return world.Local<LivePacks>().count;
    }
    /// Raised once, when the pack is emptied (authored, required).
    engine::Ref<events::EnemyKilledGameEvent> killedEvent;
    /// The "Player" collider found by the last detection.
    engine::Ref<engine::Collider> target;
    /// Bounds of the random wait between shots, seconds; both ends can be drawn.
    float minAttackTime = 0.25f;
    float maxAttackTime = 1.0f;
    /// Set by the fail trigger; stops detection.
    bool isGameFail = false;
    /// Game time at which the attack timer's present wait ends (the next shot falls due), or -1 while no wait
    /// runs. Read by the presentation (the enemies' tell); the timer alone decides when shots come.
    double nextShotAt = -1.0;

    /// Looks for the player within `radius`; when found, every member chases it and the timer starts once.
    void TargetDetect();
    /// Removes the first entry naming `member` from `enemies`; nothing when it is not there.
    void RemoveEnemy(const engine::SceneObject& member);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    /// The attack timer: 1 s, then for ever a random wait and a shot by a random member; ends without a
    /// shot when no member is left.
    engine::Routine ShotTimer();

    struct LivePacks {  // the world's value of PackCount()
        int32_t count = 0;
    };

    bool isCoroutineStarted = false;
    bool once = false;
};

}  // namespace bulwark::combat
