#pragma once
// How the physics layer sets up its Bullet objects, in one place: the layer
// builds with these, and the physics benchmark builds its bare-Bullet scene
// with the same ones, so that the two scenes cannot drift apart. Includes
// Bullet: only the layer's own sources and the benchmark use it.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::tuning {

/// Smallest half extent or radius of a shape, world units: degenerate sizes still make a valid shape.
inline constexpr float kMinShapeExtent = 1e-4f;
/// Contacts closer than this count as touching (world units).
inline constexpr float kContactOffset = 0.01f;
/// Inertia of a simulated body without shapes, per kilogram.
inline constexpr float kShapelessInertia = 0.1f;
inline constexpr float kDegToRad = 0.01745329252f;

/// Bullet's collision margin of a box with these half extents: at most 0.04, and thin boxes keep most of
/// their thickness.
inline float BoxMargin(const btVector3& halfExtents) {
    return std::min(0.04f, 0.2f * std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()}));
}

/// A box shape with the layer's margin.
inline std::unique_ptr<btBoxShape> MakeBox(const btVector3& halfExtents) {
    btVector3 half(std::max(halfExtents.x(), kMinShapeExtent), std::max(halfExtents.y(), kMinShapeExtent),
                   std::max(halfExtents.z(), kMinShapeExtent));
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(BoxMargin(half));
    return box;
}

/// Bullet's velocity damping per step for a drag of `drag` per second (>= 0).
inline float DampingOf(float drag) {
    return 1.0f - std::exp(-std::max(drag, 0.0f));
}

/// Continuous collision for a simulated body: one that moves more than half its smallest extent in a step
/// sweeps a sphere of 0.4 of that extent, so that small fast bodies stop at thin colliders.
inline void SetContinuousCollision(btRigidBody& body, bool hasShape) {
    float smallest = 0.0f;
    if (hasShape) {
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = hi - lo;
        smallest = std::min({extent.x(), extent.y(), extent.z()});
    }
    body.setCcdMotionThreshold(0.5f * smallest);
    body.setCcdSweptSphereRadius(0.4f * smallest);
}

/// The limits of a character joint, degrees.
struct JointLimits {
    float lowTwist = -20.0f;  ///< about the twist axis, -180..180
    float highTwist = 70.0f;  ///< lowTwist..180
    float swing1 = 40.0f;     ///< either way about the first swing axis, 0..kMaxFirstSwing
    float swing2 = 40.0f;     ///< either way about the second swing axis, 0..180
};
/// The first swing is the middle of the joint's three angles, which cannot pass 90 degrees.
inline constexpr float kMaxFirstSwing = 85.0f;

/// A ball joint holding `own` to `connected` (or to the world when null) at `frame`, a world frame whose x
/// axis is the twist axis and whose y axis is the first swing axis. Each of the three turns about the
/// frame's axes has its own lower and upper limit, counted from the pose the bodies have now, and the
/// joint point is held fast.
inline std::unique_ptr<btGeneric6DofSpring2Constraint> MakeCharacterJoint(btRigidBody& own,
                                                                          btRigidBody* connected,
                                                                          const btTransform& frame,
                                                                          const JointLimits& limits) {
    // Bullet measures the turn of its first body relative to its second: the own body comes first.
    btRigidBody& other = connected ? *connected : btTypedConstraint::getFixedBody();
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
        own, other, own.getWorldTransform().inverse() * frame, other.getWorldTransform().inverse() * frame,
        RO_XYZ);
    for (int axis = 0; axis < 3; ++axis) {
        joint->setLimit(axis, 0.0f, 0.0f);
    }
    float low = std::clamp(limits.lowTwist, -180.0f, 180.0f);
    float high = std::clamp(limits.highTwist, low, 180.0f);
    float swing1 = std::clamp(limits.swing1, 0.0f, kMaxFirstSwing);
    float swing2 = std::clamp(limits.swing2, 0.0f, 180.0f);
    joint->setLimit(3, low * kDegToRad, high * kDegToRad);
    joint->setLimit(4, -swing1 * kDegToRad, swing1 * kDegToRad);
    joint->setLimit(5, -swing2 * kDegToRad, swing2 * kDegToRad);
    return joint;
}

}  // namespace engine::tuning
