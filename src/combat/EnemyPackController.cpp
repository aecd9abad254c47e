#include "combat/EnemyPackController.h"

#include <algorithm>

#include "combat/Authoring.h"
#include "combat/EnemyController.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace bulwark::combat {

namespace {

constexpr const char* kPlayerTag = "Player";

// The layers that hold active objects tagged "Player", worked out once a frame for every pack. Detection
// asks the sphere query for those layers only: the colliders it finds tagged "Player", and their order,
// are those of a query on all layers, without the exact shape tests of every bullet in the sphere.
class PlayerLayers final : public engine::WorldSystem {
public:
    explicit PlayerLayers(engine::World& world) : world_(world) {}
    uint32_t Mask() {
        if (frame_ != world_.frameCount() || !valid_) {
            mask_ = 0;
            for (const engine::SceneObject* o : world_.FindAllWithTag(kPlayerTag)) {
                mask_ |= 1u << static_cast<uint32_t>(o->layer());
            }
            frame_ = world_.frameCount();
            valid_ = true;
        }
        return mask_;
    }

private:
    engine::World& world_;
    uint64_t frame_ = 0;
    uint32_t mask_ = 0;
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
    const uint32_t layers = world().GetSystem<PlayerLayers>().Mask();
    if (layers == 0) {
        return;  // no player anywhere
    }
    const std::vector<engine::Collider*> found =
        engine::Physics::OverlapSphere(transform().position(), radius, layers);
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
