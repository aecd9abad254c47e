/*
 * Watches each pack's nextShotAt and starts one warning per shot. A record of pack and due time in
 * told_ keeps the frames that follow from repeating the trigger and restarting the glow.
 */
#include "combat/EnemyTell.h"

#include <algorithm>

#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/Flash.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace bulwark::combat {

void EnemyTell::OnFrame() {
    const double now = world().time();
    std::erase_if(told_, [&](const Told& t) { return !t.pack || t.shotAt < now; });
    world().FindAll(packs_);
    for (EnemyPackController* pack : packs_) {
        // A due time of -1 means no wait is running. With tellSeconds 0.3, a shot due at 10.0 is
        // told from 9.7 on; a wait of only 0.25 is told as soon as it is seen.
        if (pack->isGameFail || pack->nextShotAt < 0.0 || pack->nextShotAt - now > tellSeconds) {
            continue;
        }
        const engine::Ref<engine::SceneObject> ref(&pack->sceneObject());
        const bool already = std::any_of(told_.begin(), told_.end(), [&](const Told& t) {
            // Exact comparison works because shotAt is a plain copy of nextShotAt.
            return t.pack == ref && t.shotAt == pack->nextShotAt;
        });
        if (already) {
            continue;
        }
        told_.push_back({ref, pack->nextShotAt});
        for (const auto& member : pack->enemies) {
            auto* enemy = member ? member->GetComponent<EnemyController>() : nullptr;
            if (!enemy || enemy->dead) {
                continue;
            }
            if (enemy->EnemyAnimator) {
                enemy->EnemyAnimator->SetTrigger("aim");
            }
            Flash::On(*member, glow, tellSeconds);
        }
    }
}

}  // namespace bulwark::combat
