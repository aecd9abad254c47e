#pragma once
// What the interface layer hands to the drawing layer each frame: textured,
// tinted quads in view pixels (origin bottom-left, y up), back to front.
// Bitmaps are CPU-side RGBA images; the drawing layer uploads each one once
// per version and keeps its own texture for it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/ui/Rect.h"

namespace engine {

/// An RGBA8 image, rows bottom to top (row 0 is the bottom row), non-premultiplied.
struct UiBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes
    /// Grows whenever the pixels change, so the drawing layer knows to upload again.
    uint64_t version = 1;

    uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

struct UiQuad {
    Rect pixels;                             ///< where, in view pixels
    Rect uv{0, 0, 1, 1};                     ///< texture coordinates, (0,0) the bitmap's bottom-left
    std::shared_ptr<const UiBitmap> bitmap;  ///< nullptr draws a plain colour
    Color color = Color::White();            ///< multiplies the bitmap (alpha included)
};

using UiDrawList = std::vector<UiQuad>;

}  // namespace engine
