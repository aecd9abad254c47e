#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/ui/FontData.h"
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include "platform/ui/GlyphOutline.h"

namespace engine {

GlyphAtlas::GlyphAtlas(const Font& font, int pixelSize, int dilation)
    : font_(font), pixelSize_(pixelSize), dilation_(dilation) {}

void GlyphAtlas::Place(int w, int h, int& outPage, int& outX, int& outY) {
    // The one-pixel gap must fit too: a box 100 wide still fits at x 411 (411 + 100 + 1 = 512),
    // but at 412 it starts a new shelf.
    if (!pages_.empty() && shelfX_ + w + 1 > kPageSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + h + 1 > kPageSize) {
        // A new page rather than a larger one: placed glyphs keep their texture coordinates. A page holds
        // the largest outlined glyph.
        pages_.push_back(std::make_unique<Texture2D>(
            kPageSize, kPageSize, std::vector<uint8_t>(static_cast<size_t>(kPageSize) * kPageSize, 0),
            TextureFormat::Coverage8));
        shelfX_ = 1;
        shelfY_ = 1;
        shelfHeight_ = 0;
    }
    outPage = static_cast<int>(pages_.size()) - 1;
    outX = shelfX_;
    outY = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
}

const Glyph& GlyphAtlas::Get(uint32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) {
        return it->second;
    }
    FT_Face face = font_.impl_->face;
    const float scale = font_.impl_->Scale(static_cast<float>(pixelSize_));
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);  // 0, the missing-glyph box, when absent
    Glyph g;
    FT_Fixed advance = 0;  // font units
    if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0) {
        g.advance = static_cast<float>(advance) * scale;
    }
    // Unhinted outlines, rasterised with anti-aliasing; the bitmap box is the outline's box in whole pixels.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_)) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return glyphs_.emplace(codepoint, g).first->second;  // drawn as nothing
    }
    // A glyph more than four ems across (or too large for a page) is not drawn: a font's outlines may reach
    // far beyond its em square, and each pixel of the box costs rasterising and outlining.
    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    const int pad = dilation_ + 1;
    const long largest = std::min(kPageSize - 2 - 2 * pad, 4 * pixelSize_ + 2);
    if ((box.xMax - box.xMin) / 64 + 2 > largest || (box.yMax - box.yMin) / 64 + 2 > largest ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return glyphs_.emplace(codepoint, g).first->second;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    if (w > 0 && h > 0 && w <= largest && h <= largest && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // Bitmap rows run top to bottom; its top is bitmap_top pixels above the baseline.
        const int ix0 = face->glyph->bitmap_left;
        const int iy0 = -face->glyph->bitmap_top;  // y down from the baseline
        const int ix1 = ix0 + w;
        const int iy1 = iy0 + h;
        const int bw = w + 2 * pad;
        const int bh = h + 2 * pad;
        std::vector<unsigned char> coverage(static_cast<size_t>(bw) * bh, 0);
        const int pitch = bitmap.pitch;
        for (int row = 0; row < h; ++row) {
            const unsigned char* source = pitch >= 0
                                              ? bitmap.buffer + static_cast<ptrdiff_t>(row) * pitch
                                              : bitmap.buffer + static_cast<ptrdiff_t>(h - 1 - row) * -pitch;
            std::memcpy(&coverage[static_cast<size_t>(row + pad) * bw + pad], source, static_cast<size_t>(w));
        }
        DilateCoverage(coverage, bw, bh, dilation_);
        Place(bw, bh, g.page, g.atlasX, g.atlasY);
        // Both run top to bottom: the box's top row is texture row kPageSize - atlasY - bh.
        std::vector<uint8_t>& page = pages_[g.page]->EditPixels();
        const int top = kPageSize - g.atlasY - bh;
        for (int row = 0; row < bh; ++row) {
            std::memcpy(&page[static_cast<size_t>(top + row) * kPageSize + g.atlasX],
                        &coverage[static_cast<size_t>(row) * bw], static_cast<size_t>(bw));
        }
        g.x0 = ix0 - pad;
        g.x1 = ix1 + pad;
        g.y0 = -iy1 - pad;
        g.y1 = -iy0 + pad;
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

}  // namespace engine
