#pragma once
// One member of an enemy pack: it faces and walks towards the player while its
// pack is engaged, fires bullets when its pack's attack timer picks it, and on
// death swaps its destructible part and greys out. The pack is its parent.

#include <string>

#include "platform/animation/Animator.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace bulwark::combat {

class EnemyController : public engine::Behaviour {
public:
    /// The colour the member's own material turns to on death, over kDeathColorSeconds.
    static constexpr engine::Color kDeathColor{0.3f, 0.3f, 0.3f, 1.0f};
    static constexpr float kDeathColorSeconds = 1.0f;

    /// The bullet that Shoot copies; it carries a BulletScript (authored, required).
    engine::Ref<engine::Template> bullet;
    /// The muzzle: position and rotation of new bullets (authored, required).
    engine::Ref<engine::SceneObject> spawnPoint;
    /// The point the player's aim publishes while this member is in the line of sight, and that deflected
    /// bullets fly to; inside this member's hierarchy (authored, required).
    engine::Ref<engine::SceneObject> deadPoint;
    /// Walks the member over the navigation mesh (authored, required).
    engine::Ref<engine::NavMeshAgent> agent;
    /// The part replaced on death (authored, required).
    engine::Ref<engine::SceneObject> destructibleObj;
    /// The replacement for destructibleObj (authored, required).
    engine::Ref<engine::Template> destructibleTwin;
    /// Set by the killing bullet; read by homing bullets and the fail trigger.
    bool dead = false;
    /// The member's renderer; its own material is darkened on death (authored, required).
    engine::Ref<engine::Renderer> enemyRenderer;
    /// The member's animator, bool "move" (authored, required).
    engine::Ref<engine::Animator> EnemyAnimator;

    /// Faces the position of `target`'s object (full look-at, world up), walks there and plays the walk.
    void EnemyMove(engine::Collider& target);
    /// A copy of `bullet` at the muzzle, given the player's present aim target (if any) as its target.
    void Shoot();
    /// A copy of destructibleTwin where destructibleObj stands, as this member's child; destructibleObj
    /// goes. Nothing once destructibleObj is gone (the part is replaced once).
    void DestructibleChange();
    /// Tweens the colour of enemyRenderer's own material instance to kDeathColor.
    void DoColorChange();

protected:
};

}  // namespace bulwark::combat
