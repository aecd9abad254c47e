/*
 * Turns an enemy's entry into the trigger into a failed level. OnTriggerEnter narrows the collider
 * down to a living pack member, halts that member and its pack, starts the flash and schedules
 * LateShowDeadPanel, which raises the channel. The flash depends on the image OnStart looked up;
 * the failure itself goes ahead without it.
 */
#include "combat/DeadController.h"

#include "combat/Authoring.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/tween/PropertyTweens.h"
#include "platform/ui/UiProperties.h"

namespace bulwark::combat {

namespace {
constexpr engine::Color kOpaqueRed{1.0f, 0.0f, 0.0f, 1.0f};
// Same red as the opaque colour with alpha 0, so the fade out changes only the transparency.
constexpr engine::Color kClearRed{1.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

void DeadController::OnStart() {
    engine::SceneObject* panel = world().FindByName("RedPanel");
    RedPanel = panel ? panel->GetComponent<engine::Image>() : nullptr;
    if (!RedPanel) {
        combat::Warn("DeadController", sceneObject(),
                     "no active object named \"RedPanel\" with an image; the fail flash is left out");
    }
}

void DeadController::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& entering = other.sceneObject();
    if (!entering.CompareTag("Enemy")) {
        return;
    }
    auto* enemy = entering.GetComponent<EnemyController>();
    engine::Transform* parent = entering.transform().parent();
    auto* pack = parent ? parent->sceneObject().GetComponent<EnemyPackController>() : nullptr;
    if (!enemy || !pack) {
        combat::Warn("DeadController", sceneObject(),
                     "'" + entering.name() + "', tagged \"Enemy\", entered without " +
                         combat::JoinList({{!enemy, "an EnemyController"},
                                           {!pack, "a parent with an EnemyPackController"}}) +
                         "; it does not fail the level");
        return;
    }
    if (enemy->dead) {
        return;
    }
    // Without this flag the pack's OnFrame would go on detecting the player, and EnemyMove would
    // switch the walk animation back on.
    pack->isGameFail = true;
    pack->StopAllRoutines();
    enemy->agent->isStopped = true;
    enemy->EnemyAnimator->SetBool("move", false);

    if (engine::Image* panel = RedPanel.get()) {
        // The completion runs a second later, when the image may be gone, so it captures a handle
        // and looks the image up again.
        engine::ObjectHandle<engine::Image> handle(*panel);
        engine::Tweens::Property(*panel, engine::UiProperties::kGraphicColor, kOpaqueRed, kFlashInSeconds)
            ->OnComplete([handle] {
                if (engine::Image* image = handle.get()) {
                    engine::Tweens::Property(*image, engine::UiProperties::kGraphicColor, kClearRed,
                                             kFlashOutSeconds);
                }
            });
    }
    Invoke("LateShowDeadPanel", kFailDelay);
}

void DeadController::LateShowDeadPanel() {
    gameEvent->Invoke();
}

}  // namespace bulwark::combat
