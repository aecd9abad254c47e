#pragma once
// A filled interface rectangle: a plain colour, a rounded rectangle, or a
// sprite tinted by the colour. Panels, buttons and the hint hand are images.

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

/// Numbers are the authored values.
enum class ImageShape : int {
    Rectangle = 0,         ///< square corners
    RoundedRectangle = 1,  ///< corners rounded by cornerRadius
};

class Image : public Graphic {
public:
    /// The picture, stretched over the rectangle and tinted by `color`; none fills the shape with `color`.
    Ref<Sprite> sprite;
    /// The outline of the image (a sprite is clipped to it too).
    ImageShape shape = ImageShape::Rectangle;
    /// Corner radius in canvas units (>= 0), limited to half the shorter side.
    float cornerRadius = 24.0f;

    void Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) override;
};

}  // namespace engine
