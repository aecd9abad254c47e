/*
 * Connects the physics components to the world's PhysicsWorld and its Bullet bodies. Colliders,
 * bodies and joints register on creation and unregister on destruction; in between, a Rigidbody
 * reaches its Bullet body through slot_. While slot_ is negative, its getters answer zero or false
 * and its setters do nothing. The layer collision table is kept here too, as one bit mask per
 * layer.
 */
#include <cmath>

#include "PhysicsInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// ---------------------------------------------------------------- colliders

void Collider::OnCreate() {
    world().GetSystem<PhysicsWorld>().RegisterCollider(*this);
}

void Collider::OnDestroy() {
    // The lookup may find no physics world, and then there is nothing to unregister from.
    if (auto* physics = world().FindSystem<PhysicsWorld>()) {
        physics->UnregisterCollider(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // The walk starts at the collider's own object, so the nearest body wins. A body about to be
    // destroyed is passed over: a collider under a dying forearm body then belongs to the torso
    // body above it.
    for (Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& c : t->sceneObject().components()) {
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && !r->destroyPending()) {
                return r;
            }
        }
    }
    return nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
SceneObject* RaycastHit::sceneObject() const {
    return collider ? &collider->sceneObject() : nullptr;
}

// ---------------------------------------------------------------- bodies

namespace {
// One factor per axis, 0 when frozen and 1 when free, multiplied in component by component:
// FreezePositionY turns (3, 5, 0) into (3, 0, 0).
btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}
btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}
}  // namespace

void Rigidbody::OnCreate() {
    world().GetSystem<PhysicsWorld>().RegisterBody(*this);
}

void Rigidbody::OnDestroy() {
    if (auto* physics = world().FindSystem<PhysicsWorld>()) {
        physics->UnregisterBody(*this);
    }
}

Vector3 Rigidbody::velocity() const {
    if (slot_ < 0) {
        return {};
    }
    return FromBt(
        world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)].rb->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (slot_ < 0) {
        return;
    }
    btRigidBody& rb = *world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)].rb;
    rb.setLinearVelocity(ToBt(v) * LinearFactor(constraints));
    // Setting a zero velocity does not wake a sleeping body. The test uses the requested v, before
    // frozen axes are removed.
    if (!isKinematic && v.SqrLength() > 0.0f) {
        rb.activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (slot_ < 0) {
        return {};
    }
    return FromBt(
        world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)].rb->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (slot_ < 0) {
        return;
    }
    btRigidBody& rb = *world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)].rb;
    rb.setAngularVelocity(ToBt(w) * AngularFactor(constraints));
    if (!isKinematic && w.SqrLength() > 0.0f) {
        rb.activate(true);
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (slot_ < 0 || isKinematic) {
        return;
    }
    btRigidBody& rb = *world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)].rb;
    // The floor keeps the Impulse division below finite when mass is zero.
    float m = std::max(mass, 1e-4f);
    btVector3 f = ToBt(force) * LinearFactor(constraints);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);  // integrated over the next step with 1 / mass
            break;
        case ForceMode::Acceleration:
            // Bullet divides the force by mass in the step, so multiplying by it first cancels
            // out: with mass 2, an acceleration of 3 becomes a force of 6 and still gives 3.
            rb.applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            // By the authored mass: the body may only become simulated at the next step.
            rb.setLinearVelocity(rb.getLinearVelocity() + f / m);
            break;
        case ForceMode::VelocityChange:
            rb.setLinearVelocity(rb.getLinearVelocity() + f);
            break;
    }
    // Wakes the body even for a zero force, unlike the velocity setters.
    rb.activate(true);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (slot_ < 0) {
        return;
    }
    // Only records the target, so the body's pose is unchanged on return and a second call
    // replaces the first. Position and rotation have separate flags, so either can be requested
    // alone.
    auto& b = world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)];
    b.hasMovePosition = true;
    b.movePosition = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (slot_ < 0) {
        return;
    }
    auto& b = world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)];
    b.hasMoveRotation = true;
    b.moveRotation = rotation.Normalized();
}

bool Rigidbody::IsSleeping() const {
    if (slot_ < 0) {
        return false;
    }
    // Bullet also counts a body whose simulation is disabled as not active, so that reads as
    // sleeping too.
    return !world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)].rb->isActive();
}

void Rigidbody::WakeUp() {
    if (slot_ >= 0 && !isKinematic) {
        world().GetSystem<PhysicsWorld>().impl_->bodies[static_cast<size_t>(slot_)].rb->activate(true);
    }
}

// ---------------------------------------------------------------- joints

void CharacterJoint::OnCreate() {
    world().GetSystem<PhysicsWorld>().RegisterJoint(*this);
}

void CharacterJoint::OnDestroy() {
    if (auto* physics = world().FindSystem<PhysicsWorld>()) {
        physics->UnregisterJoint(*this);
    }
}

// ---------------------------------------------------------------- settings

void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
    // Layers are bits 0 to 31 of a 32-bit mask; shifting by a number outside that range is
    // undefined in C++.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return;
    }
    // Works on the unsigned form because bit 31 is the sign bit of the stored int32_t. Both rows
    // are written to keep the table symmetric: turning off 3 and 8 clears bit 8 of row 3 and bit 3
    // of row 8.
    auto set = [&](int row, int bit) {
        auto mask = static_cast<uint32_t>(layerCollisionMasks[static_cast<size_t>(row)]);
        mask = collide ? (mask | (1u << bit)) : (mask & ~(1u << bit));
        layerCollisionMasks[static_cast<size_t>(row)] = static_cast<int32_t>(mask);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    auto row = [&](int r) { return static_cast<uint32_t>(layerCollisionMasks[static_cast<size_t>(r)]); };
    // Both rows must agree, so if the masks were filled in unevenly, one cleared bit is enough to
    // keep the pair apart.
    return ((row(a) >> b) & 1u) && ((row(b) >> a) & 1u);
}

}  // namespace engine
