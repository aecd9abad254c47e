// The tables of colliders, bodies and joints: slots, handles and liveness.

#include <algorithm>

#include "PhysicsInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// Hands out slots for colliders, rigid bodies and joints, and maps what Bullet reports back to a
// collider slot. Registering takes a freed slot or grows the table, resets the record, stamps it
// with the object's id and stores the index in the component; unregistering takes the Bullet
// object out of the world before the record that owns it is cleared and the index freed. Nothing
// enters the Bullet world here: that is left to the sync, which structureDirty tells to work out
// collider and body relations again. Since indexes are reused, lookups compare the id as well as
// the slot.
PhysicsWorld::Impl::Impl()
    : dispatcher(&configuration), dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    // Bullet keeps the bounds of moving objects up to date each step; static ones change only when the sync
    // moves or re-adds them, and it updates their bounds then.
    dynamics.setForceUpdateAllAabbs(false);
    // Run before each internal step; the `this` passed here is what RecordApproachVelocities gets
    // back from getWorldUserInfo.
    dynamics.setInternalTickCallback(&Impl::RecordApproachVelocities, this, /*isPreTick=*/true);
    colliders.reserve(256);
    bodies.reserve(128);
}

// The Bullet world holds plain pointers to objects the slots own, so all of them are taken out
// while still alive, joints before the bodies they refer to.
PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) {
        if (j.constraint && j.inWorld) {
            dynamics.removeConstraint(j.constraint.get());
        }
    }
    for (auto& b : bodies) {
        if (b.rb && b.inWorld) {
            dynamics.removeRigidBody(b.rb.get());
        }
    }
    for (auto& c : colliders) {
        if (c.object && c.objectInWorld) {
            dynamics.removeCollisionObject(c.object.get());
        }
    }
}

// The low bit of the tag tells a body (1) from a collider's own object (0) and the rest is the
// slot: tag 7 is body slot 3, tag 6 is collider slot 3. Returns -1 for an untagged object or one
// whose slot has since gone to another id.
int PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int child) const {
    int tag = object->getUserIndex3();
    if (tag < 0) {
        return -1;
    }
    auto slot = static_cast<size_t>(tag / 2);
    ObjectId id{static_cast<uint32_t>(object->getUserIndex()),
                static_cast<uint32_t>(object->getUserIndex2())};
    if (tag & 1) {
        if (slot >= bodies.size() || !(bodies[slot].id == id)) {
            return -1;
        }
        const auto& children = bodies[slot].children;
        if (children.empty()) {
            return -1;
        }
        // The child index means something only for a compound. A body with a single collider uses
        // that shape directly, so any index falls back to the first child. This relies on
        // `children` having the order in which the compound was filled.
        bool indexed = bodies[slot].compound && child >= 0 && static_cast<size_t>(child) < children.size();
        return children[indexed ? static_cast<size_t>(child) : 0];
    }
    if (slot >= colliders.size() || !(colliders[slot].id == id)) {
        return -1;
    }
    return static_cast<int>(slot);
}

void PhysicsWorld::Impl::RecordApproachVelocities(btDynamicsWorld* dynamics, btScalar /*step*/) {
    // Kinematic bodies have their velocity for the step by now, simulated ones have not yet been stopped by
    // their contacts.
    for (BodySlot& b : static_cast<Impl*>(dynamics->getWorldUserInfo())->bodies) {
        // Written for every slot, so a body that has left the world reads zero and not its last
        // speed.
        b.approachVelocity = b.rb && b.inWorld ? b.rb->getLinearVelocity() : btVector3(0, 0, 0);
    }
}

// Asks the components as they are now, not the live flag stored by the last sync, so a collider
// disabled since then is already out. Only negative slots are caught; an index past the end of the
// table must not be passed in.
bool PhysicsWorld::Impl::IsLive(int colliderSlot) const {
    if (colliderSlot < 0) {
        return false;
    }
    const ColliderSlot& s = colliders[static_cast<size_t>(colliderSlot)];
    if (!s.collider) {
        return false;
    }
    const Collider& c = *s.collider;
    if (!c.enabled || c.destroyPending() || !c.sceneObject().activeInHierarchy()) {
        return false;
    }
    if (s.chain.DestroyPendingNow(c.transform())) {
        return false;
    }
    if (s.body >= 0) {
        const BodySlot& b = bodies[static_cast<size_t>(s.body)];
        if (!b.body || b.body->destroyPending()) {
            return false;
        }
    }
    return true;
}

// Turns a stored reference into a slot, or -1 when the collider is gone. If slot 5 was freed and
// given to another collider, the ids differ and the old reference no longer resolves.
int PhysicsWorld::Impl::Resolve(const ColliderRef& ref) const {
    if (ref.slot < 0 || static_cast<size_t>(ref.slot) >= colliders.size()) {
        return -1;
    }
    const ColliderSlot& s = colliders[static_cast<size_t>(ref.slot)];
    return s.collider && s.id == ref.id ? ref.slot : -1;
}

// SyncColliders uses this to choose between a kinematic and a static Bullet object. The slot is
// not range checked.
bool PhysicsWorld::Impl::HasBodySide(int colliderSlot) const {
    const ColliderSlot& s = colliders[static_cast<size_t>(colliderSlot)];
    return s.body >= 0 || (s.collider && s.collider->kind() == ColliderKind::CharacterMover);
}

// Counts the bodies present in the Bullet world, including kinematic and sleeping ones.
int PhysicsWorld::simulatedBodyCount() const {
    return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                          [](const Impl::BodySlot& b) { return b.inWorld; }));
}

