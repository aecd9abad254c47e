/*
 * Forwards each call to the NavigationWorld of the world that is current at that moment, so an
 * instance id must be used while the world that issued it is current.
 */
#include "platform/navigation/Navigation.h"

#include "platform/core/World.h"

namespace engine::Navigation {

namespace {
NavigationWorld& System() {
    return World::Current().GetSystem<NavigationWorld>();
}
}  // namespace

NavMeshInstanceId AddNavMeshData(NavMeshData& data) {
    return System().Add(data);
}
void RemoveNavMeshData(NavMeshInstanceId instance) {
    System().Remove(instance);
}
void RemoveAllNavMeshData() {
    System().RemoveAll();
}
int InstanceCount() {
    return System().instanceCount();
}
bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) {
    return System().SamplePosition(point, maxDistance, hit);
}

}  // namespace engine::Navigation
