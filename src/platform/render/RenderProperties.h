#pragma once
// The drawing layer's animatable properties (see platform/core/AnimatableProperties.h), by the names that
// tweens and the animator use.

#include <string_view>

namespace engine::RenderProperties {

/// Colour of a renderer's own material instance (slot 0); renderers sharing the material keep theirs.
inline constexpr std::string_view kRendererColor = "Renderer.color";

/// Registers the accessors above. RegisterRenderTypes calls it; safe to call more than once.
void Register();

}  // namespace engine::RenderProperties