int PhysicsWorld::simulatedJointCount() const {
    return static_cast<int>(std::count_if(impl_->joints.begin(), impl_->joints.end(),
                                          [](const Impl::JointSlot& j) { return j.inWorld; }));
}

int PhysicsWorld::activeColliderCount() const {
    int n = 0;
    for (const auto& c : impl_->colliders) {
        // A collider stands in the world either as its own object or as part of its body's shape;
        // both ways count once.
        n += (c.objectInWorld || c.inBody) ? 1 : 0;
    }
    return n;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::RegisterCollider(Collider& collider) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeColliders.empty()) {
        slot = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        slot = static_cast<int>(m.colliders.size());
        m.colliders.emplace_back();
    }
    Impl::ColliderSlot& s = m.colliders[static_cast<size_t>(slot)];
    s = Impl::ColliderSlot{};
    s.collider = &collider;
    s.id = collider.id();
    // Slot numbers are reused and so say nothing about age. The serial does, and RebuildBodyShape
    // sorts a body's children by it.
    s.serial = m.nextSerial++;
    collider.slot_ = slot;
    m.structureDirty = true;
}

void PhysicsWorld::UnregisterCollider(Collider& collider) {
    Impl& m = *impl_;
    int slot = collider.slot_;
    if (slot < 0) {
        return;
    }
    Impl::ColliderSlot& s = m.colliders[static_cast<size_t>(slot)];
    if (s.object && s.objectInWorld) {
        m.dynamics.removeCollisionObject(s.object.get());
    }
    if (s.body >= 0) {
        // The body may still point at this shape; rebuild it before Bullet touches it again.
        Impl::BodySlot& b = m.bodies[static_cast<size_t>(s.body)];
        b.shapeDirty = true;
        if (b.rb && std::find(b.children.begin(), b.children.end(), slot) != b.children.end()) {
            if (b.inWorld) {
                m.dynamics.removeRigidBody(b.rb.get());
                b.inWorld = false;
            }
            // The body is moved to the shared empty shape first, because the next line frees the
            // compound and the slot reset below frees the collider's own shape.
            b.rb->setCollisionShape(&m.emptyShape);
            b.compound.reset();
            b.children.clear();
        }
    }
    s = Impl::ColliderSlot{};
    collider.slot_ = -1;
    m.freeColliders.push_back(slot);
    m.structureDirty = true;
}

void PhysicsWorld::RegisterBody(Rigidbody& body) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeBodies.empty()) {
        slot = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        slot = static_cast<int>(m.bodies.size());
        m.bodies.emplace_back();
    }
    Impl::BodySlot& s = m.bodies[static_cast<size_t>(slot)];
    s = Impl::BodySlot{};
    s.body = &body;
    s.id = body.id();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &m.emptyShape);
    s.rb = std::make_unique<btRigidBody>(info);
    // Without this flag Bullet would give the body the world's gravity on being added, whatever
    // its useGravity says.
    s.rb->setFlags(s.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    SetHandle(*s.rb, body.id(), TagOf(slot, true));
    s.rb->setWorldTransform(PoseOf(body.transform()));
    s.rb->setInterpolationWorldTransform(s.rb->getWorldTransform());
    body.slot_ = slot;
    m.structureDirty = true;
}

void PhysicsWorld::UnregisterBody(Rigidbody& body) {
    Impl& m = *impl_;
    int slot = body.slot_;
    if (slot < 0) {
        return;
    }
    Impl::BodySlot& s = m.bodies[static_cast<size_t>(slot)];
    // Constraints refer to both of their bodies, so those with this body at either end must go
    // before it does. The joint keeps its slot and loses only its constraint.
    for (auto& j : m.joints) {
        if (j.constraint && (j.own == s.rb.get() || j.connected == s.rb.get())) {
            if (j.inWorld) {
                m.dynamics.removeConstraint(j.constraint.get());
            }
            j.constraint.reset();
            j.inWorld = false;
            j.own = j.connected = nullptr;
        }
    }
    if (s.inWorld) {
        m.dynamics.removeRigidBody(s.rb.get());
    }
    // The colliders stay registered. Their body index must not survive, as the slot may soon
    // belong to another body; unresolved, they look for a body again at the next sync.
    for (auto& c : m.colliders) {
        if (c.body == slot) {
            c.body = -1;
            c.inBody = false;
            c.resolved = false;
        }
    }
    s = Impl::BodySlot{};
    body.slot_ = -1;
    m.freeBodies.push_back(slot);
    m.structureDirty = true;
}

void PhysicsWorld::RegisterJoint(CharacterJoint& joint) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeJoints.empty()) {
        slot = m.freeJoints.back();
        m.freeJoints.pop_back();
    } else {
        slot = static_cast<int>(m.joints.size());
        m.joints.emplace_back();
    }
    Impl::JointSlot& s = m.joints[static_cast<size_t>(slot)];
    s = Impl::JointSlot{};
    s.joint = &joint;
    s.id = joint.id();
    // structureDirty is left alone: it drives the colliders' search for a body and the write
    // order, neither of which depends on joints.
    joint.slot_ = slot;
}

void PhysicsWorld::UnregisterJoint(CharacterJoint& joint) {
    Impl& m = *impl_;
    int slot = joint.slot_;
    if (slot < 0) {
        return;
    }
    Impl::JointSlot& s = m.joints[static_cast<size_t>(slot)];
    if (s.constraint && s.inWorld) {
        m.dynamics.removeConstraint(s.constraint.get());
    }
    s = Impl::JointSlot{};
    joint.slot_ = -1;
    m.freeJoints.push_back(slot);
}

}  // namespace engine
