/*
 * Draws shapes and text by testing pixel centres in software, into one float RGB buffer. Each
 * shape limits its loop to a bounding box or scan lines, works out how much of a pixel it covers
 * and hands that to Blend, which applies the clip and mixes the colour. Surfaces also consult a
 * height buffer, while everything else simply paints over what is there, so the order of calls
 * decides what shows. Labels remember their boxes so that later ones can avoid them. WritePng
 * turns the floats into bytes at the very end.
 */
#include "MapPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Utf8.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace app {

using engine::Color;
using engine::Vector2;

namespace {

// Twice the signed area of triangle a, b, p; the sign tells on which side of the line a-b the
// point lies. For (0,0), (4,0), (0,3) it is 4 * 3 = 12.
float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Projects p on the segment and clamps to its ends, which gives lines round caps. From (13,4) to
// the segment (0,0)-(10,0), t is 1.3, clamped to 1, and the distance is 5. A segment of zero
// length counts as the point a.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float lengthSquared = Vector2::Dot(ab, ab);
    float t = lengthSquared > 0 ? Vector2::Dot(p - a, ab) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).Length();
}

}  // namespace

// Heights start at minus infinity so that the first surface on a pixel wins even below world
// height 0.
MapPicture::MapPicture(int width, int height, Color background)
    : width_(width),
      height_(height),
      rgb_(static_cast<size_t>(width) * height * 3),
      height_buffer_(static_cast<size_t>(width) * height, -std::numeric_limits<float>::infinity()),
      clipX1_(width),
      clipY1_(height) {
    for (size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = background.r;
        rgb_[i + 1] = background.g;
        rgb_[i + 2] = background.b;
    }
}

// Clamping to the picture is what keeps Blend's index inside the buffer. A rectangle with no width
// or height stops all drawing.
void MapPicture::SetClip(int x0, int y0, int x1, int y1) {
    clipX0_ = std::clamp(x0, 0, width_);
    clipY0_ = std::clamp(y0, 0, height_);
    clipX1_ = std::clamp(x1, 0, width_);
    clipY1_ = std::clamp(y1, 0, height_);
}

// Moves the pixel towards the colour by alpha times coverage. With alpha 0.5 and coverage 0.5, a
// channel at 0.2 painted with 1.0 becomes 0.2 + 0.8 * 0.25 = 0.4.
void MapPicture::Blend(int x, int y, Color color, float coverage) {
    if (x < clipX0_ || y < clipY0_ || x >= clipX1_ || y >= clipY1_) {
        return;
    }
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    float* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] += (color.r - p[0]) * a;
    p[1] += (color.g - p[1]) * a;
    p[2] += (color.b - p[2]) * a;
}

// The pixel must lie inside the picture; the clip plays no part here.
Color MapPicture::At(int x, int y) const {
    const float* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
    return {p[0], p[1], p[2], 1.0f};
}

void MapPicture::Surface(Vector2 a, Vector2 b, Vector2 c, float ha, float hb, float hc, Color color) {
    const float area = Edge(a, b, c);
    // A triangle seen edge-on covers no pixel centres worth drawing, and its area would be a
    // divisor near zero below.
    if (std::fabs(area) < 1e-6f) {
        return;
    }
    // The box is cut to the picture here because the height buffer is indexed before Blend gets to
    // check anything.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vector2 p{x + 0.5f, y + 0.5f};
            // Dividing by the signed area makes the three weights positive inside the triangle for
            // either winding, and they add up to 1. With corners (0,0), (4,0), (0,4), pixel (1,1)
            // gets 0.25, 0.375 and 0.375; heights 0, 8, 0 then give 3.
            const float wa = Edge(b, c, p) / area;
            const float wb = Edge(c, a, p) / area;
            const float wc = Edge(a, b, p) / area;
            if (wa < 0 || wb < 0 || wc < 0) {
                continue;
            }
            const float h = wa * ha + wb * hb + wc * hc;
            float& top = height_buffer_[static_cast<size_t>(y) * width_ + x];
            // Equal heights pass, so of two coplanar surfaces the one drawn later shows.
            if (h < top) {
                continue;
            }
            top = h;
            Blend(x, y, color, 1.0f);
        }
    }
}

