#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/content/AssetStore.h"

namespace engine {

namespace {

constexpr int kPageSize = 512;  // holds the largest outlined glyph
constexpr int kMaxPixelSize = 256;
constexpr int kMaxOutline = 16;

// Decodes UTF-8; a malformed sequence yields U+FFFD and resynchronises at the next byte.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            }
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;

    float Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelSize); }
};

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()), path_(path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error(path + ": cannot open the font file");
    }
    impl_->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (impl_->data.empty() || offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
        throw std::runtime_error(path + ": not a TrueType font");
    }
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
}

Font::~Font() = default;

Font& Font::Default() {
    // Never destroyed: its page textures are objects, and the object table may be gone at exit.
    static Font* font = new Font(content::ContentFile("fonts/DejaVuSans.ttf"));
    return *font;
}

GlyphAtlas& Font::Atlas(int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    auto& slot = atlases_[{pixelSize, outline}];
    if (!slot) {
        slot.reset(new GlyphAtlas(*this, pixelSize, outline));
    }
    return *slot;
}

float Font::Ascent(float px) const {
    return impl_->ascent * impl_->Scale(px);
}
float Font::Descent(float px) const {
    return impl_->descent * impl_->Scale(px);
}
float Font::LineHeight(float px) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px);
}
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) *
           impl_->Scale(px);
}

// ---------------------------------------------------------------- atlas

GlyphAtlas::GlyphAtlas(const Font& font, int pixelSize, int dilation)
    : font_(font), pixelSize_(pixelSize), dilation_(dilation) {}

void GlyphAtlas::Place(int w, int h, int& outPage, int& outX, int& outY) {
    if (!pages_.empty() && shelfX_ + w + 1 > kPageSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + h + 1 > kPageSize) {
        // A new page rather than a larger one: placed glyphs keep their texture coordinates.
        auto page = std::make_unique<Page>();
        UiBitmap& b = page->bitmap;
        b.width = kPageSize;
        b.height = kPageSize;
        b.rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 255);
        for (size_t i = 3; i < b.rgba.size(); i += 4) {
            b.rgba[i] = 0;  // white with no coverage, so filtering at glyph edges never darkens
        }
        page->texture = std::make_unique<Texture2D>();
        pages_.push_back(std::move(page));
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
        const int pad = dilation_ + 1;
        const int bw = w + 2 * pad;
        const int bh = h + 2 * pad;
        // stb rows run top to bottom, y down from the baseline.
        std::vector<unsigned char> coverage(static_cast<size_t>(bw) * bh, 0);
        stbtt_MakeCodepointBitmap(info, coverage.data() + pad * bw + pad, w, h, bw, scale, scale, cp);
        if (dilation_ > 0) {
            std::vector<unsigned char> grown(coverage.size(), 0);
            const int r = dilation_;
            for (int y = 0; y < bh; ++y) {
                for (int x = 0; x < bw; ++x) {
                    unsigned char best = 0;
                    for (int dy = -r; dy <= r; ++dy) {
                        for (int dx = -r; dx <= r; ++dx) {
                            int sx = x + dx;
                            int sy = y + dy;
                            if (dx * dx + dy * dy <= r * r && sx >= 0 && sy >= 0 && sx < bw && sy < bh) {
                                best = std::max(best, coverage[static_cast<size_t>(sy) * bw + sx]);
                            }
                        }
                    }
                    grown[static_cast<size_t>(y) * bw + x] = best;
                }
            }
            coverage.swap(grown);
        }
        Place(bw, bh, g.page, g.atlasX, g.atlasY);
        UiBitmap& page = pages_[g.page]->bitmap;
        for (int row = 0; row < bh; ++row) {
            for (int x = 0; x < bw; ++x) {
                page.Pixel(g.atlasX + x, g.atlasY + bh - 1 - row)[3] =
                    coverage[static_cast<size_t>(row) * bw + x];
            }
        }
        ++page.version;
        g.x0 = ix0 - pad;
        g.x1 = ix1 + pad;
        g.y0 = -iy1 - pad;
        g.y1 = -iy0 + pad;
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

const Texture2D& GlyphAtlas::PageTexture(int index) {
    Page& p = *pages_[index];
    if (p.uploaded != p.bitmap.version) {
        // Textures keep rows from the top down.
        const size_t row = static_cast<size_t>(p.bitmap.width) * 4;
        std::vector<uint8_t> rgba(p.bitmap.rgba.size());
        for (int y = 0; y < p.bitmap.height; ++y) {
            std::memcpy(&rgba[(p.bitmap.height - 1 - y) * row], p.bitmap.Pixel(0, y), row);
        }
        p.texture->SetPixels(p.bitmap.width, p.bitmap.height, std::move(rgba));
        p.uploaded = p.bitmap.version;
    }
    return *p.texture;
}

// ---------------------------------------------------------------- rich text

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at the start of `s`; returns its length, or 0.
size_t ReadColorTag(std::string_view s, Color& out) {
    constexpr std::string_view kOpen = "<color=#";
    if (s.substr(0, kOpen.size()) != kOpen) {
        return 0;
    }
    size_t end = s.find('>', kOpen.size());
    if (end == std::string_view::npos) {
        return 0;
    }
    std::string_view hex = s.substr(kOpen.size(), end - kOpen.size());
    if (hex.size() != 6 && hex.size() != 8) {
        return 0;
    }
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]);
        int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return 0;
        }
        channels[i / 2] = (hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return end + 1;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            runs.push_back({current, stack.back()});
            current.clear();
        }
    };
    constexpr std::string_view kClose = "</color>";
    size_t i = 0;
    while (i < text.size()) {
        Color c;
        if (size_t n = ReadColorTag(text.substr(i), c)) {
            flush();
            stack.push_back(c);
            i += n;
        } else if (text.substr(i, kClose.size()) == kClose && stack.size() > 1) {
            flush();
            stack.pop_back();
            i += kClose.size();
        } else {
            current += text[i++];
        }
    }
    flush();
    return runs;
}

// ---------------------------------------------------------------- layout

TextLayout LayoutText(Font& font, const std::vector<TextRun>& runs, float pixelSize, const Rect& box,
                      TextAlignment alignment, bool wrap) {
    TextLayout layout;
    layout.pixelSize = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, kMaxPixelSize);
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
