#pragma once
// A TrueType font (stb_truetype) with glyph atlases: CPU bitmaps into which
// glyphs are rasterised on first use, one atlas per pixel size and outline
// thickness. Text layout places glyphs for a rectangle and an alignment.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/TextLabel.h"

namespace engine {

/// One glyph in an atlas. Box offsets are pixels from the pen position on the baseline, y up.
struct Glyph {
    float advance = 0.0f;        ///< pen advance in pixels
    int x0 = 0, y0 = 0;          ///< bottom-left of the bitmap box
    int x1 = 0, y1 = 0;          ///< top-right of the bitmap box
    int page = 0;                ///< which atlas page holds the bitmap box
    int atlasX = 0, atlasY = 0;  ///< bottom-left of the box in its page, in pixels

    bool visible() const { return x1 > x0 && y1 > y0; }
};

/// The glyphs of one font at one pixel size, rasterised on first use into fixed-size pages; a full page
/// is followed by a new one, so placed glyphs never move.
class GlyphAtlas {
public:
    const Glyph& Get(uint32_t codepoint);
    /// A page's pixels as rasterised (rows bottom to top).
    const UiBitmap& page(int index) const { return pages_[index]->bitmap; }
    /// A page as a texture for drawing, brought up to date with the page's glyphs.
    const Texture2D& PageTexture(int index);
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    friend class Font;
    GlyphAtlas(const class Font& font, int pixelSize, int dilation);
    void Place(int w, int h, int& outPage, int& outX, int& outY);

    const class Font& font_;
    int pixelSize_;
    int dilation_;
    struct Page {
        UiBitmap bitmap;
        std::unique_ptr<Texture2D> texture;
        uint64_t uploaded = 0;  // the bitmap version the texture holds
    };
    std::vector<std::unique_ptr<Page>> pages_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
};

class Font {
public:
    /// Reads a TrueType file. Throws std::runtime_error naming the file when it cannot be used.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The bundled font (fonts/DejaVuSans.ttf under the current world's content root), read on first use and
    /// kept for the whole process.
    static Font& Default();

    /// The atlas for an em size of `pixelSize` pixels (>= 1), glyphs grown by `outline` pixels (>= 0).
    GlyphAtlas& Atlas(int pixelSize, int outline = 0);

    /// Distances in pixels for an em size of `pixelSize` pixels.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;  ///< negative: below the baseline
    float LineHeight(float pixelSize) const;
    float Kerning(uint32_t a, uint32_t b, float pixelSize) const;
    const std::string& path() const { return path_; }

private:
    friend class GlyphAtlas;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::map<std::pair<int, int>, std::unique_ptr<GlyphAtlas>> atlases_;
};

/// A piece of text of one colour.
struct TextRun {
    std::string text;  ///< UTF-8
    Color color = Color::White();
};

/// Splits "<color=#RRGGBB>..</color>" (or #RRGGBBAA) spans out of rich text; the base colour is used outside
/// spans, spans nest, and anything that is not a well-formed tag is kept as text.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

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
