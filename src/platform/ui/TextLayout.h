#pragma once
// Laying text out: runs of coloured text placed glyph by glyph in a rectangle
// (line breaks, wrapping at spaces, alignment), and the quads that draw them,
// with an optional outline pass under the fill.

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLabel.h"

namespace engine {

/// One placed glyph: its pen position on the baseline (whole view pixels), its box and its colour.
struct PlacedGlyph {
    uint32_t codepoint = 0;
    Vector2 origin;
    Rect pixels;  ///< the glyph's bitmap box without outline, view pixels
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  ///< visible glyphs only (no spaces)
    std::vector<Rect> lines;          ///< each line's extent: pen start to end, descent to ascent
    int pixelSize = 0;
};

/// Lays `runs` out in `box` (view pixels) at an em size of `pixelSize` pixels: lines break at '\n' and,
/// when `wrap`, at spaces before a line outgrows the box's width; the block is aligned as asked.
TextLayout LayoutText(Font& font, const std::vector<TextRun>& runs, float pixelSize, const Rect& box,
                      TextAlignment alignment, bool wrap = true);

/// Appends the quads of a layout: an outline pass (when `outlinePixels` > 0) in `outlineColor`, then the
/// fill.
void AppendText(UiDrawList& out, Font& font, const TextLayout& layout, float alphaScale,
                int outlinePixels = 0, Color outlineColor = Color::Black());

}  // namespace engine
