/*
 * Turns each label's fields into a text request measured in view pixels and passes it to the
 * label's own cache, which decides whether the text must be laid out again. Labels with nothing to
 * show return before touching the cache.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TextLabel::Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) {
    if (text.empty() || color.a <= 0) {
        return;
    }
    TextRequest request;
    request.text = text;
    request.pixelSize = fontSize * scaleFactor;
    request.box = pixels;
    request.alignment = alignment;
    request.color = color;
    cache_.Append(out, Font::Default(), request);
}

void RichTextLabel::Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) {
    // Only this separate alpha can skip the label. A transparent base colour cannot, since colour
    // spans and the outline may still be visible.
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    if (text.empty() || a <= 0) {
        return;
    }
    TextRequest request;
    request.text = text;
    request.rich = true;
    request.pixelSize = fontSize * scaleFactor;
    request.box = pixels;
    request.alignment = alignment;
    // An enabled outline is at least one pixel: width 4 at scale 0.1 rounds to 0 and is raised to
    // 1.
    request.outlinePixels =
        outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * scaleFactor))) : 0;
    request.color = color;
    request.alpha = a;
    request.outlineColor = outlineColor;
    cache_.Append(out, Font::Default(), request);
}

}  // namespace engine
