/*
 * Makes rotations from axis and angle, Euler angles, directions or orthonormal axes, and reads
 * angles back out of them. The static builders normalise the directions they are given, and those
 * that derive a quaternion from vector or matrix entries scale it to unit length at the end,
 * because rotating a vector and composing rotations assume unit length. Special cases near
 * parallel, opposite or zero input are handled before any division that would break down there. No
 * state is kept between calls.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

// Degrees are halved because a quaternion stores the half angle: 90 about up gives (0, 0.7071, 0,
// 0.7071).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = degrees * Mathf::kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitchX, float yawY, float rollZ) {
    // The rightmost factor acts on a vector first, so this order must match the matrix entries
    // that EulerAngles() reads.
    return AngleAxis(yawY, Vector3::Up()) * AngleAxis(pitchX, Vector3::Right()) *
           AngleAxis(rollZ, Vector3::Forward());
}

namespace {

// Quaternion from an orthonormal basis given as the matrix columns.
Quaternion FromBasis(Vector3 c0, Vector3 c1, Vector3 c2) {
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // A positive trace makes s equal to 4w. Otherwise the largest diagonal entry picks the
    // component to solve first, which keeps the divisor away from zero. A half turn about y has
    // diagonal (-1, 1, -1) and trace -1, so the third case gives s = 4 and q = (0, 1, 0, 0).
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) {
        return Identity();
    }
    // The order gives +x for up = +y and f = +z; swapping the operands would mirror the basis.
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrLength() < 1e-10f) {
        // Looking straight along `up`: any right axis perpendicular to f will do.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::Right() : Vector3::Forward(), f);
        // Leaves the part of the helper axis that is perpendicular to f. Looking straight up
        // therefore keeps +x as the right axis.
        r = Vector3::Cross(f, r);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) {
        return Identity();
    }
    // For opposite directions the cross product vanishes, so a half turn about some perpendicular
    // axis is used; up stands in when `a` lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrLength() < 1e-6f) {
            axis = Vector3::Cross(Vector3::Up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the cosine yields the half angle once normalised: +x to +y gives (0, 0, 1, 1),
    // which is 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below about 3.6 degrees of rotation the sine divisor gets small, so a normalised linear
    // blend replaces it.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * Mathf::kRad2Deg;
}

Quaternion Quaternion::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) {
        return Identity();
    }
    return {x / len, y / len, z / len, w / len};
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);

    float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // Near pitch 90 or -90, yaw and roll turn about the same axis. Roll stays 0 and yaw carries
    // both: pitch 90, yaw 30, roll 10 reads back as yaw 20, roll 0.
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        yaw = std::atan2(-m20, m00);
    }
    auto norm = [](float radians) {
        float d = Mathf::Repeat360(radians * Mathf::kRad2Deg);
        // Values within a hair of 360 read as 0 so that headings stay in [0, 360).
        return d > 359.9995f ? 0.0f : d;
    };
    return {norm(pitch), norm(yaw), norm(roll)};
}

}  // namespace engine
