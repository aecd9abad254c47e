#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/Utf8.h"

namespace engine {

TextLayout LayoutText(Font& font, const std::vector<TextRun>& runs, float pixelSize, const Rect& box,
                      TextAlignment alignment, bool wrap) {
    TextLayout layout;
    layout.pixelSize = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, Font::kMaxPixelSize);
    const float px = static_cast<float>(layout.pixelSize);
    GlyphAtlas& atlas = font.Atlas(layout.pixelSize);

    struct Char {
        uint32_t cp;
        Color color;
    };
    std::vector<Char> chars;
    for (const auto& run : runs) {
        for (uint32_t cp : DecodeUtf8(run.text)) {
            chars.push_back({cp, run.color});
        }
    }
    auto advanceAt = [&](size_t i, size_t end) {
        float a = atlas.Get(chars[i].cp).advance;
        return i + 1 < end ? a + font.Kerning(chars[i].cp, chars[i + 1].cp, px) : a;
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
    size_t lastSpace = SIZE_MAX;
    float width = 0;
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
        width += atlas.Get(chars[i].cp).advance +
                 (i > begin ? font.Kerning(chars[i - 1].cp, chars[i].cp, px) : 0.0f);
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
    const float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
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
                Vector2 origin{std::round(pen), baseline};
                Rect pixels(origin.x + g.x0, origin.y + g.y0, static_cast<float>(g.x1 - g.x0),
                            static_cast<float>(g.y1 - g.y0));
                layout.glyphs.push_back({chars[i].cp, origin, pixels, chars[i].color});
            }
            pen += advanceAt(i, b);
        }
    }
    return layout;
}

void AppendText(UiDrawList& out, Font& font, const TextLayout& layout, float alphaScale, int outlinePixels,
                Color outlineColor) {
    auto pass = [&](GlyphAtlas& atlas, const Color* fixedColor) {
        // Rasterise every glyph first, so each page is turned into a texture once per pass.
        for (const auto& pg : layout.glyphs) {
            atlas.Get(pg.codepoint);
        }
        for (const auto& pg : layout.glyphs) {
            const Glyph& g = atlas.Get(pg.codepoint);
            Color c = fixedColor ? *fixedColor : pg.color;
            c.a *= alphaScale;
            if (!g.visible() || c.a <= 0) {
                continue;
            }
            const UiBitmap& page = atlas.page(g.page);
            const float w = static_cast<float>(g.x1 - g.x0);
            const float h = static_cast<float>(g.y1 - g.y0);
            Rect uv(g.atlasX / static_cast<float>(page.width), g.atlasY / static_cast<float>(page.height),
                    w / page.width, h / page.height);
            out.push_back(
                {{pg.origin.x + g.x0, pg.origin.y + g.y0, w, h}, uv, &atlas.PageTexture(g.page), c});
        }
    };
    if (outlinePixels > 0) {
        pass(font.Atlas(layout.pixelSize, outlinePixels), &outlineColor);
    }
    pass(font.Atlas(layout.pixelSize), nullptr);
}

}  // namespace engine
