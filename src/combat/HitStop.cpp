#include "combat/HitStop.h"

#include <algorithm>

#include "platform/core/World.h"

namespace bulwark::combat {

void HitStop::Request(float seconds, float scale) {
    if (HitStop* stop = engine::World::Current().FindFirst<HitStop>()) {
        stop->Begin(seconds, scale);
    }
}

void HitStop::Begin(float seconds, float scale) {
    if (!isActiveAndEnabled() || seconds <= 0.0f) {
        return;
    }
    engine::World& w = world();
    scale = std::clamp(scale, 0.0f, 1.0f);
    if (!active_) {
        if (w.timeScale() == 0.0f) {
            return;  // paused: nothing to slow
        }
        restoreTo_ = w.timeScale();
        scale_ = scale;
        active_ = true;
        endsAt_ = w.unscaledTime() + seconds;
    } else {
        scale_ = std::min(scale_, scale);
        endsAt_ = std::max(endsAt_, w.unscaledTime() + seconds);
    }
    w.SetTimeScale(scale_);
}

void HitStop::OnFrame() {
    if (!active_ || world().unscaledTime() < endsAt_) {
        return;
    }
    const float now = world().timeScale();
    if (now == scale_) {
        End();
    } else if (now != 0.0f) {
        active_ = false;  // someone else set a scale of their own: theirs stands
    }
    // At 0 a pause is on; a pause that ends gives back the scale it found, ours, and we end then.
}

void HitStop::OnDisable() {
    if (active_) {
        End();
    }
}

void HitStop::End() {
    active_ = false;
    if (world().timeScale() == scale_) {
        world().SetTimeScale(restoreTo_);
    }
}

}  // namespace bulwark::combat
