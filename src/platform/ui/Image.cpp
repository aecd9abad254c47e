/*
 * Turns an image's fields into a single quad filling the given pixel rectangle, and adds nothing
 * when that rectangle is empty or the colour is fully transparent.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) {
    if (pixels.width <= 0 || pixels.height <= 0 || color.a <= 0) {
        return;
    }
    // The radius is scaled to pixels before it is capped: 24 units at scale 2 make 48, but a 200
    // by 60 pixel image gets 30.
    const float radius =
        shape == ImageShape::RoundedRectangle
            ? std::min({cornerRadius * scaleFactor, pixels.width * 0.5f, pixels.height * 0.5f})
            : 0.0f;
    const Sprite* s = sprite.get();
    out.push_back({pixels, {0, 0, 1, 1}, s ? s->texture() : nullptr, color, std::max(0.0f, radius)});
}

}  // namespace engine
