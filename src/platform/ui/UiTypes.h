#pragma once
// Registers the interface layer's authored types with the content registry.

namespace engine {

/// Canvas, RectTransform, Image, TextLabel, RichTextLabel, Button, InterfaceGroup, EventSystem, the Sprite
/// asset and the ImageShape and TextAlignment enums. Safe to call more than once.
void RegisterUiTypes();

}  // namespace engine
