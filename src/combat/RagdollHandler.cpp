/*
 * Switches a whole list of body parts between animation and simulation, pushes them together, and
 * can rebuild the list from another model's set-up. OnCreate puts the parts in the animated state
 * and finds the animator, which EnableRagdoll later turns off. For a death push, EnableRagdoll
 * comes first and ApplyForceToAllBodyParts second, because enabling sets the velocities to zero.
 */
#include "combat/RagdollHandler.h"

#include <algorithm>

#include "combat/Authoring.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace bulwark::combat {

void RagdollHandler::OnCreate() {
    DisableRagdoll();
    _animator = sceneObject().GetComponentInChildren<engine::Animator>();
}

void RagdollHandler::DisableRagdoll() {
    // The type needs its namespace here because the member list of the same name hides it inside
    // the class.
    for (combat::RagdollData& part : RagdollData) {
        part.DisableRagdoll();
    }
}

void RagdollHandler::EnableRagdoll() {
    // The animator goes off before the bodies are released, so that it does not go on posing bones
    // the simulation now moves.
    if (engine::Animator* animator = _animator.get()) {
        animator->SetEnabled(false);
    }
    for (combat::RagdollData& part : RagdollData) {
        part.EnableRagdoll();
    }
}

void RagdollHandler::ApplyForceToAllBodyParts(float amount) {
    // With forward (0, 0, 1), up (0, 1, 0) and amount 5 the push is (0, 2, -5): backward and a
    // little up. A negative amount reverses it.
    const engine::Vector3 push = (transform().forward() * -1.0f + transform().up() * kPushUpShare) * amount;
    for (combat::RagdollData& part : RagdollData) {
        if (engine::Rigidbody* body = part.Rigidbody.get()) {
            body->AddForce(push, engine::ForceMode::VelocityChange);
        }
    }
}

std::vector<engine::SceneObject*> RagdollHandler::Hierarchy() {
    std::vector<engine::SceneObject*> out;
    sceneObject().VisitHierarchy(false, [&](engine::SceneObject& o) {
        out.push_back(&o);
        return true;
    });
    return out;
}

void RagdollHandler::PrepareRagdollData() {
    RagdollData.clear();
    for (engine::SceneObject* o : Hierarchy()) {
        auto* collider = o->GetComponent<engine::Collider>();
        if (collider && collider->kind() != engine::ColliderKind::CharacterMover) {
            RagdollData.emplace_back(collider, o->GetComponent<engine::Rigidbody>(),
                                     o->GetComponent<engine::CharacterJoint>());
        }
    }
}

namespace {

void AddColliderLike(engine::SceneObject& object, engine::ColliderKind kind) {
    switch (kind) {
        case engine::ColliderKind::Box:
            object.AddComponent<engine::BoxCollider>();
            break;
        case engine::ColliderKind::Sphere:
            object.AddComponent<engine::SphereCollider>();
            break;
        case engine::ColliderKind::Capsule:
            object.AddComponent<engine::CapsuleCollider>();
            break;
        case engine::ColliderKind::CharacterMover:
            object.AddComponent<engine::CharacterController>();
            break;
    }
}

}  // namespace

// Works in two passes: the first makes sure each source bone has a collider here, the second
// rebuilds the list and copies shapes by index. The index pairing relies on both lists running
// through the bones in the same order.
void RagdollHandler::CopyFromOtherRagdollHandler(RagdollHandler* handler) {
    if (!handler) {
        combat::Warn("RagdollHandler", sceneObject(), "there is no handler to copy from");
        return;
    }
    const std::vector<engine::SceneObject*> mine = Hierarchy();
    for (const combat::RagdollData& part : handler->RagdollData) {
        engine::Collider* source = part.Collider.get();
        if (!source) {
            continue;
        }
        const std::string& bone = source->sceneObject().name();
        // When several objects share the name, the first in depth-first order is taken.
        auto found = std::find_if(mine.begin(), mine.end(),
                                  [&](const engine::SceneObject* o) { return o->name() == bone; });
        if (found == mine.end()) {
            combat::Warn("RagdollHandler", sceneObject(),
                         "no bone named '" + bone + "' to copy the ragdoll set-up of '" +
                             handler->sceneObject().name() + "' onto; the copy stops there");
            // Colliders added for earlier parts stay on their bones; only the list is still
            // untouched at this point.
            return;
        }
        // An existing collider is kept even if its kind differs; CopyColliderValuesFrom then warns
        // and leaves its shape.
        if (!(*found)->GetComponent<engine::Collider>()) {
            AddColliderLike(**found, source->kind());
        }
    }
    PrepareRagdollData();
    // With 9 parts here and 7 in the source, 7 pairs are copied and the last 2 keep their shapes.
    const size_t pairs = std::min(RagdollData.size(), handler->RagdollData.size());
    if (pairs < RagdollData.size()) {
        combat::Warn("RagdollHandler", sceneObject(),
                     "'" + handler->sceneObject().name() + "' has fewer parts (" +
                         std::to_string(handler->RagdollData.size()) + ") than this hierarchy (" +
                         std::to_string(RagdollData.size()) +
                         "); the shapes of the rest are left as they are");
    }
    for (size_t i = 0; i < pairs; ++i) {
        if (const engine::Collider* from = handler->RagdollData[i].Collider.get()) {
            RagdollData[i].CopyColliderValuesFrom(*from);
        }
    }
}

}  // namespace bulwark::combat
