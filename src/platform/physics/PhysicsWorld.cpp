#include "platform/physics/PhysicsWorld.h"

#include "PhysicsInternal.h"
#include "platform/physics/PhysicsSettings.h"

namespace engine {

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    layerMasks_.fill(0xFFFFFFFFu);
    impl_->layerMasks = &layerMasks_;
    impl_->filter = MakeLayerFilter(*impl_);
    impl_->dynamics.getPairCache()->setOverlapFilterCallback(impl_->filter.get());
    impl_->dynamics.setGravity(ToBt(gravity_));
    impl_->dynamics.getDispatchInfo().m_useContinuous = true;
    // Both are systems of this world and live as long as it.
    world.GetSystem<DrawnPoses>().AddSource([this](std::vector<DrawnPose>& out) { CollectDrawnPoses(out); });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    SetGravity(settings.gravity);
    for (size_t i = 0; i < 32; ++i) {
        layerMasks_[i] = static_cast<uint32_t>(settings.layerCollisionMasks[i]);
    }
    impl_->filterDirty = true;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    for (auto& b : impl_->bodies) {
        b.mass = -1.0f;  // re-apply settings, gravity included, at the next sync
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::OnSimulate(float step) {
    Impl& m = *impl_;
    Sync();
    RecordStepStart();
    m.simulating = true;
    {
        ChildShapeFilterScope childFilter(m);
        m.dynamics.stepSimulation(step, 0, step);
    }
    m.simulating = false;
    WriteBack();
    RecordStepEnd();
    GatherContacts();
    DeliverContacts();
}

}  // namespace engine
