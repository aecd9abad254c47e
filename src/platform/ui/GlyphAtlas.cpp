/*
 * Rasterises glyphs on demand and packs them into coverage pages. Get returns a cached glyph, or
 * draws it into a padded scratch bitmap, dilates that, asks Place for a spot and copies the rows
 * in. Place fills shelves from left to right and opens a page when the next shelf does not fit, so
 * only the last page receives new glyphs.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/FontData.h"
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
    const stbtt_fontinfo* info = &font_.impl_->info;
    const float scale = font_.impl_->Scale(static_cast<float>(pixelSize_));
    const int cp = static_cast<int>(codepoint);
    Glyph g;
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(info, cp, &advance, &bearing);
    g.advance = advance * scale;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetCodepointBitmapBox(info, cp, scale, scale, &ix0, &iy0, &ix1, &iy1);
    const int w = ix1 - ix0;
    const int h = iy1 - iy0;
    if (w > 0 && h > 0) {
        // The brush reaches dilation_ pixels, and the extra one keeps an empty border: dilation 2
        // pads by 3, so a glyph 10 wide takes 16.
        const int pad = dilation_ + 1;
        const int bw = w + 2 * pad;
        const int bh = h + 2 * pad;
        // stb rows run top to bottom, y down from the baseline.
        std::vector<unsigned char> coverage(static_cast<size_t>(bw) * bh, 0);
        stbtt_MakeCodepointBitmap(info, coverage.data() + pad * bw + pad, w, h, bw, scale, scale, cp);
        DilateCoverage(coverage, bw, bh, dilation_);
        Place(bw, bh, g.page, g.atlasX, g.atlasY);
        // Both run top to bottom: stb's row 0 is the box's top, at texture row kPageSize - atlasY - bh.
        std::vector<uint8_t>& page = pages_[g.page]->EditPixels();
        const int top = kPageSize - g.atlasY - bh;
        for (int row = 0; row < bh; ++row) {
            std::memcpy(&page[static_cast<size_t>(top + row) * kPageSize + g.atlasX],
                        &coverage[static_cast<size_t>(row) * bw], static_cast<size_t>(bw));
        }
        g.x0 = ix0 - pad;
        g.x1 = ix1 + pad;
        // The y axis flips, so the edges swap: iy0 = -10 and iy1 = 2 with pad 1 give y0 = -3 and
        // y1 = 11.
        g.y0 = -iy1 - pad;
        g.y1 = -iy0 + pad;
    }
    // Glyphs without a bitmap are cached too, with just their advance. The returned reference
    // survives later inserts, because unordered_map does not move its elements.
    return glyphs_.emplace(codepoint, g).first->second;
}

}  // namespace engine
