#pragma once
// Tweens of drawing and interface components: a renderer's own material
// colour, image colour, label alpha, and a layout rectangle's anchored
// position (with punch and shake) and size. Each targets the component: it
// ends quietly when the component is destroyed, and Tweens::Kill(component)
// finds it.

#include <memory>

#include "platform/render/Renderer.h"
#include "platform/tween/MotionTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace engine::Tweens {

/// Colour of the renderer's own material instance (slot 0); renderers sharing the material keep theirs.
std::shared_ptr<ValueTween<engine::Color>> Color(Renderer& renderer, engine::Color to, float seconds);
/// Colour of an image or any other graphic.
std::shared_ptr<ValueTween<engine::Color>> Color(Graphic& graphic, engine::Color to, float seconds);
/// Alpha (0..1) of a plain label's colour.
std::shared_ptr<ValueTween<float>> Fade(TextLabel& label, float to, float seconds);
/// Alpha (0..1) of a rich label.
std::shared_ptr<ValueTween<float>> Fade(RichTextLabel& label, float to, float seconds);

/// Anchored position (canvas units) to `to`; `snapping` rounds to whole units.
std::shared_ptr<ValueTween<Vector2>> AnchorPos(RectTransform& rect, Vector2 to, float seconds,
                                               bool snapping = false);
/// Size delta (canvas units) to `to`.
std::shared_ptr<ValueTween<Vector2>> SizeDelta(RectTransform& rect, Vector2 to, float seconds,
                                               bool snapping = false);
/// Punch of the anchored position by `punch`.
std::shared_ptr<VibrateTween> PunchAnchorPos(RectTransform& rect, Vector2 punch, float seconds,
                                             int vibrato = 10, float elasticity = 1.0f,
                                             bool snapping = false);
/// Shake of the anchored position with `strength` per axis, in the rectangle's plane.
std::shared_ptr<VibrateTween> ShakeAnchorPos(RectTransform& rect, float seconds, Vector2 strength,
                                             int vibrato = 10, float randomness = 90.0f,
                                             bool snapping = false, bool fadeOut = true);

}  // namespace engine::Tweens
