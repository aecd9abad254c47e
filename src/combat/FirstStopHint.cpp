/*
 * Waits for one moment to show the hint, then only watches for a panel that should hide it. The
 * checks run from cheap to costly, so packs are searched only once the level and the player's stop
 * have been confirmed.
 */
#include "combat/FirstStopHint.h"

#include "combat/EnemyPackController.h"
#include "combat/PlayerController.h"

namespace bulwark::combat {

void FirstStopHint::OnFrame() {
    if (shown_ && hint && hint->activeSelf()) {
        for (const auto& panel : hiddenBy) {
            if (panel && panel->activeInHierarchy()) {
                hint->SetActive(false);
            }
        }
    }
    if (shown_ || !hint || !gameCam) {
        return;
    }
    // Without a label the level is not checked at all.
    if (levelLabel && levelLabel->text != levelText) {
        return;
    }
    engine::SceneObject* followed = gameCam->follow.get();
    auto* player = followed ? followed->GetComponentInParent<PlayerController>() : nullptr;
    if (!player || !player->touch) {
        return;
    }
    // A pack of the player's own level.
    const engine::Transform& level = player->transform().root();
    world().FindAll(packs_);
    for (const EnemyPackController* pack : packs_) {
        // A pack counts once it has detected the player and still has members.
        if (&pack->transform().root() == &level && pack->target && !pack->enemies.empty()) {
            shown_ = true;
            hint->SetActive(true);
            return;
        }
    }
}

}  // namespace bulwark::combat
