#pragma once
// NavMeshSurface: builds navigation data from the walkable geometry of its
// own object's hierarchy and stands it in the world at the surface's position
// and rotation. It builds when asked (BuildNavMesh), not by itself; the data
// stays added while the surface is enabled.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSources.h"
#include "platform/navigation/NavigationWorld.h"

namespace engine {

class NavMeshSurface : public Behaviour {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    /// Radius of the agents that walk here, world units. [Limit: > 0]
    float agentRadius = 0.5f;
    /// Height of the agents, world units. [Limit: > 0]
    float agentHeight = 2.0f;
    /// Steepest walkable slope, degrees. [Limits: 0 <= value < 90]
    float agentMaxSlope = 45.0f;
    /// Highest step the agents climb, world units. [Limit: >= 0]
    float agentClimb = 0.4f;
    /// Horizontal voxel size, world units; 0 picks a third of the agent radius. [Limit: >= 0]
    float cellSize = 0.0f;
    /// Layers whose objects give geometry: bit n for layer n; -1 takes every layer.
    int32_t layerMask = -1;
    /// Kinds of geometry to collect: NavMeshGeometryKind bits (1 colliders, 2 render meshes, 3 both).
    int32_t collectGeometry = 3;

    /// The settings of a build, from the fields above.
    NavMeshBuildSettings buildSettings() const;
    /// Collects the geometry under this object now, in the surface's own frame (its position and rotation).
    NavMeshGeometry CollectGeometry();
    /// Builds the navigation data now and (re)places it in the world while the surface is enabled. Returns
    /// false, with a warning, when nothing walkable was found; the old data is then removed.
    bool BuildNavMesh();
    /// Takes the built data out of the world and forgets it.
    void RemoveData();

    /// The last built data (empty before a build).
    NavMeshData& navMeshData() { return *data_; }
    /// The instance standing in the world, or none.
    NavMeshInstanceId instance() const { return instance_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AddToWorld();
    void RemoveFromWorld();

    std::unique_ptr<NavMeshData> data_;
    NavMeshInstanceId instance_;
};

}  // namespace engine
