#pragma once
// The helpers of Extension that reach the drawing and interface layers:
// per-renderer property overrides, the particle start colour, and chip counts
// shown on labels (with a counting animation). Kept apart from
// foundation/Extension.h so that code without drawing links none of it.

#include <cstdint>
#include <string_view>

#include "foundation/Extension.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {
class Renderer;
class TextLabel;
class RichTextLabel;
struct ParticleMain;
}  // namespace engine

namespace bulwark::foundation {

namespace Extension {

// ---- Rendering: per-renderer overrides; the shared material and other overrides stay as they are ----
void SetColor(engine::Renderer& renderer, std::string_view name, engine::Color color, int materialIndex = 0);
void SetFloat(engine::Renderer& renderer, std::string_view name, float value, int materialIndex = 0);
void SetVector(engine::Renderer& renderer, std::string_view name, engine::Vector4 vector,
               int materialIndex = 0);
/// Sets a particle system's start colour to the single constant `color`.
void SetStartColor(engine::ParticleMain& mainModule, engine::Color color);

// ---- Labels ----
/// Sets the label's text to ChipsText(number).
void FormatChips(engine::TextLabel& label, float number);
void FormatChips(engine::RichTextLabel& label, float number);
/// Counts the label from `startValue` to `endValue` over `duration` seconds with the tween engine's
/// default settings, formatting every update; then calls `callback` once, if given.
void AnimateChips(engine::TextLabel& label, int32_t startValue, int32_t endValue, float duration,
                  Task callback = {});
void AnimateChips(engine::RichTextLabel& label, int32_t startValue, int32_t endValue, float duration,
                  Task callback = {});

}  // namespace Extension

}  // namespace bulwark::foundation
