/*
 * Switches one body part between following the animation and being simulated, and copies collider
 * shapes from one part to another. The collider and the body are handled separately, so a part
 * with just one of them still switches that one.
 */
#include "combat/RagdollData.h"

#include "combat/Authoring.h"
#include "platform/core/SceneObject.h"

namespace bulwark::combat {

// A part whose object is gone (a destroyed bone) is skipped.
void RagdollData::EnableRagdoll() {
    if (engine::Collider* collider = Collider.get()) {
        collider->enabled = true;
    }
    if (engine::Rigidbody* body = Rigidbody.get()) {
        // Cleared before the body is released, so that it does not start with speed left from
        // earlier; a push has to come after this call.
        body->SetVelocity({});
        body->isKinematic = false;
    }
}

void RagdollData::DisableRagdoll() {
    if (engine::Collider* collider = Collider.get()) {
        collider->enabled = false;
    }
    if (engine::Rigidbody* body = Rigidbody.get()) {
        body->isKinematic = true;
    }
}

void RagdollData::CopyColliderValuesFrom(const engine::Collider& other) {
    if (!Collider) {
        return;
    }
    engine::Collider& mine = *Collider;
    // The casts below are unchecked and rely on both colliders being of the same kind, which this
    // test ensures.
    if (mine.kind() != other.kind()) {
        combat::Warn("RagdollHandler", mine.sceneObject(),
                     "its collider is not of the kind of the one on '" + other.sceneObject().name() +
                         "'; its shape is left as it is");
        return;
    }
    switch (other.kind()) {
        case engine::ColliderKind::Box: {
            auto& to = static_cast<engine::BoxCollider&>(mine);
            const auto& from = static_cast<const engine::BoxCollider&>(other);
            // Shape values are copied as they stand, with no correction for a difference in scale
            // between the two objects.
            to.center = from.center;
            to.size = from.size;
            break;
        }
        case engine::ColliderKind::Capsule: {
            auto& to = static_cast<engine::CapsuleCollider&>(mine);
            const auto& from = static_cast<const engine::CapsuleCollider&>(other);
            to.center = from.center;
            to.height = from.height;
            to.direction = from.direction;
            to.radius = from.radius;
            break;
        }
        case engine::ColliderKind::Sphere: {
            auto& to = static_cast<engine::SphereCollider&>(mine);
            const auto& from = static_cast<const engine::SphereCollider&>(other);
            to.center = from.center;
            to.radius = from.radius;
            break;
        }
        // A character mover has no shape copied; PrepareRagdollData leaves such colliders out of
        // the list anyway.
        case engine::ColliderKind::CharacterMover:
            break;
    }
}

}  // namespace bulwark::combat
