#include "ui/PanelScreen.h"

#include "platform/core/SceneObject.h"

namespace bulwark::ui {

// Any opening but Show's own plays the show from its start: a show cut short by switching the panel off
// would otherwise go on from where it stopped.
void PanelScreen::OnEnable() {
    if (!ShowIsOpeningPanel()) {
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

}  // namespace bulwark::ui
