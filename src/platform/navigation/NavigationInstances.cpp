// Placed copies of navigation data: adding, removing and finding points on them.

#include <DetourAlloc.h>

#include <algorithm>
#include <cstring>

#include "NavigationInternal.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshData.h"

namespace engine {

using namespace navigation_detail;

// An id is valid while both its index and its generation match. If {2, 1} is removed and slot 2 is
// filled again, the new copy is {2, 2} and the old id finds nothing.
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
    // The mesh gets its own copy of the tile, so it does not depend on `data` afterwards.
    // DT_TILE_FREE_DATA makes Detour free the buffer itself, which is why it has to come from
    // dtAlloc.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    std::memcpy(copy, bytes.data(), bytes.size());
    instance->mesh = dtAllocNavMesh();
    if (dtStatusFailed(instance->mesh->init(copy, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        // A failed init has not taken over the buffer, so it is freed here.
        dtFree(copy);
        Log::Warning("navigation data " + label + " is damaged; nothing was added");
        return {};
    }
    const dtNavMesh* mesh = instance->mesh;
    // A mesh initialised from a single tile's data holds that tile at index 0.
    const dtMeshTile* tile = mesh->getTile(0);
    instance->boundsMin = V(tile->header->bmin);
    instance->boundsMax = V(tile->header->bmax);
    instance->position = data.position;
    instance->rotation = data.rotation;
    instance->inverse = Quaternion::Inverse(data.rotation);

    // Reuses the first empty slot. instances_ and generations_ grow together, so one index serves
    // both.
    uint32_t index = 0;
    while (index < instances_.size() && instances_[index]) {
        ++index;
    }
    if (index == instances_.size()) {
        instances_.emplace_back();
        generations_.push_back(0);
    }
    // A new slot goes from 0 to 1, and a counter that wraps round skips 0, so no id is given out
    // with generation 0.
    if (++generations_[index] == 0) {
        generations_[index] = 1;
    }
    instance->generation = generations_[index];
    instances_[index] = std::move(instance);
    return {index, generations_[index]};
}

// A crowd is created when the first agent is placed on a copy, so copies without agents do not pay
// for one. After a failure the pointer is null again, and the next placement retries.
bool NavigationWorld::EnsureCrowd(Instance& in, NavMeshAgent& agent) {
    if (in.crowd) {
        return true;
    }
    in.crowd = dtAllocCrowd();
    if (!in.crowd || !in.crowd->init(kMaxAgentsPerInstance, kCrowdMaxAgentRadius, in.mesh)) {
        dtFreeCrowd(in.crowd);
        in.crowd = nullptr;
        Log::Warning("NavMeshAgent on '" + agent.sceneObject().name() +
                     "': out of memory for its navigation mesh's crowd; it stays where it is");
        return false;
    }
    // Medium-quality avoidance: enough samples to weave around a crowd, cheap enough for many agents.
    dtObstacleAvoidanceParams avoidance = *in.crowd->getObstacleAvoidanceParams(0);
    // Five directions on two rings plus the centre make 11 samples a pass, 22 over two passes. Set
    // 0 is the one SyncParameters selects with obstacleAvoidanceType.
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    in.crowd->setObstacleAvoidanceParams(0, &avoidance);
    return true;
}

// Frees the crowds that have no agents left; the mesh stays, and EnsureCrowd makes a new crowd
// when one is needed.
void NavigationWorld::ReleaseIdleCrowds() {
    for (auto& in : instances_) {
        if (in && in->crowd && in->agentCount == 0) {
            dtFreeCrowd(in->crowd);
            in->crowd = nullptr;
        }
    }
}

int NavigationWorld::crowdCount() const {
    return static_cast<int>(
        std::count_if(instances_.begin(), instances_.end(), [](const auto& i) { return i && i->crowd; }));
}

void NavigationWorld::Remove(NavMeshInstanceId id) {
    if (!Resolve(id)) {
        return;
    }
    // Agents leave while the instance still resolves, because Detach has to reach its crowd. They
    // stay registered, without a mesh.
    for (AgentRecord& record : agents_) {
        if (record.used && record.instance == id) {
            Detach(record);
        }
    }
    // The shared lookup may still refer to this mesh, and must not keep the pointer once the mesh
    // is freed.
    if (lookup_->mesh == instances_[id.index]->mesh) {
        lookup_->mesh = nullptr;
    }
    instances_[id.index].reset();
}

// Empties the slots but keeps them and their generations, so ids from before stay invalid when the
// slots are filled again.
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

// Asks every copy for its nearest point and keeps the closest in world space. `hit` is left
// untouched when the result is false.
bool NavigationWorld::SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) const {
    bool found = false;
    for (uint32_t i = 0; i < instances_.size(); ++i) {
        const Instance* in = instances_[i].get();
        if (!in) {
            continue;
        }
        dtPolyRef ref = 0;
        Vector3 local;
        if (!in->Nearest(*lookup_, in->ToLocal(point), {maxDistance, maxDistance, maxDistance}, ref, local)) {
            continue;
        }
        const Vector3 world = in->ToWorld(local);
        const float distance = (world - point).Length();
        // The search volume is a box, whose corners lie beyond maxDistance: for 2 units they are
        // about 3.46 away. This test cuts it down to a sphere.
        if (distance <= maxDistance && (!found || distance < hit.distance)) {
            hit = {world, distance, {i, in->generation}};
            found = true;
        }
    }
    return found;
}

}  // namespace engine
