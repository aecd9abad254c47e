/*
 * Moves an amount between 0 and 1 at a steady rate, toward 1 while the followed player's touch is
 * set, and blends the camera offset by its eased value.
 */
#include "combat/StopPushIn.h"

#include <algorithm>

#include "combat/PlayerController.h"
#include "platform/core/World.h"
#include "platform/render/VirtualCamera.h"

namespace bulwark::combat {

void StopPushIn::OnLateFrame() {
    auto* camera = GetComponent<engine::VirtualCamera>();
    if (!camera) {
        return;
    }
    engine::SceneObject* followed = camera->follow.get();
    auto* player = followed ? followed->GetComponentInParent<PlayerController>() : nullptr;
    const float goal = player && player->touch ? 1.0f : 0.0f;
    // The floor of 0.01 keeps the division away from zero.
    const float step = world().deltaTime() / std::max(seconds, 0.01f);
    amount_ = goal > amount_ ? std::min(goal, amount_ + step) : std::max(goal, amount_ - step);
    // Smoothstep, flat at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5.
    const float s = amount_ * amount_ * (3.0f - 2.0f * amount_);
    camera->followOffset = walkOffset + (stopOffset - walkOffset) * s;
}

}  // namespace bulwark::combat
