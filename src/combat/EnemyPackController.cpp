#include "combat/EnemyPackController.h"

#include <algorithm>

#include "combat/Authoring.h"
#include "combat/EnemyController.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace bulwark::combat {

namespace {

constexpr const char* kPlayerTag = "Player";

// The colliders of active objects tagged "Player", gathered once a frame for every pack. Detection tests the
// sphere against these alone: it finds the same ones, in the same order, as a sphere query over the whole
// scene filtered by tag, without walking the scene's other colliders (bullets, ragdoll parts, the ground).
class PlayerColliders final : public engine::WorldSystem {
public:
    explicit PlayerColliders(engine::World& world) : world_(world) {}
    const std::vector<engine::Collider*>& Now() {
        if (frame_ != world_.frameCount() || !valid_) {
            colliders_.clear();
            for (engine::SceneObject* o : world_.FindAllWithTag(kPlayerTag)) {
                for (engine::Collider* c : o->GetComponents<engine::Collider>()) {
                    colliders_.push_back(c);
                }
            }
            frame_ = world_.frameCount();
            valid_ = true;
        }
        return colliders_;
    }

private:
    engine::World& world_;
    uint64_t frame_ = 0;
    std::vector<engine::Collider*> colliders_;  // valid within the frame they were gathered in
    bool valid_ = false;
};

}  // namespace

void EnemyPackController::OnStart() {
    ++PackCount(world());
    for (engine::Transform* child : transform().children()) {
        enemies.emplace_back(&child->sceneObject());
    }
}

void EnemyPackController::OnFrame() {
    if (!isGameFail) {
        TargetDetect();
    }
    if (enemies.empty() && !once) {
        StopAllRoutines();
        world().Destroy(sceneObject(), kRemoveAfter);
        const int32_t stillAlive = --PackCount(world());
        killedEvent->Invoke(events::EnemyKilledData{stillAlive});
        once = true;
    }
}

void EnemyPackController::TargetDetect() {
    const std::vector<engine::Collider*>& players = world().GetSystem<PlayerColliders>().Now();
    if (players.empty()) {
        return;  // no player anywhere
    }
    const std::vector<engine::Collider*> found =
        engine::Physics::OverlapSphereAmong(transform().position(), radius, players);
    for (engine::Collider* collider : found) {
        if (!collider->CompareTag(kPlayerTag)) {
            continue;
        }
        target = collider;
        // By index: the list may not be walked by iterators while members react.
        for (size_t i = 0; i < enemies.size(); ++i) {
            engine::SceneObject* member = enemies[i].get();
            if (!member) {
                continue;
            }
            if (auto* enemy = member->GetComponent<EnemyController>()) {
                enemy->EnemyMove(*collider);
            }
            if (auto* box = member->GetComponent<engine::BoxCollider>()) {
                box->enabled = true;
            }
            if (!isCoroutineStarted) {
                StartRoutine(ShotTimer());
            }
        }
    }
}

void EnemyPackController::RemoveEnemy(const engine::SceneObject& member) {
    // Matches by id, so an entry is compared without resolving its object.
    auto it = std::find_if(enemies.begin(), enemies.end(),
                           [&](const engine::Ref<engine::SceneObject>& e) { return e.id() == member.id(); });
    if (it != enemies.end()) {
        enemies.erase(it);
    }
}

engine::Routine EnemyPackController::ShotTimer() {
    isCoroutineStarted = true;
    nextShotAt = world().time() + kFirstShotDelay;
    co_await engine::Wait{kFirstShotDelay};
    for (;;) {
        const float wait = world().random().Range(minAttackTime, maxAttackTime);
        nextShotAt = world().time() + wait;
        co_await engine::Wait{wait};
        nextShotAt = -1.0;
        if (enemies.empty()) {
            co_return;
        }
        const int pick = world().random().Range(0, static_cast<int>(enemies.size()));
        if (engine::SceneObject* member = enemies[static_cast<size_t>(pick)].get()) {
            if (auto* enemy = member->GetComponent<EnemyController>()) {
                enemy->Shoot();
            }
        }
    }
}

}  // namespace bulwark::combat
