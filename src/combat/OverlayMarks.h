#pragma once
// What the flat marks drawn over the scene (the aim ring, the ring of the enemy that crossed) share: their
// sizes are pixels of a 960-pixel-high view, scaled to the camera's so that they keep their share of the
// screen, and a ring has a darker, wider band under it so that it reads on any floor.

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"

namespace bulwark::combat {

/// The camera's pixels to one pixel of a 960-pixel-high view.
inline float OverlayScale(const engine::Camera& camera) {
    constexpr float kReferenceHeight = 960.0f;
    return static_cast<float>(camera.pixelHeight()) / kReferenceHeight;
}

/// A ring of `width` over a band of `shade`, `shadeWidth` wide, both centred on `radius` (pixels).
inline void DrawShadedRing(engine::Batch2D& batch, engine::Vector2 centre, float radius, float width,
                           engine::Color color, float shadeWidth, engine::Color shade) {
    constexpr int kSegments = 40;
    batch.DrawRing(centre, radius, shadeWidth, kSegments, shade);
    batch.DrawRing(centre, radius, width, kSegments, color);
}

}  // namespace bulwark::combat
