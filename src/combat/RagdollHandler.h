#pragma once
// Switches an enemy's body parts between animated (colliders off, bodies
// kinematic) and ragdoll (animator off, colliders on, bodies simulated), and
// pushes them all at once. The part list is authored with the enemy;
// CopyFromOtherRagdollHandler fills it from another model with the same bone
// names.

#include <string>
#include <vector>

#include "combat/RagdollData.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bulwark::combat {

class RagdollHandler : public engine::Behaviour {
public:
    /// Upward share of the push, relative to its backward part.
    static constexpr float kPushUpShare = 0.4f;

    /// The body parts, in hierarchy order (authored).
    std::vector<combat::RagdollData> RagdollData;

    /// Animator off (when there is one), every part's collider on and body simulated, at rest.
    void EnableRagdoll();
    /// Every part's collider off and body kinematic; the animator is not touched.
    void DisableRagdoll();
    /// Changes the velocity of every part that has a body by (-forward + 0.4 up) x `amount` of this
    /// object's axes, at once and whatever the part's mass.
    void ApplyForceToAllBodyParts(float amount);
    /// Gives this hierarchy the collider set-up of `handler`'s model (bones found by name, missing colliders
    /// added with the same kinds), rebuilds the list from this hierarchy and copies the shapes part by part.
    /// A bone name not found here ends the operation with a warning, the list as it was.
    void CopyFromOtherRagdollHandler(RagdollHandler* handler);

protected:
    void OnCreate() override;

private:
    /// Rebuilds the list from the colliders of this hierarchy (active objects, depth-first, own object
    /// first), leaving out character movers.
    void PrepareRagdollData();
    /// This object and its active descendants, depth-first in child order.
    std::vector<engine::SceneObject*> Hierarchy();

    engine::Ref<engine::Animator> _animator;
};

}  // namespace bulwark::combat
