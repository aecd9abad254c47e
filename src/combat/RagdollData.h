#pragma once
// One body part of a ragdoll: its collider, and its body and joint when it has
// them. Animated, the collider is off and the body kinematic; as a ragdoll the
// collider is on and the body simulated.

#include "platform/core/Ref.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark::combat {

struct RagdollData {
    /// The part's collider; never none in records the collection step makes.
    engine::Ref<engine::Collider> Collider;
    /// The part's body, or none.
    engine::Ref<engine::Rigidbody> Rigidbody;
    /// The part's joint, or none; stored only.
    engine::Ref<engine::CharacterJoint> Joint;

    RagdollData() = default;
    RagdollData(engine::Collider* collider, engine::Rigidbody* rigidbody, engine::CharacterJoint* joint)
        : Collider(collider), Rigidbody(rigidbody), Joint(joint) {}

    /// Collider on; the body, if any, at rest and simulated.
    void EnableRagdoll();
    /// Collider off; the body, if any, kinematic.
    void DisableRagdoll();
    /// Copies the shape values of `other` onto this part's collider, which is of the same kind: box centre
    /// and size; capsule centre, height, direction and radius; sphere centre and radius; nothing for any
    /// other kind. A collider of another kind is left alone, with a warning.
    void CopyColliderValuesFrom(const engine::Collider& other);
};

}  // namespace bulwark::combat
