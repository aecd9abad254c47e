/*
 * Keeps the agent's request and hands the walking to NavigationWorld through a slot number held
 * while enabled. Setting or clearing a destination only changes local fields; state such as
 * velocity and path is read back from the system by slot, with neutral values when there is no
 * system.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationWorld.h"

namespace engine {

void NavMeshAgent::OnEnable() {
    slot_ = world().GetSystem<NavigationWorld>().RegisterAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // The system is looked up without being required, so disabling still works when it is absent.
    if (auto* system = world().FindSystem<NavigationWorld>()) {
        system->UnregisterAgent(slot_);
    }
    slot_ = -1;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (slot_ < 0) {
        return false;
    }
    destination_ = target;
    hasDestination_ = true;
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
    auto* system = world().FindSystem<NavigationWorld>();
    return system && system->ViewAgent(slot_).onMesh;
}

bool NavMeshAgent::hasPath() const {
    auto* system = world().FindSystem<NavigationWorld>();
    return system && system->ViewAgent(slot_).hasPath;
}

Vector3 NavMeshAgent::velocity() const {
    auto* system = world().FindSystem<NavigationWorld>();
    return system ? system->ViewAgent(slot_).velocity : Vector3{};
}

float NavMeshAgent::remainingDistance() const {
    auto* system = world().FindSystem<NavigationWorld>();
    if (!system) {
        return 0.0f;
    }
    const auto view = system->ViewAgent(slot_);
    return view.hasPath ? (view.pathEnd - transform().position()).Length() : 0.0f;
}

bool NavMeshAgent::Warp(Vector3 position) {
    auto* system = world().FindSystem<NavigationWorld>();
    if (!system || slot_ < 0) {
        return false;
    }
    // The destination is dropped before the warp is tried, so it is gone even if the warp fails.
    ResetPath();
    return system->WarpAgent(slot_, position);
}

}  // namespace engine
