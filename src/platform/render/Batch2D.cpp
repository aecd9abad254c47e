/*
 * Turns drawing calls into a flat vertex list, four vertices to a quad, and a list of commands
 * that each cover a run of consecutive quads. Upright rectangles go through AddQuad, while strokes
 * and ring pieces go through DrawQuad. Both first have Target pick the command for the texture and
 * current clip, then append their vertices and raise that command's quad count. The scissor stack
 * is read only as quads are recorded, so a push or pop affects later quads alone.
 */
#include "platform/render/Batch2D.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

namespace {

// A stroke or ring piece shows the whole of its (plain) texture.
constexpr Vector2 kWholeUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

void Batch2D::Begin(Vector2 viewSize) {
    Clear();
    size_ = viewSize;
}

// Also drops clips still pushed, so an unbalanced PushScissor can't reach into the next recording.
// The view size stays.
void Batch2D::Clear() {
    vertices_.clear();
    commands_.clear();
    scissors_.clear();
}

// Must run before the quad's vertices are appended, since a new command takes its first quad from
// the current count: 12 stored vertices make it start at quad 3.
void Batch2D::Target(const Texture2D* texture) {
    std::optional<Rect> scissor;
    if (!scissors_.empty()) {
        scissor = scissors_.back();
    }
    uint32_t quads = static_cast<uint32_t>(vertices_.size() / 4);
    if (!commands_.empty()) {
        Command& last = commands_.back();
        bool sameClip =
            last.scissor.has_value() == scissor.has_value() &&
            (!scissor || (last.scissor->x == scissor->x && last.scissor->y == scissor->y &&
                          last.scissor->width == scissor->width && last.scissor->height == scissor->height));
        // Only the last command can be extended. Joining an earlier one with the same state would
        // break the drawing order and its consecutive run.
        if (last.texture == texture && sameClip) {
            return;
        }
    }
    commands_.push_back({texture, scissor, quads, 0});
}

void Batch2D::AddQuad(const Rect& r, float radius, const Texture2D* texture, UvRect uv, Color color) {
    // Returning before Target keeps an empty rectangle from opening a command with no quads.
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return;
    }
    Target(texture);
    const Vector2 half{r.width * 0.5f, r.height * 0.5f};
    // A 40 x 20 rectangle has half sizes 20 and 10, so a radius of 15 becomes 10.
    const float rad = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const float x1 = r.x + r.width;
    const float y1 = r.y + r.height;
    const size_t at = vertices_.size();
    vertices_.resize(at + 4);
    // Taken after the resize, which may move the storage.
    Vertex* v = &vertices_[at];
    v[0] = {{r.x, r.y}, {uv.u0, uv.v0}, color, {-half.x, -half.y}, half, rad};
    v[1] = {{x1, r.y}, {uv.u1, uv.v0}, color, {half.x, -half.y}, half, rad};
    v[2] = {{x1, y1}, {uv.u1, uv.v1}, color, {half.x, half.y}, half, rad};
    v[3] = {{r.x, y1}, {uv.u0, uv.v1}, color, {-half.x, half.y}, half, rad};
    commands_.back().quadCount++;
}

void Batch2D::DrawRect(const Rect& rect, Color color) {
    AddQuad(rect, 0.0f, nullptr, {}, color);
}

void Batch2D::DrawRoundedRect(const Rect& rect, float radius, Color color) {
    AddQuad(rect, radius, nullptr, {}, color);
}

void Batch2D::DrawTexture(const Rect& rect, const Texture2D& texture, UvRect uv, Color tint) {
    AddQuad(rect, 0.0f, &texture, uv, tint);
}

void Batch2D::DrawRoundedTexture(const Rect& rect, float radius, const Texture2D& texture, UvRect uv,
                                 Color tint) {
    AddQuad(rect, radius, &texture, uv, tint);
}

void Batch2D::DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                       const Texture2D* texture) {
    Target(texture);
    // Large half size and no radius: the rounded-corner test never cuts a general quad.
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({corners[i], uvs[i], color, {0.0f, 0.0f}, {1e6f, 1e6f}, 0.0f});
    }
    commands_.back().quadCount++;
}

void Batch2D::DrawLine(Vector2 from, Vector2 to, float width, Color color) {
    DrawLine(from, to, width, width, color);
}

void Batch2D::DrawLine(Vector2 from, Vector2 to, float fromWidth, float toWidth, Color color) {
    const Vector2 d = to - from;
    const float length = d.Length();
    // Shorter than this the stroke has no direction to turn its width across.
    constexpr float kShortest = 0.001f;
    // The negated comparison also rejects a NaN length. One width may be zero or less: that end
    // narrows to a point.
    if (!(length >= kShortest) || !std::isfinite(length) || !std::isfinite(fromWidth) ||
        !std::isfinite(toWidth) || (fromWidth <= 0.0f && toWidth <= 0.0f)) {
        return;
    }
    // The stroke's direction turned a quarter counter-clockwise. From (0, 0) to (10, 0) at width
    // 4, the corners run (0, -2), (10, -2), (10, 2), (0, 2).
    const Vector2 across{-d.y / length, d.x / length};
    const Vector2 a = across * (std::max(fromWidth, 0.0f) * 0.5f);
    const Vector2 b = across * (std::max(toWidth, 0.0f) * 0.5f);
    const Vector2 corners[4] = {from - a, to - b, to + b, from + a};
    DrawQuad(corners, kWholeUvs, color);
}

void Batch2D::DrawRing(Vector2 centre, float radius, float width, int segments, Color color) {
    if (!(radius > 0.0f) || !(width > 0.0f) || !std::isfinite(radius) || !std::isfinite(width) ||
        !std::isfinite(centre.x) || !std::isfinite(centre.y) || segments < 3) {
        return;
    }
    // A band wider than the diameter fills the centre: radius 10 and width 30 give inner 0 and
    // outer 25.
    const float inner = std::max(radius - width * 0.5f, 0.0f);
    const float outer = radius + width * 0.5f;
    Vector2 last{1.0f, 0.0f};
    for (int i = 1; i <= segments; ++i) {
        // The last edge is the first one again, so the band closes without a seam.
        const float angle = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vector2 next = i == segments ? Vector2{1.0f, 0.0f} : Vector2{std::cos(angle), std::sin(angle)};
        const Vector2 corners[4] = {centre + last * inner, centre + last * outer, centre + next * outer,
                                    centre + next * inner};
        DrawQuad(corners, kWholeUvs, color);
        last = next;
    }
}

void Batch2D::PushScissor(const Rect& rect) {
    Rect r = rect;
    if (!scissors_.empty()) {
        const Rect& o = scissors_.back();
        float x0 = std::max(r.x, o.x);
        float y0 = std::max(r.y, o.y);
        float x1 = std::min(r.x + r.width, o.x + o.width);
        float y1 = std::min(r.y + r.height, o.y + o.height);
        // Clips that don't meet give a zero-sized rectangle, still pushed so that each PopScissor
        // matches its push. An outer clip spanning x 0 to 100 cuts one spanning 80 to 130 to a
        // width of 20.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    scissors_.push_back(r);
}

void Batch2D::PopScissor() {
    // A pop without a matching push does nothing.
    if (!scissors_.empty()) {
        scissors_.pop_back();
    }
}

}  // namespace engine
