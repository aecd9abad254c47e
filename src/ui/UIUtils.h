#pragma once
// Interface queries for game code.

#include "platform/core/Component.h"

namespace bulwark::ui {

class UIUtils : public engine::Behaviour {
public:
    /// True while the interface event system has a selected object (the button last pressed); the
    /// pointer's position is not consulted. False without an event system.
    static bool IsPointerOverUIElement();
};

}  // namespace bulwark::ui
