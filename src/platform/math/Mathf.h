#pragma once
// Scalar helpers and angle conventions. Angles are degrees unless a name says
// radians. A heading (yaw) is the rotation about +y, 0 facing +z, positive
// turning from +z towards +x (clockwise seen from above).

#include <algorithm>
#include <cmath>

namespace engine::Mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps;
}

/// Maps an angle in degrees into [0, 360).
inline float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    return r >= 360.0f ? 0.0f : r;
}

/// The shortest signed difference from `from` to `to`, in (-180, 180].
inline float DeltaAngle(float from, float to) {
    float d = Repeat360(to - from);
    return d > 180.0f ? d - 360.0f : d;
}

}  // namespace engine::Mathf
