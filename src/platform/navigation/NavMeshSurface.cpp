/*
 * Turns the geometry under an object into navigation data and stands an instance of it in the
 * world while the surface is enabled. A build collects in the surface's unscaled frame, then
 * stamps the data with the surface's position and rotation, which the world copies when the data
 * is added. A build made while disabled is kept until enabling places it.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace engine {

NavMeshSurface::NavMeshSurface() : data_(std::make_unique<NavMeshData>()) {}

NavMeshSurface::~NavMeshSurface() = default;

NavMeshBuildSettings NavMeshSurface::buildSettings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxSlope = agentMaxSlope;
    s.agentClimb = agentClimb;
    s.cellSize = cellSize;
    return s;
}

NavMeshGeometry NavMeshSurface::CollectGeometry() {
    const Transform& t = transform();
    const Matrix4x4 worldToSurface = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
    return NavMeshSources::Collect(sceneObject(), worldToSurface, static_cast<uint32_t>(layerMask),
                                   collectGeometry);
}

bool NavMeshSurface::BuildNavMesh() {
    data_->SetName(sceneObject().name() + " (NavMeshSurface)");
    const bool built = data_->Build(CollectGeometry(), buildSettings());
    data_->position = transform().position();
    data_->rotation = transform().rotation();
    // The old instance has to go first, because AddToWorld does nothing while instance_ still
    // resolves. After a failed build it goes too.
    RemoveFromWorld();
    if (built && isActiveAndEnabled()) {
        AddToWorld();
    }
    return built;
}

void NavMeshSurface::RemoveData() {
    RemoveFromWorld();
    data_->SetData({}, data_->settings(), 0);
}

void NavMeshSurface::OnEnable() {
    if (!data_->empty()) {
        AddToWorld();
    }
}

void NavMeshSurface::OnDisable() {
    RemoveFromWorld();
}

void NavMeshSurface::AddToWorld() {
    NavigationWorld& system = world().GetSystem<NavigationWorld>();
    // RemoveAll can drop the instance without telling this surface, so the stored id is checked
    // against the world.
    if (!system.Contains(instance_)) {
        instance_ = system.Add(*data_);
    }
}

void NavMeshSurface::RemoveFromWorld() {
    if (auto* system = world().FindSystem<NavigationWorld>()) {
        system->Remove(instance_);
    }
    instance_ = {};
}

}  // namespace engine
