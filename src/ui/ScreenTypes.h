#pragma once

namespace bulwark::ui {

/// Registers the screen framework's types (BaseUI and its hooks, UIManager, UIUtils, UIState) with the
/// content registry.
void RegisterScreenTypes();

}  // namespace bulwark::ui
