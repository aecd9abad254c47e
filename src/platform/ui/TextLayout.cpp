/*
 * Places text glyph by glyph and turns it into textured quads. LayoutText breaks runs into lines
 * and positions them, BuildQuads looks up each glyph's atlas area, and AppendColoured applies the
 * final colours and alpha. TextCache keeps the quads from the middle step, so a change of colour
 * or fade repeats only the last one. Quads point at atlas textures, which is why the cache also
 * tracks the font's atlas generation.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/Utf8.h"

namespace engine {

namespace {
// Raised once per LayoutText call, so it stands still while caches are reused.
uint64_t layoutsMade = 0;
}  // namespace

uint64_t TextLayoutsMade() {
    return layoutsMade;
}

// Flattens the runs into characters with advances and kerning, breaks them into index ranges, then
// places each range by the alignment. y grows upwards, so later lines have smaller baselines.
TextLayout LayoutText(Font& font, const std::vector<TextRun>& runs, float pixelSize, const Rect& box,
                      TextAlignment alignment, bool wrap) {
    ++layoutsMade;
    TextLayout layout;
    // TextCache::Append rounds and clamps in the same way for its key; the two must stay alike, or
    // a cached size could differ from the one laid out.
    layout.pixelSize = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, Font::kMaxPixelSize);
    const float px = static_cast<float>(layout.pixelSize);
    GlyphAtlas& atlas = font.Atlas(layout.pixelSize);

    struct Char {
        uint32_t cp;
        Color color;
        bool baseColor;
        float advance;  // the glyph's own advance
        float kern;     // adjustment towards the next character (0 for the last)
    };
    std::vector<Char> chars;
    for (const auto& run : runs) {
        for (uint32_t cp : DecodeUtf8(run.text)) {
            chars.push_back({cp, run.color, run.baseColor, atlas.Get(cp).advance, 0.0f});
        }
    }
    // Each pair is looked up once, here; lines and wrapping only add these up.
    for (size_t i = 0; i + 1 < chars.size(); ++i) {
        chars[i].kern = font.Kerning(chars[i].cp, chars[i + 1].cp, px);
    }
    // The last character of a range drops its kerning, because the character it was kerned towards
    // is not on that line.
    auto advanceAt = [&](size_t i, size_t end) {
        return i + 1 < end ? chars[i].advance + chars[i].kern : chars[i].advance;
    };
    auto measure = [&](size_t begin, size_t end) {
        float w = 0;
        for (size_t i = begin; i < end; ++i) {
            w += advanceAt(i, end);
        }
        return w;
    };

    // Break into lines [begin, end).
    std::vector<std::pair<size_t, size_t>> lines;
    size_t begin = 0;
    // SIZE_MAX means that the current line has no space to break at yet.
    size_t lastSpace = SIZE_MAX;
    float width = 0;
    // Runs one step past the end so that the last line is closed by the same branch. Empty text
    // therefore still yields one line, which keeps lines.size() - 1 below from wrapping round.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].cp == '\n') {
            lines.emplace_back(begin, i);
            begin = i + 1;
            lastSpace = SIZE_MAX;
            width = 0;
            continue;
        }
        if (chars[i].cp == ' ') {
            lastSpace = i;
        }
        width += chars[i].advance + (i > begin ? chars[i - 1].kern : 0.0f);
        // A word with no space before it on its line overflows instead of being split, and a space
        // never triggers a break itself. With every character 10 wide, no kerning and a box of 35,
        // "AA BB" reaches 40 at the first B: the first line is [0, 2), the next starts at index 3,
        // and its width restarts at 10.
        if (wrap && width > box.width && lastSpace != SIZE_MAX && lastSpace > begin && chars[i].cp != ' ') {
            lines.emplace_back(begin, lastSpace);
            begin = lastSpace + 1;
            lastSpace = SIZE_MAX;
            width = measure(begin, i + 1);
        }
    }

    const float ascent = font.Ascent(px);
    const float descent = font.Descent(px);
    const float lineHeight = font.LineHeight(px);
    // The last line counts from ascent to descent and each earlier one adds a line height: ascent
    // 40, descent -10, line height 60 and two lines make 110.
    const float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
    // Depends on the enum's numbering, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Top edge of the block. For a middle row, a box from 0 to 200 and a block 110 high give 155,
    // leaving 45 above and below.
    float top = row == 0   ? box.y + box.height
                : row == 1 ? box.y + (box.height + blockHeight) * 0.5f
                           : box.y + blockHeight;
    for (size_t l = 0; l < lines.size(); ++l) {
        auto [a, b] = lines[l];
        while (b > a && chars[b - 1].cp == ' ') {
            --b;  // trailing spaces do not count for alignment
        }
        const float lineWidth = measure(a, b);
        const float baseline = std::round(top - ascent - lineHeight * static_cast<float>(l));
        float pen = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - lineWidth) * 0.5f
                                  : box.x + box.width - lineWidth;
        pen = std::round(pen);
        layout.lines.push_back({pen, baseline + descent, lineWidth, ascent - descent});
        for (size_t i = a; i < b; ++i) {
            const Glyph& g = atlas.Get(chars[i].cp);
            if (g.visible()) {
                // Only the drawn position is rounded. The pen keeps its fraction, so rounding
                // errors do not add up along the line.
                Vector2 origin{std::round(pen), baseline};
                Rect pixels(origin.x + g.x0, origin.y + g.y0, static_cast<float>(g.x1 - g.x0),
                            static_cast<float>(g.y1 - g.y0));
                layout.glyphs.push_back({chars[i].cp, origin, pixels, chars[i].color, chars[i].baseColor});
            }
            pen += advanceAt(i, b);
        }
    }
    return layout;
}

namespace {

// The quads of a layout before colours: an outline pass (when `outlinePixels` > 0), then the fill.
void BuildQuads(Font& font, const TextLayout& layout, int outlinePixels, std::vector<TextCache::Quad>& out) {
    using Source = TextCache::Quad::Source;
    auto pass = [&](GlyphAtlas& atlas, bool outline) {
        for (const auto& pg : layout.glyphs) {
            // Looked up again by codepoint because the outline atlas has its own boxes and page
            // positions. Both passes share the layout's origin, which keeps the outline aligned
            // with the fill.
            const Glyph& g = atlas.Get(pg.codepoint);
            if (!g.visible()) {
                continue;
            }
            const float size = static_cast<float>(GlyphAtlas::kPageSize);
            const float w = static_cast<float>(g.x1 - g.x0);
            const float h = static_cast<float>(g.y1 - g.y0);
            // Atlas pixels become fractions of the page.
            Rect uv(g.atlasX / size, g.atlasY / size, w / size, h / size);
            UiQuad q{
                {pg.origin.x + g.x0, pg.origin.y + g.y0, w, h}, uv, &atlas.PageTexture(g.page), pg.color};
            out.push_back({q, outline ? Source::Outline : pg.baseColor ? Source::Base : Source::Own});
        }
    };
    // Outlines of the whole text come before any fill, so one glyph's outline does not cover its
    // neighbour's fill.
    if (outlinePixels > 0) {
        pass(font.Atlas(layout.pixelSize, outlinePixels), true);
    }
    pass(font.Atlas(layout.pixelSize), false);
}

// Appends `quads` coloured: outlines in `outline`, base-coloured glyphs in `base` (or their own colour
// when `base` is null), all alphas times `alpha`; fully transparent quads are left out.
void AppendColoured(UiDrawList& out, const std::vector<TextCache::Quad>& quads, const Color* base,
                    float alpha, Color outline) {
    using Source = TextCache::Quad::Source;
    for (const TextCache::Quad& q : quads) {
        Color c = q.source == Source::Outline        ? outline
                  : q.source == Source::Base && base ? *base
                                                     : q.quad.color;
        c.a *= alpha;
        // Tested after scaling, so a transparent span, outline or base colour drops just its own
        // quads.
        if (c.a <= 0) {
            continue;
        }
        out.push_back(q.quad);
        out.back().color = c;
    }
}

}  // namespace

void AppendText(UiDrawList& out, Font& font, const TextLayout& layout, float alphaScale, int outlinePixels,
                Color outlineColor) {
    std::vector<TextCache::Quad> quads;
    BuildQuads(font, layout, outlinePixels, quads);
    // With no base colour given, each glyph keeps the colour its run had at layout.
    AppendColoured(out, quads, nullptr, alphaScale, outlineColor);
}

void TextCache::Append(UiDrawList& out, Font& font, const TextRequest& r) {
    const int pixelSize = std::clamp(static_cast<int>(std::lround(r.pixelSize)), 1, Font::kMaxPixelSize);
    // Colours and alpha are left out on purpose, since they are applied on every call. A new atlas
    // generation forces a rebuild because the stored quads hold texture pointers into the atlases.
    const bool same = pixelSize == pixelSize_ && r.rich == rich_ && r.alignment == alignment_ &&
                      r.outlinePixels == outlinePixels_ && &font == font_ &&
                      font.atlasGeneration() == atlasGeneration_ && r.box.x == box_.x && r.box.y == box_.y &&
                      r.box.width == box_.width && r.box.height == box_.height && r.text == text_;
    if (same) {
        // Keep the atlases this text uses from being freed as unused.
        font.Atlas(pixelSize);
        if (outlinePixels_ > 0) {
            font.Atlas(pixelSize, outlinePixels_);
        }
    } else {
        // The request only views the text, so the cache needs its own copy to compare with next
        // time.
        text_.assign(r.text);
        rich_ = r.rich;
        pixelSize_ = pixelSize;
        box_ = r.box;
        alignment_ = r.alignment;
        outlinePixels_ = r.outlinePixels;
        font_ = &font;
        // White is only a placeholder: glyphs outside spans are marked as base and take the
        // request's colour when appended, while span glyphs keep theirs.
        std::vector<TextRun> runs =
            r.rich ? ParseRichText(r.text, Color::White()) : std::vector<TextRun>{TextRun{text_}};
        const TextLayout layout = LayoutText(font, runs, r.pixelSize, r.box, r.alignment);
        quads_.clear();
        BuildQuads(font, layout, r.outlinePixels, quads_);
        // Read after the quads are built. If building them moved the generation on, an earlier
        // reading would make the next call lay the text out again.
        atlasGeneration_ = font.atlasGeneration();
    }
    AppendColoured(out, quads_, &r.color, r.alpha, r.outlineColor);
}

}  // namespace engine
