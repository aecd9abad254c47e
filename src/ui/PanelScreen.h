#pragma once
// A screen that sits on its own panel, for panels that other components switch
// on directly (the menu and the outcome panels are activated by the level
// flow): whenever the panel becomes active other than by the screen's own Show,
// the screen plays its show from the start, so every way of opening the panel
// animates it in, and a show cut short by switching the panel off starts over.
// While it hides, its buttons take no presses, so a second tap on a closing
// panel cannot repeat what the first one did. Its hide clip ends in SetHidden.

#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/InterfaceGroup.h"
#include "ui/BaseUI.h"

namespace bulwark::ui {

class PanelScreen : public BaseUI {
public:
    /// Optional: the panel's group, made non-interactable while the screen hides and interactable again
    /// when it shows.
    engine::Ref<engine::InterfaceGroup> _group;

protected:
    /// Starts the show from its start, unless the show itself is activating the panel.
    void OnEnable() override;
    void OnShowing() override;
    void OnHiding() override;

private:
    void SetInteractable(bool value);
};

}  // namespace bulwark::ui
