#pragma once
// The navigation system's records: placed copies of navigation data (each with its Detour mesh) and
// agents. Private to the navigation layer's sources.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"

namespace engine::navigation_detail {

inline constexpr int kMaxAgentsPerInstance = 256;
// Search nodes of the shared lookup query: it only finds nearest points, which search no nodes.
inline constexpr int kLookupNodes = 16;
// Largest agent radius the crowd's neighbour grid and placement expect, world units.
inline constexpr float kCrowdMaxAgentRadius = 1.0f;
// A destination that moved less than this (or less than kReplanFraction of the way left) keeps its path.
inline constexpr float kReplanDistance = 0.25f;
inline constexpr float kReplanFraction = 0.1f;
// Frames before a failed path request is tried again for an unchanged destination.
inline constexpr uint64_t kFailedRetryFrames = 30;
// Paths planned per instance and frame. Every plan runs a short search, hands longer paths to the crowd's
// path queue and makes the crowd gather the agent's nearby walls again, so a pack whose destinations all
// jump at once is served over a few frames, oldest path first, each agent on its old path meanwhile.
inline constexpr int kPlansPerFrame = 12;
// Half size of the box searched for the mesh point nearest a destination before searching the whole
// instance, world units: destinations are mostly on the mesh or just off its edge.
inline constexpr float kDestinationReach = 2.0f;
inline constexpr float kDestinationReachUp = 4.0f;
// An object that moved this far (squared, world units) from where its agent put it was moved by someone else.
inline constexpr float kMovedElsewhereSq = 1e-4f;

inline const float* F(const Vector3& v) {
    return &v.x;
}
inline Vector3 V(const float* f) {
    return {f[0], f[1], f[2]};
}

}  // namespace engine::navigation_detail

namespace engine {

/// One query for finding nearest mesh points, shared by every copy: pointed at a copy's mesh when used.
struct NavigationWorld::Lookup {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    const dtNavMesh* mesh = nullptr;

    Lookup() = default;
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    ~Lookup() { dtFreeNavMeshQuery(query); }

    /// The query, on `target`; null when Detour has no memory for it.
    dtNavMeshQuery* On(const dtNavMesh& target) {
        if (mesh != &target) {
            mesh = query && dtStatusSucceed(query->init(&target, navigation_detail::kLookupNodes)) ? &target
                                                                                                   : nullptr;
        }
        return mesh ? query : nullptr;
    }
};

/// A placed copy of navigation data. Its crowd (agents, their paths and path queries, about 0.7 MB) is made
/// when the first agent stands on it and freed at the end of a navigation frame in which it has none.
struct NavigationWorld::Instance {
    uint32_t generation = 0;
    dtNavMesh* mesh = nullptr;
    dtCrowd* crowd = nullptr;  // while agents stand on it
    dtQueryFilter filter;
    Vector3 position{};
    Quaternion rotation = Quaternion::Identity();
    Quaternion inverse = Quaternion::Identity();
    Vector3 boundsMin{};  // local
    Vector3 boundsMax{};
    int agentCount = 0;
    int plansLeft = 0;  // this frame

    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance() {
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
    }
    Vector3 ToLocal(Vector3 world) const { return inverse * (world - position); }
    Vector3 ToWorld(Vector3 local) const { return position + rotation * local; }

    // The nearest mesh point to `local` within `halfExtents`; false when there is none.
    bool Nearest(Lookup& lookup, Vector3 local, Vector3 halfExtents, dtPolyRef& ref, Vector3& point) const {
        float nearest[3];
        ref = 0;
        dtNavMeshQuery* query = lookup.On(*mesh);
        if (!query ||
            dtStatusFailed(query->findNearestPoly(
                navigation_detail::F(local), navigation_detail::F(halfExtents), &filter, &ref, nearest)) ||
            ref == 0) {
            return false;
        }
        point = navigation_detail::V(nearest);
        return true;
    }
};

struct NavigationWorld::AgentRecord {
    bool used = false;
    Ref<NavMeshAgent> agent;
    NavMeshInstanceId instance;  // none while not placed
    int crowdIndex = -1;
    Vector3 lastWritten{};
    bool loggedOffMesh = false;
    bool loggedCrowdFull = false;
    // The move request in the crowd.
    bool requested = false;
    Vector3 requestedDestination{};  // world destination the path was planned for
    Vector3 pathTarget{};            // that destination snapped to the mesh, local
    uint64_t requestFrame = 0;       // when the path was last planned
    bool planWanted = false;         // the destination moved enough; waiting for its turn to plan
    bool halted = false;             // the stop flag has been applied
    bool arrived = false;            // stopped within the stopping distance
    dtCrowdAgentParams params{};
};

}  // namespace engine
