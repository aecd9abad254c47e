#pragma once
// The navigation facade on the current world, as level code uses it.

#include "platform/math/Vector.h"
#include "platform/navigation/NavigationWorld.h"

namespace engine {

class NavMeshData;

namespace Navigation {

/// Adds an instance of `data` to the current world, placed where the asset's position and rotation say
/// now. Returns none (with a warning) for empty data.
NavMeshInstanceId AddNavMeshData(NavMeshData& data);
/// Removes one added instance.
void RemoveNavMeshData(NavMeshInstanceId instance);
/// Removes every instance from the current world.
void RemoveAllNavMeshData();
/// Instances standing in the current world.
int InstanceCount();
/// The nearest mesh point to `point` within `maxDistance` world units.
bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit);

}  // namespace Navigation
}  // namespace engine
