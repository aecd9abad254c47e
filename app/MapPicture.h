#pragma once
// A small software picture for the level map: flat-shaded triangles kept in
// height order (the highest surface wins, as seen from above), blended
// polygons, lines, circles and text, written as a PNG. Coordinates are
// picture pixels, x right and y down, as in the PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {
class Font;
}

namespace app {

class MapPicture {
public:
    MapPicture(int width, int height, engine::Color background);

    int width() const { return width_; }
    int height() const { return height_; }

    /// A triangle of a surface at heights `ha`, `hb`, `hc` (world units): drawn only where it lies higher
    /// than what was drawn there before.
    void Surface(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, float ha, float hb, float hc,
                 engine::Color color);
    /// A filled polygon (any simple outline, even-odd rule), blended by the colour's alpha.
    void Polygon(const std::vector<engine::Vector2>& points, engine::Color color);
    /// A line `width` pixels wide with soft edges.
    void Line(engine::Vector2 a, engine::Vector2 b, float width, engine::Color color);
    /// A closed outline through `points`.
    void Outline(const std::vector<engine::Vector2>& points, float width, engine::Color color);
    /// A filled disc.
    void Disc(engine::Vector2 centre, float radius, engine::Color color);
    /// A ring `width` pixels wide.
    void Ring(engine::Vector2 centre, float radius, float width, engine::Color color);
    /// Text with its baseline starting at `pen`, `pixelSize` pixels to the em, over a soft dark shadow so
    /// that it reads on any ground; returns its advance.
    float Text(engine::Vector2 pen, const std::string& text, engine::Font& font, int pixelSize,
               engine::Color color);
    /// The advance of `text` at `pixelSize`, pixels.
    static float TextWidth(const std::string& text, engine::Font& font, int pixelSize);
    /// Text naming a mark at `anchor` whose edge lies `clearance` pixels from it: placed to the right of
    /// the mark, else left, above or below it, else further down or up, at the first spot that overlaps no
    /// label placed before and stays inside the drawing area (the first spot when none is free).
    void Label(engine::Vector2 anchor, float clearance, const std::string& text, engine::Font& font,
               int pixelSize, engine::Color color);

    /// A label's box in pixels (x0, y0 included; x1, y1 excluded).
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Overlaps(const Box& other) const {
            return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
        }
    };
    /// The boxes of the labels placed so far, in order (for tests).
    const std::vector<Box>& labels() const { return labels_; }
    /// Writes the picture; false (with `error`) when the file cannot be written.
    bool WritePng(const std::string& path, std::string* error) const;

    /// Draws only inside this rectangle of pixels from now on (x0, y0 included; x1, y1 excluded).
    void SetClip(int x0, int y0, int x1, int y1);
    /// Draws on the whole picture again.
    void ClearClip() { SetClip(0, 0, width_, height_); }

    /// The colour at a pixel (for tests).
    engine::Color At(int x, int y) const;

private:
    void Blend(int x, int y, engine::Color color, float coverage);
    void Glyphs(engine::Vector2 pen, const std::string& text, engine::Font& font, int pixelSize,
                engine::Color color);

    int width_;
    int height_;
    std::vector<float> rgb_;  // 3 floats a pixel, 0..1
    std::vector<float> height_buffer_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::vector<Box> labels_;
};

}  // namespace app
