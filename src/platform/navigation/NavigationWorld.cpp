#include "platform/navigation/NavigationWorld.h"

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"

namespace engine {

namespace {

constexpr int kMaxAgentsPerInstance = 256;
constexpr int kQueryNodes = 2048;
// Largest agent radius the crowd's neighbour grid and placement expect, world units.
constexpr float kCrowdMaxAgentRadius = 1.0f;
// A destination that moved less than this (or less than kReplanFraction of the way left) keeps its path.
constexpr float kReplanDistance = 0.25f;
constexpr float kReplanFraction = 0.1f;
// Frames before a failed path request is tried again for an unchanged destination.
constexpr uint64_t kFailedRetryFrames = 30;
// Paths planned per instance and frame. Every plan runs a short search, hands longer paths to the crowd's
// path queue and makes the crowd gather the agent's nearby walls again, so a pack whose destinations all
// jump at once is served over a few frames, oldest path first, each agent on its old path meanwhile.
constexpr int kPlansPerFrame = 12;
// Half size of the box searched for the mesh point nearest a destination before searching the whole
// instance, world units: destinations are mostly on the mesh or just off its edge.
constexpr float kDestinationReach = 2.0f;
constexpr float kDestinationReachUp = 4.0f;
// An object that moved this far (squared, world units) from where its agent put it was moved by someone else.
constexpr float kMovedElsewhereSq = 1e-4f;

const float* F(const Vector3& v) {
    return &v.x;
}
Vector3 V(const float* f) {
    return {f[0], f[1], f[2]};
}

std::string Describe(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace

struct NavigationWorld::Instance {
    uint32_t generation = 0;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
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
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    Vector3 ToLocal(Vector3 world) const { return inverse * (world - position); }
    Vector3 ToWorld(Vector3 local) const { return position + rotation * local; }

    // The nearest mesh point to `local` within `halfExtents`; false when there is none.
    bool Nearest(Vector3 local, Vector3 halfExtents, dtPolyRef& ref, Vector3& point) const {
        float nearest[3];
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(F(local), F(halfExtents), &filter, &ref, nearest)) ||
            ref == 0) {
            return false;
        }
        point = V(nearest);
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

NavigationWorld::NavigationWorld(World& world) : world_(world) {}

NavigationWorld::~NavigationWorld() = default;

NavigationWorld::Instance* NavigationWorld::Resolve(NavMeshInstanceId id) const {
    if (id.IsNone() || id.index >= instances_.size() || !instances_[id.index] ||
        instances_[id.index]->generation != id.generation) {
        return nullptr;
    }
    return instances_[id.index].get();
}

NavMeshInstanceId NavigationWorld::Add(const NavMeshData& data) {
    const std::string label = !data.assetPath().empty() ? data.assetPath() : data.name();
    if (data.empty()) {
        Log::Warning("navigation data " + label + " holds no built mesh; nothing was added");
        return {};
    }
    auto instance = std::make_unique<Instance>();
    const auto& bytes = data.tileData();
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    std::memcpy(copy, bytes.data(), bytes.size());
    instance->mesh = dtAllocNavMesh();
    if (dtStatusFailed(instance->mesh->init(copy, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        Log::Warning("navigation data " + label + " is damaged; nothing was added");
        return {};
    }
    instance->query = dtAllocNavMeshQuery();
    instance->crowd = dtAllocCrowd();
    if (dtStatusFailed(instance->query->init(instance->mesh, kQueryNodes)) ||
        !instance->crowd->init(kMaxAgentsPerInstance, kCrowdMaxAgentRadius, instance->mesh)) {
        Log::Warning("navigation data " + label + ": out of memory for its queries; nothing was added");
        return {};
    }
    // Medium-quality avoidance: enough samples to weave around a crowd, cheap enough for many agents.
    dtObstacleAvoidanceParams avoidance = *instance->crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    instance->crowd->setObstacleAvoidanceParams(0, &avoidance);

    const dtNavMesh* mesh = instance->mesh;
    const dtMeshTile* tile = mesh->getTile(0);
    instance->boundsMin = V(tile->header->bmin);
    instance->boundsMax = V(tile->header->bmax);
    instance->position = data.position;
    instance->rotation = data.rotation;
    instance->inverse = Quaternion::Inverse(data.rotation);

    uint32_t index = 0;
    while (index < instances_.size() && instances_[index]) {
        ++index;
    }
    if (index == instances_.size()) {
        instances_.emplace_back();
        generations_.push_back(0);
    }
    if (++generations_[index] == 0) {
        generations_[index] = 1;
    }
    instance->generation = generations_[index];
    instances_[index] = std::move(instance);
    return {index, generations_[index]};
}

void NavigationWorld::Remove(NavMeshInstanceId id) {
    if (!Resolve(id)) {
        return;
    }
    for (AgentRecord& record : agents_) {
        if (record.used && record.instance == id) {
            Detach(record);
        }
    }
    instances_[id.index].reset();
}

void NavigationWorld::RemoveAll() {
    for (uint32_t i = 0; i < instances_.size(); ++i) {
        if (instances_[i]) {
            Remove({i, instances_[i]->generation});
        }
    }
}

bool NavigationWorld::Contains(NavMeshInstanceId id) const {
    return Resolve(id) != nullptr;
}

int NavigationWorld::instanceCount() const {
    return static_cast<int>(
        std::count_if(instances_.begin(), instances_.end(), [](const auto& i) { return i != nullptr; }));
}

bool NavigationWorld::SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) const {
    bool found = false;
    for (uint32_t i = 0; i < instances_.size(); ++i) {
        const Instance* in = instances_[i].get();
        if (!in) {
            continue;
        }
        dtPolyRef ref = 0;
        Vector3 local;
        if (!in->Nearest(in->ToLocal(point), {maxDistance, maxDistance, maxDistance}, ref, local)) {
            continue;
        }
        const Vector3 world = in->ToWorld(local);
        const float distance = (world - point).Length();
        if (distance <= maxDistance && (!found || distance < hit.distance)) {
            hit = {world, distance, {i, in->generation}};
            found = true;
        }
    }
    return found;
}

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
    Detach(agents_[slot]);
    agents_[slot] = AgentRecord{};
    freeAgentSlots_.push_back(slot);
}

void NavigationWorld::Detach(AgentRecord& record) {
    if (Instance* in = Resolve(record.instance); in && record.crowdIndex >= 0) {
        in->crowd->removeAgent(record.crowdIndex);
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

bool NavigationWorld::Place(AgentRecord& record, NavMeshAgent& agent, Vector3 at) {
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
        if (!in || !in->Nearest(in->ToLocal(at), halfExtents, ref, point)) {
            continue;
        }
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
    record.instance = {bestIndex, best->generation};
    record.crowdIndex = index;
    record.loggedOffMesh = false;
    if (agent.updatePosition) {
        agent.transform().SetPosition(best->ToWorld(bestPoint));
    }
    record.lastWritten = agent.transform().position();
    return true;
}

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
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | (crowded ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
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

void NavigationWorld::UpdateRequest(AgentRecord& record, NavMeshAgent& agent) {
    Instance& in = *Resolve(record.instance);
    dtCrowd& crowd = *in.crowd;
    record.planWanted = false;
    if (agent.isStopped) {
        if (!record.halted) {
            crowd.resetMoveTarget(record.crowdIndex);
            dtCrowdAgent* ag = crowd.getEditableAgent(record.crowdIndex);
            for (float* v : {ag->vel, ag->nvel, ag->dvel}) {
                v[0] = v[1] = v[2] = 0.0f;
            }
            record.halted = true;
            record.requested = false;
        }
        return;
    }
    record.halted = false;
    if (!agent.hasDestination_) {
        if (record.requested) {
            crowd.resetMoveTarget(record.crowdIndex);
            record.requested = false;
        }
        return;
    }

    const dtCrowdAgent* ag = crowd.getAgent(record.crowdIndex);
    const Vector3 destination = agent.destination_;
    bool replan = !record.requested;
    if (!replan) {
        const Vector3 here = in.ToWorld(V(ag->npos));
        const float allowed = std::max(kReplanDistance, kReplanFraction * (destination - here).Length());
        replan = (destination - record.requestedDestination).SqrLength() > allowed * allowed ||
                 (ag->targetState == DT_CROWDAGENT_TARGET_FAILED &&
                  world_.frameCount() >= record.requestFrame + kFailedRetryFrames);
    }
    if (replan) {
        // Planned in PlanWaiting, within this frame's budget; the old path is followed until then.
        record.planWanted = true;
        return;
    }

    // Halt within the stopping distance once the path reaches the destination itself.
    if (agent.stoppingDistance > 0.0f && !record.arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const Vector3 end = V(ag->corridor.getTarget());
        if ((end - record.pathTarget).SqrLength() < 1e-4f &&
            (V(ag->npos) - record.pathTarget).SqrLength() <=
                agent.stoppingDistance * agent.stoppingDistance) {
            crowd.resetMoveTarget(record.crowdIndex);
            record.arrived = true;
        }
    }
}

void NavigationWorld::PlanWaiting() {
    waiting_.clear();
    for (int slot = 0; slot < static_cast<int>(agents_.size()); ++slot) {
        if (agents_[slot].used && agents_[slot].planWanted) {
            waiting_.push_back(slot);
        }
    }
    if (waiting_.empty()) {
        return;
    }
    // Oldest path first, so that every agent gets its turn however many want one each frame (also when a
    // destination flips back and forth and the wish comes and goes).
    std::sort(waiting_.begin(), waiting_.end(), [&](int a, int b) {
        const uint64_t fa = agents_[a].requestFrame;
        const uint64_t fb = agents_[b].requestFrame;
        return fa != fb ? fa < fb : a < b;
    });
    for (auto& in : instances_) {
        if (in) {
            in->plansLeft = kPlansPerFrame;
        }
    }
    for (int slot : waiting_) {
        AgentRecord& record = agents_[slot];
        Instance* in = Resolve(record.instance);
        NavMeshAgent* agent = record.agent.get();
        if (in && agent && in->plansLeft > 0) {
            --in->plansLeft;
            Plan(record, *agent, *in);
        }
    }
}

void NavigationWorld::Plan(AgentRecord& record, NavMeshAgent& agent, Instance& in) {
    // The nearest mesh point to the destination: close by first, else anywhere on this instance.
    const Vector3 destination = agent.destination_;
    const Vector3 local = in.ToLocal(destination);
    dtPolyRef ref = 0;
    Vector3 target;
    bool found = in.Nearest(local, {kDestinationReach, kDestinationReachUp, kDestinationReach}, ref, target);
    if (!found) {
        Vector3 reach;
        for (int axis = 0; axis < 3; ++axis) {
            reach[axis] = std::max(std::fabs(local[axis] - in.boundsMin[axis]),
                                   std::fabs(local[axis] - in.boundsMax[axis])) +
                          1.0f;
        }
        found = in.Nearest(local, reach, ref, target);
    }
    record.planWanted = false;
    record.requestedDestination = destination;
    record.requestFrame = world_.frameCount();
    record.arrived = false;
    record.requested = found && in.crowd->requestMoveTarget(record.crowdIndex, ref, F(target));
    record.pathTarget = target;
    ++agent.pathRequests_;
}

void NavigationWorld::WriteBack(AgentRecord& record, NavMeshAgent& agent, float dt) {
    Instance& in = *Resolve(record.instance);
    const dtCrowdAgent* ag = in.crowd->getAgent(record.crowdIndex);
    Transform& t = agent.transform();
    if (agent.updatePosition) {
        t.SetPosition(in.ToWorld(V(ag->npos)));
    }
    if (agent.updateRotation) {
        const Vector3 v = in.rotation * V(ag->vel);
        if (v.x * v.x + v.z * v.z > 0.01f) {
            const float heading = std::atan2(v.x, v.z) * Mathf::kRad2Deg;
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

void NavigationWorld::OnAfterFrame(float dt) {
    if (dt <= 0.0f) {
        return;  // paused: nothing walks
    }
    for (int slot = 0; slot < static_cast<int>(agents_.size()); ++slot) {
        AgentRecord& record = agents_[slot];
        if (!record.used) {
            continue;
        }
        NavMeshAgent* agent = record.agent.get();
        if (!agent) {
            UnregisterAgent(slot);
            continue;
        }
        if (agent->sceneObject().destroyPending()) {
            continue;
        }
        if (!record.instance.IsNone() && !Resolve(record.instance)) {
            Detach(record);
        }
        const Vector3 at = agent->transform().position();
        if (!record.instance.IsNone() && (at - record.lastWritten).SqrLength() > kMovedElsewhereSq) {
            Detach(record);  // moved by someone else: stand it where it now is
        }
        if (record.instance.IsNone() && !Place(record, *agent, at)) {
            continue;
        }
        SyncParameters(record, *agent);
        UpdateRequest(record, *agent);
    }
    PlanWaiting();
    for (auto& in : instances_) {
        if (in && in->agentCount > 0) {
            in->crowd->update(dt, nullptr);
        }
    }
    for (AgentRecord& record : agents_) {
        if (record.used && !record.instance.IsNone()) {
            if (NavMeshAgent* agent = record.agent.get(); agent && !agent->sceneObject().destroyPending()) {
                WriteBack(record, *agent, dt);
            }
        }
    }
}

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
    view.pathEnd = in->ToWorld(following ? V(ag->corridor.getTarget()) : record.pathTarget);
    return view;
}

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
