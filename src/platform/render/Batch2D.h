#pragma once
// Flat drawing in screen pixels for the interface layer: coloured and textured
// quads, rounded rectangles and clipping, drawn over the 3D scene in the order
// they are added. Pixel coordinates have their origin at the bottom-left
// corner of the view, x to the right, y up (the same as pointer positions).
//
// The interface records into a Batch2D from an overlay callback registered on
// the RenderWorld; the back end draws the whole batch in one pass. Recording
// needs no drawing context, so layout code and tests can run without one.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace engine {

class Texture2D;

/// Texture coordinates: (0, 0) is the texture's bottom-left corner, (1, 1) its top-right.
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

class Batch2D {
public:
    /// One corner of a quad as the back end draws it.
    struct Vertex {
        Vector2 position;  // pixels
        Vector2 uv;
        Color color;
        Vector2 local;  // pixels from the rectangle's centre (for rounded corners)
        Vector2 halfSize;
        float radius = 0.0f;
    };
    /// A run of quads with the same texture and clip rectangle.
    struct Command {
        const Texture2D* texture = nullptr;  // nullptr: plain colour
        std::optional<Rect> scissor;
        uint32_t firstQuad = 0;
        uint32_t quadCount = 0;
    };

    /// Size of the view in pixels.
    Vector2 size() const { return size_; }
    void Begin(Vector2 viewSize);

    /// A filled rectangle.
    void DrawRect(const Rect& rect, Color color);
    /// A filled rectangle with rounded corners of `radius` pixels (clamped to half the shorter side),
    /// smoothed over about one pixel.
    void DrawRoundedRect(const Rect& rect, float radius, Color color);
    /// A rectangle showing `uv` of `texture`, multiplied by `tint`.
    void DrawTexture(const Rect& rect, const Texture2D& texture, UvRect uv = {}, Color tint = Color::White());
    /// The same with rounded corners.
    void DrawRoundedTexture(const Rect& rect, float radius, const Texture2D& texture, UvRect uv = {},
                            Color tint = Color::White());
    /// Any four-cornered shape (corners counter-clockwise from bottom-left), for turned sprites.
    void DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                  const Texture2D* texture = nullptr);
    /// A straight stroke from `from` to `to`, `width` pixels across, square-ended at both points; the
    /// second form tapers from `fromWidth` to `toWidth`. One quad; nothing when the stroke has no length
    /// or no width, or a value is not finite.
    void DrawLine(Vector2 from, Vector2 to, float width, Color color);
    void DrawLine(Vector2 from, Vector2 to, float fromWidth, float toWidth, Color color);
    /// A circle's outline round `centre`: a band `width` pixels across centred on `radius`, made of
    /// `segments` quads that meet edge to edge (none overlap, so a see-through colour stays even). Nothing
    /// for a radius or width that is not positive and finite, or fewer than 3 segments.
    void DrawRing(Vector2 centre, float radius, float width, int segments, Color color);

    /// Clips everything drawn afterwards to `rect` (pixels) until PopScissor. Nested clips intersect.
    void PushScissor(const Rect& rect);
    void PopScissor();

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }
    size_t quadCount() const { return vertices_.size() / 4; }
    void Clear();

private:
    void AddQuad(const Rect& rect, float radius, const Texture2D* texture, UvRect uv, Color color);
    void Target(const Texture2D* texture);

    Vector2 size_{};
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    std::vector<Rect> scissors_;
};

}  // namespace engine
