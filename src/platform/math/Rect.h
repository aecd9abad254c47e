#pragma once
// An axis-aligned rectangle: x right, y up, origin at the bottom-left corner of
// whatever space it is given in (interface units, view pixels).

#include <ostream>

#include "platform/math/Vector.h"

namespace engine {

struct Rect {
    float x = 0.0f;       ///< left edge
    float y = 0.0f;       ///< bottom edge
    float width = 0.0f;   ///< >= 0
    float height = 0.0f;  ///< >= 0

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inclusive of the bottom-left edges, exclusive of the top-right ones, so that two rectangles
    /// sharing an edge never both contain a point on it.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    constexpr Rect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
    constexpr bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "Rect(x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height << ")";
}

}  // namespace engine
