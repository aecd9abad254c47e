#pragma once
// NavigationWorld: the world's navigation state. It owns every added instance
// of navigation data (each with its own Detour mesh in the data's own frame,
// and a crowd while agents stand on it) and moves the agents over them once per frame, in
// the after-frame phase, writing each agent's object position and heading.
// Only so many paths are planned per instance and frame; agents waiting for
// one keep their old path and are served oldest path first.
//
// An agent belongs to the instance it stands on when it is placed: the one
// with the nearest mesh point within reach of the agent's position. Instances
// do not connect to each other; an agent that stands on none stays put.
//
// Sources by concern: NavigationInstances.cpp (placed copies), NavigationPlanning.cpp (when paths are
// planned, and how many a frame), NavigationAgents.cpp (agents on the copies), NavigationWorld.cpp (the
// frame that ties them together), NavigationInternal.h (their records).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavMeshAgent;
class NavMeshData;

/// Names one added instance of navigation data. A removed instance's id never comes back to life.
struct NavMeshInstanceId {
    uint32_t index = 0;
    uint32_t generation = 0;  ///< 0 means none

    bool IsNone() const { return generation == 0; }
    bool operator==(const NavMeshInstanceId&) const = default;
};

/// A point found on the navigation mesh.
struct NavMeshHit {
    Vector3 position{};  ///< world position of the point
    float distance = 0.0f;
    NavMeshInstanceId instance;
};

class NavigationWorld : public WorldSystem {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    /// Adds an instance of `data`, placed at the asset's position and rotation as they are now. The data
    /// is copied, so the asset may change or go afterwards. Empty or damaged data adds nothing, with a
    /// warning, and returns none.
    NavMeshInstanceId Add(const NavMeshData& data);
    /// Removes one instance; agents on it stop and look for a mesh again. Unknown ids are ignored.
    void Remove(NavMeshInstanceId id);
    /// Removes every instance.
    void RemoveAll();
    bool Contains(NavMeshInstanceId id) const;
    /// Number of instances standing now.
    int instanceCount() const;
    /// Number of instances holding a crowd now: those agents stand on, and those they left this frame (for
    /// tests and diagnostics).
    int crowdCount() const;

    /// Paths planned since the world began, over every instance (for benchmarks and diagnostics).
    uint64_t pathsPlanned() const { return pathsPlanned_; }

    /// The nearest mesh point to `point` within `maxDistance` (world units, along each axis), over every
    /// instance; false when there is none.
    bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) const;

    /// Moves the agents: placement, destination requests, the crowd step and writing transforms.
    void OnAfterFrame(float dt) override;

    // Agents join while enabled; NavMeshAgent calls these.
    int RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(int slot);
    /// Run-time state of a registered agent, for its read-only queries.
    struct AgentView {
        bool onMesh = false;
        bool hasPath = false;
        Vector3 velocity{};  ///< world units per second, world axes
        Vector3
            pathEnd{};  ///< world position the path ends at (the destination or the nearest reachable point)
    };
    AgentView ViewAgent(int slot) const;
    /// Moves a registered agent to `position` (snapped to the mesh) at once, dropping its path.
    bool WarpAgent(int slot, Vector3 position);

private:
    struct Instance;
    struct AgentRecord;
    struct Lookup;

    Instance* Resolve(NavMeshInstanceId id) const;
    /// Makes the instance's crowd if it has none; false (with a warning) when Detour has no memory for it.
    bool EnsureCrowd(Instance& in, NavMeshAgent& agent);
    /// Frees the crowds of instances that no agent stands on.
    void ReleaseIdleCrowds();
    void Detach(AgentRecord& record);
    bool Place(AgentRecord& record, NavMeshAgent& agent, Vector3 at);
    void SyncParameters(AgentRecord& record, NavMeshAgent& agent);
    void UpdateRequest(AgentRecord& record, NavMeshAgent& agent);
    void PlanWaiting();
    void Plan(AgentRecord& record, NavMeshAgent& agent, Instance& in);
    void WriteBack(AgentRecord& record, NavMeshAgent& agent, float dt);

    World& world_;
    std::vector<std::unique_ptr<Instance>> instances_;  // slots; empty ones are reused with a new generation
    std::vector<uint32_t> generations_;
    std::vector<AgentRecord> agents_;
    std::vector<int> freeAgentSlots_;
    uint64_t pathsPlanned_ = 0;
    std::vector<int> waiting_;  // slots waiting to plan, gathered each frame (kept to reuse its storage)
    std::unique_ptr<Lookup> lookup_;
};

}  // namespace engine
