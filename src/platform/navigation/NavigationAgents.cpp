// Agents: joining and leaving, standing on a copy, their crowd parameters, and writing their objects back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "NavigationInternal.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"

namespace engine {

using namespace navigation_detail;

namespace {

// Very large coordinates are cut off at 95 characters instead of overrunning the buffer.
std::string Describe(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace

// Takes the most recently freed slot, or grows the list when none is free. The record is reset so
// that nothing of the slot's former agent carries over. The agent stands on no mesh yet; that
// takes a later Place.
int NavigationWorld::RegisterAgent(NavMeshAgent& agent) {
    int slot;
    if (!freeAgentSlots_.empty()) {
        slot = freeAgentSlots_.back();
        freeAgentSlots_.pop_back();
    } else {
        slot = static_cast<int>(agents_.size());
        agents_.emplace_back();
    }
    agents_[slot] = AgentRecord{};
    agents_[slot].used = true;
    agents_[slot].agent = Ref<NavMeshAgent>(agent);
    return slot;
}

void NavigationWorld::UnregisterAgent(int slot) {
    if (slot < 0 || slot >= static_cast<int>(agents_.size()) || !agents_[slot].used) {
        return;
    }
    // Detach comes before the reset because it needs the instance and crowd index to take the
    // agent out of its crowd.
    Detach(agents_[slot]);
    agents_[slot] = AgentRecord{};
    freeAgentSlots_.push_back(slot);
}

// Also works when the instance is already gone: the crowd step is skipped and the record is
// cleared all the same. The two logged flags are left alone, so an agent that keeps failing to
// find a place does not repeat its warning.
void NavigationWorld::Detach(AgentRecord& record) {
    if (Instance* in = Resolve(record.instance); in && record.crowdIndex >= 0) {
        in->crowd->removeAgent(record.crowdIndex);
        // ReleaseIdleCrowds relies on this count to tell when a crowd can be freed.
        --in->agentCount;
    }
    record.instance = {};
    record.crowdIndex = -1;
    record.requested = false;
    record.planWanted = false;
    record.halted = false;
    record.arrived = false;
    record.params = {};
}

// Puts a detached agent on the nearest copy of a mesh around `at`. Call Detach first: a record
// still in a crowd would have its index overwritten and its old crowd entry left behind. On
// failure the object is not moved and the record stays detached.
bool NavigationWorld::Place(AgentRecord& record, NavMeshAgent& agent, Vector3 at) {
    // Half size of the search box: radius 0.5 gives 1, radius 0.8 gives 1.6, and thin agents still
    // search one unit to each side.
    const float reach = std::max(agent.radius * 2.0f, 1.0f);
    const Vector3 halfExtents{reach, std::max(agent.height, 1.0f), reach};
    Instance* best = nullptr;
    uint32_t bestIndex = 0;
    Vector3 bestPoint;
    float bestDistance = 0.0f;
    for (uint32_t i = 0; i < instances_.size(); ++i) {
        Instance* in = instances_[i].get();
        dtPolyRef ref = 0;
        Vector3 point;
        if (!in || !in->Nearest(*lookup_, in->ToLocal(at), halfExtents, ref, point)) {
            continue;
        }
        // Each copy has its own local frame, so candidates are compared in world space. Squared
        // lengths are enough to order them, and a tie keeps the lower index.
        const float distance = (in->ToWorld(point) - at).SqrLength();
        if (!best || distance < bestDistance) {
            best = in;
            bestIndex = i;
            bestPoint = point;
            bestDistance = distance;
        }
    }
    if (!best) {
        if (!record.loggedOffMesh) {
            Log::Warning("NavMeshAgent on '" + agent.sceneObject().name() +
                         "' is not on a navigation mesh at " + Describe(at) + "; it stays where it is");
            record.loggedOffMesh = true;
        }
        return false;
    }
    if (!EnsureCrowd(*best, agent)) {
        return false;
    }
    // With no crowd index yet, this just fills record.params for addAgent. Avoidance starts
    // switched off, since no neighbours are known.
    SyncParameters(record, agent);
    const int index = best->crowd->addAgent(F(bestPoint), &record.params);
    if (index < 0) {
        if (!record.loggedCrowdFull) {
            Log::Warning("NavMeshAgent on '" + agent.sceneObject().name() +
                         "': its navigation mesh already has " + std::to_string(kMaxAgentsPerInstance) +
                         " agents; it stays where it is");
            record.loggedCrowdFull = true;
        }
        return false;
    }
    ++best->agentCount;
    // Stored once addAgent has succeeded, so that Detach does not remove an agent that was not
    // added.
    record.instance = {bestIndex, best->generation};
    record.crowdIndex = index;
    record.loggedOffMesh = false;
    if (agent.updatePosition) {
        agent.transform().SetPosition(best->ToWorld(bestPoint));
    }
    // Read back from the transform, so it is also right when updatePosition is off and nothing was
    // written.
    record.lastWritten = agent.transform().position();
    return true;
}

// Translates the agent's fields into crowd parameters and passes them to the crowd when they
// differ from the last ones. Negative speeds and accelerations become 0, and radius and height are
// kept at 0.01 or more.
void NavigationWorld::SyncParameters(AgentRecord& record, NavMeshAgent& agent) {
    // Velocity sampling also steers clear of mesh edges by the agent radius, although the mesh is already
    // shrunk by it; with nobody near, that would only keep the agent from points at the edge. So avoidance
    // runs only while other agents are close.
    bool crowded = false;
    if (Instance* in = Resolve(record.instance); in && record.crowdIndex >= 0) {
        crowded = in->crowd->getAgent(record.crowdIndex)->nneis > 0;
    }
    dtCrowdAgentParams p{};
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    // Both ranges grow with the radius: 0.5 gives 6 units for neighbours and 15 for path
    // shortcuts.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | (crowded ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    // The fields left out here are either constants or follow from the radius. A new field that
    // can change on its own must join this comparison, or the crowd will not hear of it.
    const bool same = p.radius == record.params.radius && p.height == record.params.height &&
                      p.maxAcceleration == record.params.maxAcceleration &&
                      p.maxSpeed == record.params.maxSpeed && p.updateFlags == record.params.updateFlags;
    record.params = p;
    if (!same && record.crowdIndex >= 0) {
        if (Instance* in = Resolve(record.instance)) {
            in->crowd->updateAgentParameters(record.crowdIndex, &record.params);
        }
    }
}

// Copies the crowd's result for one agent to its object. The record must be attached, because the
// instance is used without a test.
void NavigationWorld::WriteBack(AgentRecord& record, NavMeshAgent& agent, float dt) {
    Instance& in = *Resolve(record.instance);
    const dtCrowdAgent* ag = in.crowd->getAgent(record.crowdIndex);
    Transform& t = agent.transform();
    if (agent.updatePosition) {
        t.SetPosition(in.ToWorld(V(ag->npos)));
    }
    if (agent.updateRotation) {
        // A velocity is a direction, so it takes the copy's rotation but not its position.
        const Vector3 v = in.rotation * V(ag->vel);
        // The limit is a squared speed: below 0.1 units per second the heading is too unsteady,
        // and the object keeps its facing.
        if (v.x * v.x + v.z * v.z > 0.01f) {
            const float heading = std::atan2(v.x, v.z) * Mathf::kRad2Deg;
            // DeltaAngle takes the short way round: from 350 to 10 degrees is +20, not -340. At
            // 120 degrees per second and a dt of 0.05, the step limits that turn to 6 degrees.
            const float turn = Mathf::DeltaAngle(t.eulerAngles().y, heading);
            const float step = std::max(agent.angularSpeed, 0.0f) * dt;
            const float applied = Mathf::Clamp(turn, -step, step);
            if (std::fabs(applied) > 1e-4f) {
                t.Rotate(Vector3::Up(), applied, Space::World);
            }
        }
    }
    record.lastWritten = t.position();
}

// A slot that is unused, or whose agent stands on no copy, yields the default view.
NavigationWorld::AgentView NavigationWorld::ViewAgent(int slot) const {
    AgentView view;
    if (slot < 0 || slot >= static_cast<int>(agents_.size()) || !agents_[slot].used) {
        return view;
    }
    const AgentRecord& record = agents_[slot];
    const Instance* in = Resolve(record.instance);
    if (!in) {
        return view;
    }
    view.onMesh = true;
    view.hasPath = record.requested;
    const dtCrowdAgent* ag = in->crowd->getAgent(record.crowdIndex);
    view.velocity = in->rotation * V(ag->vel);
    const bool following = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    // Once the crowd has a valid path, the end of its corridor is reported, which can fall short
    // of the requested point. Until then it is the requested target, kept in the copy's local
    // frame.
    view.pathEnd = in->ToWorld(following ? V(ag->corridor.getTarget()) : record.pathTarget);
    return view;
}

// Moves an agent by taking it out of its crowd and adding it afresh, so its path and velocity are
// lost. When no mesh is near `position`, it returns false with the agent detached and its object
// where it was.
bool NavigationWorld::WarpAgent(int slot, Vector3 position) {
    if (slot < 0 || slot >= static_cast<int>(agents_.size()) || !agents_[slot].used) {
        return false;
    }
    AgentRecord& record = agents_[slot];
    NavMeshAgent* agent = record.agent.get();
    if (!agent) {
        return false;
    }
    Detach(record);
    return Place(record, *agent, position);
}

}  // namespace engine
