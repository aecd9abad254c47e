#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextLayout.h"

namespace engine {

void TextLabel::Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) {
    if (text.empty() || color.a <= 0) {
        return;
    }
    Font& font = Font::Default();
    TextLayout layout = LayoutText(font, {{text, color}}, fontSize * scaleFactor, pixels, alignment);
    AppendText(out, font, layout, 1.0f);
}

void RichTextLabel::Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    if (text.empty() || a <= 0) {
        return;
    }
    Font& font = Font::Default();
    TextLayout layout =
        LayoutText(font, ParseRichText(text, color), fontSize * scaleFactor, pixels, alignment);
    const int outlinePixels =
        outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * scaleFactor))) : 0;
    AppendText(out, font, layout, a, outlinePixels, outlineColor);
}

}  // namespace engine
