#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace engine {

void ClickCallbacks::Invoke() const {
    // A copy, so that a call that adds or clears calls does not disturb this run.
    const auto calls = calls_;
    for (const auto& call : calls) {
        if (call) {
            call();
        }
    }
}

void Button::Click() {
    if (interactable && isActiveAndEnabled()) {
        onClick.Invoke();
    }
}

Graphic* Button::tintTarget() const {
    if (Graphic* g = targetGraphic.get()) {
        return g;
    }
    return sceneObject().GetComponent<Graphic>();
}

void Button::SetPressed(bool pressed) {
    if (pressed == pressed_ || (pressed && !interactable)) {
        return;
    }
    pressed_ = pressed;
    Graphic* g = tintTarget();
    if (!g) {
        return;
    }
    if (pressed) {
        colorBeforePress_ = g->color;
        g->color = {g->color.r * pressedTint.r, g->color.g * pressedTint.g, g->color.b * pressedTint.b,
                    g->color.a * pressedTint.a};
    } else {
        g->color = colorBeforePress_;
    }
}

}  // namespace engine