void MapPicture::Polygon(const std::vector<Vector2>& points, Color color) {
    if (points.size() < 3) {
        return;
    }
    float minY = points[0].y;
    float maxY = points[0].y;
    for (const Vector2& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<float> crossings;
    for (int y = y0; y <= y1; ++y) {
        const float sy = y + 0.5f;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 a = points[i];
            const Vector2 b = points[(i + 1) % points.size()];
            // Counting one end of an edge but not the other makes a corner lying on the scan line
            // count once, so crossings come in pairs. It also skips level edges, which would
            // divide by zero in the next line.
            if ((a.y <= sy) != (b.y <= sy)) {
                crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Picks the pixels whose centres lie between the two crossings: 3.5 and 7.2 fill
            // pixels 3 to 6.
            const int xa = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5f)));
            const int xb = std::min(width_ - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5f)));
            for (int x = xa; x <= xb; ++x) {
                Blend(x, y, color, 1.0f);
            }
        }
    }
}

void MapPicture::Line(Vector2 a, Vector2 b, float width, Color color) {
    const float half = width * 0.5f;
    // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel past
    // the line's width.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = SegmentDistance({x + 0.5f, y + 0.5f}, a, b);
            const float coverage = std::clamp(half + 0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) {
                Blend(x, y, color, coverage);
            }
        }
    }
}

// The segments are blended one by one, so a translucent outline is denser at its corners, where
// two of them overlap.
void MapPicture::Outline(const std::vector<Vector2>& points, float width, Color color) {
    for (size_t i = 0; i < points.size(); ++i) {
        Line(points[i], points[(i + 1) % points.size()], width, color);
    }
}

void MapPicture::Disc(Vector2 centre, float radius, Color color) {
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius - 1)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(centre.x + radius + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius - 1)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(centre.y + radius + 1)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = (Vector2{x + 0.5f, y + 0.5f} - centre).Length();
            // Half coverage falls exactly on the radius: a disc of radius 3 is full up to 2.5 and
            // ends at 3.5.
            const float coverage = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) {
                Blend(x, y, color, coverage);
            }
        }
    }
}

void MapPicture::Ring(Vector2 centre, float radius, float width, Color color) {
    const float outer = radius + width * 0.5f;
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - outer - 1)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(centre.x + outer + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - outer - 1)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(centre.y + outer + 1)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Measures the distance to the circle itself, inwards or outwards. Radius 10 and width
            // 2 give half coverage at 9 and at 11.
            const float d = std::fabs((Vector2{x + 0.5f, y + 0.5f} - centre).Length() - radius);
            const float coverage = std::clamp(width * 0.5f + 0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) {
                Blend(x, y, color, coverage);
            }
        }
    }
}

// Adds the same advances by which Glyphs moves its pen, so measured and drawn text agree.
float MapPicture::TextWidth(const std::string& text, engine::Font& font, int pixelSize) {
    engine::GlyphAtlas& atlas = font.Atlas(pixelSize);
    float width = 0;
    for (uint32_t codepoint : engine::DecodeUtf8(text)) {
        width += atlas.Get(codepoint).advance;
    }
    return width;
}

float MapPicture::Text(Vector2 pen, const std::string& text, engine::Font& font, int pixelSize, Color color) {
    const Color shadow{0, 0, 0, 0.75f};
    // Four diagonal copies make a dark rim on every side of the letters. The text must come after
    // them, or they would cover it.
    for (Vector2 offset : {Vector2{1, 1}, Vector2{-1, 1}, Vector2{1, -1}, Vector2{-1, -1}}) {
        Glyphs(pen + offset, text, font, pixelSize, shadow);
    }
    Glyphs(pen, text, font, pixelSize, color);
    return TextWidth(text, font, pixelSize);
}

