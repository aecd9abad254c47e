#pragma once
// NavMeshAgent: walks its scene object over the navigation mesh towards a
// destination, avoiding other agents, and turns it towards where it goes.
// The navigation system (NavigationWorld) moves it after the frame step, so a
// destination set in OnFrame is acted on in the same frame.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace engine {

class NavMeshAgent : public Behaviour {
public:
    /// Top speed, world units per second. [Limit: >= 0]
    float speed = 3.5f;
    /// Fastest turn of the heading, degrees per second. [Limit: >= 0]
    float angularSpeed = 120.0f;
    /// Fastest change of velocity, world units per second squared. [Limit: >= 0]
    float acceleration = 8.0f;
    /// The agent stops this far (world units) from its destination. [Limit: >= 0]
    float stoppingDistance = 0.0f;
    /// Radius used to keep clear of other agents, world units. [Limit: > 0]
    float radius = 0.5f;
    /// Height of the agent, world units. [Limit: > 0]
    float height = 2.0f;
    /// While true the agent halts at once where it stands and keeps its destination; clearing it resumes.
    bool isStopped = false;
    /// Whether the agent writes its object's position, and its heading.
    bool updatePosition = true;
    bool updateRotation = true;

    /// Walks to `target` (world position); a point off the mesh is replaced by the nearest point on it.
    /// Cheap to call every frame: the path is only planned again when the target has moved far enough or
    /// the path has gone invalid. When many agents on one mesh need new paths in the same frame, some are
    /// planned a few frames later and walk their old path meanwhile. Returns false when the agent is
    /// disabled.
    bool SetDestination(Vector3 target);
    /// Forgets the destination; the agent slows to a halt.
    void ResetPath();
    /// The destination last set (world position).
    Vector3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }

    /// Whether the agent stands on a navigation mesh (it is placed in the frame after it is enabled).
    bool isOnNavMesh() const;
    /// Whether it has a path that it is following or has reached.
    bool hasPath() const;
    /// Current velocity, world units per second.
    Vector3 velocity() const;
    /// Straight-line distance from the agent to the end of its path (the nearest reachable point to the
    /// destination); 0 without a path.
    float remainingDistance() const;
    /// Moves the agent to `position`, snapped to the mesh, at once and without a path. False off the mesh.
    bool Warp(Vector3 position);

    /// Counts destination requests that made the navigation system plan a path (for tests and tuning).
    int pathRequestCount() const { return pathRequests_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    Vector3 destination_{};
    bool hasDestination_ = false;
    int slot_ = -1;  // record in the navigation system while enabled
    int pathRequests_ = 0;
};

}  // namespace engine
