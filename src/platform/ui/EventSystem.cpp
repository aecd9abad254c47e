#include "platform/ui/EventSystem.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
uint64_t eventSystemsMade = 0;
}  // namespace

EventSystem::EventSystem() : creationOrder_(++eventSystemsMade) {}

EventSystem* EventSystem::current() {
    World* w = World::CurrentOrNull();
    UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
    return ui ? ui->CurrentEventSystem() : nullptr;
}

void EventSystem::OnCreate() {
    // The interface system does the routing; an event system alone must bring it into its world.
    world().GetSystem<UiSystem>().RegisterEventSystem(*this, creationOrder_);
}

Button* EventSystem::ButtonAt(Vector2 pixel) const {
    Graphic* hit = world().GetSystem<UiSystem>().Raycast(pixel);
    if (!hit) {
        return nullptr;
    }
    // The press belongs to the nearest button at or above the graphic that was hit.
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        if (Button* b = t->sceneObject().GetComponent<Button>()) {
            return b->isActiveAndEnabled() && b->IsInteractable() ? b : nullptr;
        }
    }
    return nullptr;
}

bool EventSystem::IsOverInterface(Vector2 pixel) const {
    return world().GetSystem<UiSystem>().Raycast(pixel) != nullptr;
}

void EventSystem::Process() {
    const Vector2 pointer = Input::pointerPosition();
    if (Input::GetPointerDown()) {
        Button* button = ButtonAt(pointer);
        SetSelectedObject(button ? &button->sceneObject() : nullptr);
        if (Button* old = pressedButton_.get()) {
            old->SetPressed(false);
        }
        pressedButton_ = button;
        if (button) {
            button->SetPressed(true);
        }
    }
    if (Input::GetPointerUp()) {
        Button* pressed = pressedButton_.get();
        pressedButton_.Reset();
        if (pressed) {
            // A button deactivated or disabled while held has dropped its press, and a release the
            // system made (focus lost) is no lift of the finger: no click.
            const bool stillPressed = pressed->pressed();
            pressed->SetPressed(false);
            if (stillPressed && !Input::GetPointerCancelled() && ButtonAt(pointer) == pressed) {
                pressed->Click();
            }
        }
    }
}

void EventSystem::OnDisable() {
    if (Button* b = pressedButton_.get()) {
        b->SetPressed(false);
    }
    pressedButton_.Reset();
}

}  // namespace engine
