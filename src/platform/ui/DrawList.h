#pragma once
// What the interface layer draws each frame: tinted, optionally textured and
// rounded quads in view pixels (origin bottom-left, y up), back to front. The
// UiSystem records them into the drawing layer's 2D batch.

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"

namespace engine {

struct UiQuad {
    Rect pixels;                         ///< where, in view pixels
    Rect uv{0, 0, 1, 1};                 ///< texture coordinates, (0,0) the texture's bottom-left
    const Texture2D* texture = nullptr;  ///< nullptr draws a plain colour
    Color color = Color::White();        ///< multiplies the texture (alpha included)
    float cornerRadius = 0.0f;           ///< rounded corners, view pixels (0 = square)
};

using UiDrawList = std::vector<UiQuad>;

}  // namespace engine