void MapPicture::Label(Vector2 anchor, float clearance, const std::string& text, engine::Font& font,
                       int pixelSize, Color color) {
    const float w = TextWidth(text, font, pixelSize);
    const float size = static_cast<float>(pixelSize);
    const float ascent = size * 0.85f;
    const float descent = size * 0.3f;
    const float gap = 2.0f;  // kept free round each label
    // The box of the text whose baseline starts at `pen`, with its gap.
    auto boxAt = [&](Vector2 pen) {
        return Box{pen.x - gap, pen.y - ascent - gap, pen.x + w + gap, pen.y + descent + gap};
    };
    // Puts the middle of the text's height, not its baseline, level with the anchor. At 20 pixels
    // the ascent is 17 and the descent 6, so the baseline lies 5.5 below the anchor and the text
    // reaches 11.5 either way.
    const float middle = anchor.y + (ascent - descent) / 2;  // baseline of text centred on the anchor
    std::vector<Vector2> spots = {
        {anchor.x + clearance + 3, middle},
        {anchor.x - clearance - 3 - w, middle},
        {anchor.x - w / 2, anchor.y - clearance - 2 - descent},
        {anchor.x - w / 2, anchor.y + clearance + 2 + ascent},
    };
    // One step moves a label by its full box height, so neighbouring steps do not overlap each
    // other: 17 + 6 + 4 = 27 pixels at size 20.
    const float line = ascent + descent + 2 * gap;
    for (int step = 1; step <= 12; ++step) {
        for (float side : {clearance + 3, -clearance - 3 - w}) {
            spots.push_back({anchor.x + side, middle + step * line});
            spots.push_back({anchor.x + side, middle - step * line});
        }
    }
    // Tests the box with its gap against the current clip and all labels placed so far. A clip set
    // before labelling therefore also keeps labels out of the rest of the picture.
    auto free = [&](const Box& box) {
        if (box.x0 < clipX0_ || box.y0 < clipY0_ || box.x1 > clipX1_ || box.y1 > clipY1_) {
            return false;
        }
        return std::none_of(labels_.begin(), labels_.end(), [&](const Box& b) { return b.Overlaps(box); });
    };
    Vector2 pen = spots.front();
    for (Vector2 spot : spots) {
        if (free(boxAt(spot))) {
            pen = spot;
            break;
        }
    }
    // Recorded even when no spot was free, so that later labels still keep away from this one.
    labels_.push_back(boxAt(pen));
    Text(pen, text, font, pixelSize, color);
}

void MapPicture::Glyphs(Vector2 pen, const std::string& text, engine::Font& font, int pixelSize,
                        Color color) {
    engine::GlyphAtlas& atlas = font.Atlas(pixelSize);
    for (uint32_t codepoint : engine::DecodeUtf8(text)) {
        const engine::Glyph& glyph = atlas.Get(codepoint);
        if (glyph.visible()) {
            // One coverage byte a pixel, page rows from the top down; glyph boxes and atlas rows count y up
            // from the bottom, and the picture counts y down.
            const engine::Texture2D& page = atlas.PageTexture(glyph.page);
            const int size = engine::GlyphAtlas::kPageSize;
            for (int gy = 0; gy < glyph.y1 - glyph.y0; ++gy) {
                for (int gx = 0; gx < glyph.x1 - glyph.x0; ++gx) {
                    // The lowest glyph row, gy = 0, is found furthest down in the page.
                    const int row = size - 1 - (glyph.atlasY + gy);
                    const float coverage =
                        page.pixels()[static_cast<size_t>(row) * size + glyph.atlasX + gx] / 255.0f;
                    // Only the drawing position is rounded; the pen keeps its fraction, so
                    // rounding errors do not add up along the text.
                    const int x = static_cast<int>(std::lround(pen.x)) + glyph.x0 + gx;
                    // The extra 1 puts a glyph row at height 0 just above the baseline: with the
                    // pen at 100 it lands on picture row 99.
                    const int y = static_cast<int>(std::lround(pen.y)) - (glyph.y0 + gy) - 1;
                    if (coverage > 0) {
                        Blend(x, y, color, coverage);
                    }
                }
            }
        }
        pen.x += glyph.advance;
    }
}

bool MapPicture::WritePng(const std::string& path, std::string* error) const {
    std::vector<unsigned char> bytes(static_cast<size_t>(width_) * height_ * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Clamps before scaling, so a colour outside 0..1 cannot wrap round in a byte. A channel
        // of 0.5 becomes 128.
        bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(rgb_[i], 0.0f, 1.0f) * 255.0f));
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 3, bytes.data(), width_ * 3)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace app
