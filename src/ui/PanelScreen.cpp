#include "ui/PanelScreen.h"

#include "platform/core/SceneObject.h"

void PanelScreen::OnEnable() {
    if (CurrentState() != UIState::Showing) {
        Show();
    }
}

void PanelScreen::OnShowing() {
    SetInteractable(true);
}

void PanelScreen::OnHiding() {
    SetInteractable(false);
}

void PanelScreen::SetInteractable(bool value) {
    if (engine::InterfaceGroup* group = _group.get()) {
        group->interactable = value;
    }
}
