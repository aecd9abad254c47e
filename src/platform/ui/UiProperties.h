#pragma once
// The interface layer's animatable properties (see platform/core/AnimatableProperties.h), by the names that
// tweens and the animator use.

#include <string_view>

namespace engine::UiProperties {

/// Colour of an image, label or any other graphic (Color).
inline constexpr std::string_view kGraphicColor = "Graphic.color";
/// Alpha (0..1) of a graphic's colour, the rest of the colour left alone (float).
inline constexpr std::string_view kGraphicAlpha = "Graphic.alpha";
/// The separate alpha (0..1) of a rich label (float).
inline constexpr std::string_view kRichTextAlpha = "RichTextLabel.alpha";
/// Alpha (0..1) of an interface group, multiplied into everything under it (float).
inline constexpr std::string_view kGroupAlpha = "InterfaceGroup.alpha";
/// A layout rectangle's anchored position, canvas units (Vector2).
inline constexpr std::string_view kAnchoredPosition = "RectTransform.anchoredPosition";
/// A layout rectangle's size delta, canvas units (Vector2).
inline constexpr std::string_view kSizeDelta = "RectTransform.sizeDelta";

/// Registers the accessors above. RegisterUiTypes calls it; safe to call more than once.
void Register();

}  // namespace engine::UiProperties
