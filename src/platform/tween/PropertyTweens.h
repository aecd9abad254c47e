#pragma once
// Tweens of component properties by name: a renderer's material colour, a
// graphic's colour or alpha, a layout rectangle's anchored position (with
// punch and shake) and size, whatever a layer registers in
// platform/core/AnimatableProperties.h. The owning layers give the names
// (RenderProperties.h, UiProperties.h); this engine never sees their types.
// Each tween targets the component: it ends quietly when the component is
// destroyed, and Tweens::Kill(component) finds it.
//
//   Tweens::Property(image, UiProperties::kGraphicColor, Color::Red(), 0.5f);

#include <memory>
#include <string_view>

#include "platform/core/AnimatableProperties.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/tween/MotionTweens.h"
#include "platform/tween/ValueTween.h"

namespace engine::Tweens {

/// The property named `property` of `target` to `to` over `seconds`, for T = float, Vector2 or Color.
/// Throws std::invalid_argument when no such property of that value type is registered, or when `target`
/// is not of the component type that owns it.
template <class T>
std::shared_ptr<ValueTween<T>> Property(Component& target, std::string_view property, T to, float seconds);

extern template std::shared_ptr<ValueTween<float>> Property(Component&, std::string_view, float, float);
extern template std::shared_ptr<ValueTween<Vector2>> Property(Component&, std::string_view, Vector2, float);
extern template std::shared_ptr<ValueTween<Color>> Property(Component&, std::string_view, Color, float);

/// Punch of a Vector2 property (an anchored position) by `punch`.
std::shared_ptr<VibrateTween> PunchProperty(Component& target, std::string_view property, Vector2 punch,
                                            float seconds, int vibrato = 10, float elasticity = 1.0f,
                                            bool snapping = false);
/// Shake of a Vector2 property (an anchored position) with `strength` per axis.
std::shared_ptr<VibrateTween> ShakeProperty(Component& target, std::string_view property, float seconds,
                                            Vector2 strength, int vibrato = 10, float randomness = 90.0f,
                                            bool snapping = false, bool fadeOut = true);

}  // namespace engine::Tweens
