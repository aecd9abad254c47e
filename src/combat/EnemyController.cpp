/*
 * Carries out what a pack member does when told to: chase, fire, break apart and darken. Nothing
 * here runs by itself; the pack's detection calls EnemyMove every frame while it finds the player,
 * and its attack timer calls Shoot.
 */
#include "combat/EnemyController.h"

#include "combat/Authoring.h"
#include "combat/BulletScript.h"
#include "combat/PlayerController.h"
#include "platform/core/World.h"
#include "platform/render/RenderProperties.h"
#include "platform/tween/PropertyTweens.h"

namespace bulwark::combat {

void EnemyController::EnemyMove(engine::Collider& target) {
    const engine::Vector3 at = target.transform().position();
    transform().LookAt(at, engine::Vector3::Up());
    agent->SetDestination(at);
    EnemyAnimator->SetBool("move", true);
}

void EnemyController::Shoot() {
    const engine::Transform& muzzle = spawnPoint->transform();
    engine::SceneObject& copy = engine::Instantiate(*bullet, muzzle.position(), muzzle.rotation());
    // With no aim target published the bullet is still fired, but its target is left as the
    // template has it.
    if (engine::SceneObject* aim = PlayerController::target().get()) {
        if (auto* script = copy.GetComponent<BulletScript>()) {
            script->target = aim;
        }
    }
}

void EnemyController::DestructibleChange() {
    engine::SceneObject* part = destructibleObj.get();
    if (!part) {
        return;
    }
    const engine::Transform& at = part->transform();
    // The copy is made first because it takes its position and rotation from the part about to be
    // destroyed.
    engine::Instantiate(*destructibleTwin, at.position(), at.rotation(), &transform());
    world().Destroy(*part);
    destructibleObj = nullptr;  // it goes at the end of the frame; a second call must not copy it again
}

void EnemyController::DoColorChange() {
    engine::Tweens::Property(*enemyRenderer, engine::RenderProperties::kRendererColor, kDeathColor,
                             kDeathColorSeconds);
}

}  // namespace bulwark::combat
