#include "platform/physics/PhysicsWorld.h"

#include "PhysicsInternal.h"
#include "platform/physics/PhysicsSettings.h"

namespace engine {

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    layerMasks_.fill(0xFFFFFFFFu);
    // Impl points into this object, so the masks must outlive it; impl_ is declared last and
    // therefore destroyed first.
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
    fallLimit_ = settings.fallLimit;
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
    RestFallenBodies();
    WriteBack();
    RecordStepEnd();
    GatherContacts();
    DeliverContacts();
}

void PhysicsWorld::RestFallenBodies() {
    if (fallLimit_ <= PhysicsSettings::kNoFallLimit) {
        return;
    }
    Impl& m = *impl_;
    auto simulated = [](const Impl::BodySlot& b) {
        return b.rb && b.inWorld && !b.kinematic && b.rb->isActive();
    };
    // Bodies rest by whole islands (those joined by joints or touching), so that a ragdoll hanging over the
    // edge is not held in the air by its fallen parts: an island rests once every body of it has fallen.
    std::vector<char>& standing = m.islandsStanding;
    standing.assign(static_cast<size_t>(m.dynamics.getNumCollisionObjects()) + 1, 0);
    auto islandOf = [&](const Impl::BodySlot& b) {
        const int tag = b.rb->getIslandTag();
        return tag >= 0 && tag < static_cast<int>(standing.size()) ? static_cast<size_t>(tag)
                                                                   : standing.size() - 1;
    };
    for (const Impl::BodySlot& b : m.bodies) {
        if (simulated(b) && !(b.rb->getWorldTransform().getOrigin().y() < fallLimit_)) {
            standing[islandOf(b)] = 1;
        }
    }
    for (Impl::BodySlot& b : m.bodies) {
        // Asleep, it is neither moved nor swept nor solved until game code moves or pushes it.
        if (simulated(b) && b.rb->getWorldTransform().getOrigin().y() < fallLimit_ &&
            !standing[islandOf(b)]) {
            b.rb->forceActivationState(ISLAND_SLEEPING);
        }
    }
}

}  // namespace engine
