/*
 * A plain colour value whose operators work channel by channel, alpha included, and serve as the
 * building blocks of Lerp; no result is clamped, so sums and differences can leave the [0, 1]
 * range.
 */
#pragma once
// Linear RGBA colour, each channel in [0, 1].

#include <ostream>

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default: Color() equals Black(), not Clear().
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;

    // t is not limited to 0..1. Black to White at 0.25 gives (0.25, 0.25, 0.25, 1), while at 2 the
    // colour channels reach 2.
    static constexpr Color Lerp(Color x, Color y, float t) { return x + (y - x) * t; }
};

inline std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine
