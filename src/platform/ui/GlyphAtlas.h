#pragma once
// Glyph atlases: a font's glyphs rasterised on first use into pages of one
// coverage byte a pixel, one atlas per pixel size and outline thickness. Each
// page is a texture the drawing layer uploads whenever glyphs were added.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/DrawList.h"

namespace engine {

class Font;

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
    /// Page edge in pixels: every page is kPageSize x kPageSize.
    static constexpr int kPageSize = 512;

    const Glyph& Get(uint32_t codepoint);
    /// A page as a texture for drawing: one coverage byte a pixel, rows from the top down, so atlas row y
    /// (from the bottom) is texture row kPageSize - 1 - y.
    const Texture2D& PageTexture(int index) const { return *pages_[index]; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// Bytes of pixels held by the pages.
    size_t pageBytes() const { return pages_.size() * static_cast<size_t>(kPageSize) * kPageSize; }

private:
    friend class Font;
    /// Glyphs of `font` at an em size of `pixelSize` pixels, grown by `dilation` pixels for outlines.
    GlyphAtlas(const Font& font, int pixelSize, int dilation);
    void Place(int w, int h, int& outPage, int& outX, int& outY);

    const Font& font_;
    int pixelSize_;
    int dilation_;
    std::vector<std::unique_ptr<Texture2D>> pages_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
};

}  // namespace engine
