#pragma once
// Laying text out: runs of coloured text placed glyph by glyph in a rectangle
// (line breaks, wrapping at spaces, alignment), and the quads that draw them,
// with an optional outline pass under the fill. Labels keep their quads in a
// TextCache, so that a frame in which no label changed lays nothing out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

namespace engine {

/// Where the text block sits in its rectangle. Numbers are the authored values.
enum class TextAlignment : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

/// One placed glyph: its pen position on the baseline (whole view pixels), its box and its colour.
struct PlacedGlyph {
    uint32_t codepoint = 0;
    Vector2 origin;
    Rect pixels;  ///< the glyph's bitmap box without outline, view pixels
    Color color;
    bool baseColor = true;  ///< from a run in the text's base colour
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

/// Layouts made so far in this process (for tests and benchmarks of the cache).
uint64_t TextLayoutsMade();

/// What a label draws, as it decides its text.
struct TextRequest {
    std::string_view text;
    bool rich = false;    ///< colour spans in the text (see RichText.h)
    float pixelSize = 0;  ///< em size in view pixels
    Rect box;             ///< view pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
    int outlinePixels = 0;
    Color color = Color::White();  ///< the base colour
    float alpha = 1.0f;            ///< multiplies every quad's alpha
    Color outlineColor = Color::Black();
};

/// A label's text quads, kept from frame to frame. The text is laid out again only when something that
/// moves glyphs changes (text, size, rectangle, alignment, outline, or the font's pages were freed);
/// colours and alpha are applied as the quads are appended.
class TextCache {
public:
    void Append(UiDrawList& out, Font& font, const TextRequest& request);

    /// One quad of a layout before its colour is known.
    struct Quad {
        UiQuad quad;  ///< its colour is the glyph's own
        enum class Source : uint8_t { Outline, Base, Own } source = Source::Base;
    };

private:
    std::string text_;
    bool rich_ = false;
    int pixelSize_ = -1;
    Rect box_;
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    int outlinePixels_ = 0;
    const Font* font_ = nullptr;
    uint64_t atlasGeneration_ = 0;
    std::vector<Quad> quads_;
};

}  // namespace engine
