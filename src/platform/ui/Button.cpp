/*
 * Runs a button's clicks and its held tint. Clicks and new presses both pass through
 * IsInteractable, which combines the button's own flag with its interface group.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InterfaceGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && InterfaceGroup::At(sceneObject()).interactable;
}

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    onClick.Invoke();
    // A copy, so that a listener that adds or removes listeners does not disturb this click.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        if (listener) {
            listener();
        }
    }
}

Graphic* Button::tintTarget() const {
    if (Graphic* g = targetGraphic.get()) {
        return g;
    }
    return sceneObject().GetComponent<Graphic>();
}

void Button::SetPressed(bool pressed) {
    // Only a press is refused while locked. A release must still pass, or a button locked while
    // held would keep its pressed tint.
    if (pressed == pressed_ || (pressed && !IsInteractable())) {
        return;
    }
    pressed_ = pressed;
    if (Graphic* g = tintTarget()) {
        g->SetStateTint(pressed ? pressedTint : Color::White());
    }
}

}  // namespace engine
