/*
 * Builds transform, projection and view matrices, and multiplies and inverts them. Vectors are
 * columns on the right of a matrix, so in a product the right-hand matrix acts first, and
 * translation sits in the fourth column, stored in m[12] to m[14]. Both projections map depth from
 * near to far onto -1 to 1 with view space looking along +z, which matches the view matrix made
 * from a camera's position and rotation.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

// Each of the first three columns is an axis scaled and then rotated, so a point is scaled,
// rotated and finally moved. With no rotation, scale 2 and p = (5, 0, 0), the point (1, 0, 0)
// lands on (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    Vector3 cx = q * Vector3{s.x, 0, 0};
    Vector3 cy = q * Vector3{0, s.y, 0};
    Vector3 cz = q * Vector3{0, 0, s.z};
    r.m = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, p.x, p.y, p.z, 1};
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    // The cotangent of half the vertical angle: 90 degrees gives 1. Dividing it by the aspect for
    // x means width over height, and neither the aspect nor f - n may be zero.
    float t = 1.0f / std::tan(fovYDegrees * Mathf::kDeg2Rad * 0.5f);
    Matrix4x4 r;
    r.m.fill(0.0f);
    r.At(0, 0) = t / aspect;
    r.At(1, 1) = t;
    // Left-handed: view space looks along +z, clip w = +z.
    r.At(2, 2) = (f + n) / (f - n);
    // With n = 1 and f = 3 the depth row is 2z - 3. At z = 1 that is -1 over w = 1, and at z = 3
    // it is 3 over w = 3, so near maps to -1 and far to 1.
    r.At(2, 3) = -2.0f * f * n / (f - n);
    r.At(3, 2) = 1.0f;
    return r;
}

// Scales and shifts each range onto -1 to 1: l = 0 and rt = 10 give 0.2x - 1. Opposite sides must
// differ, or the divisions are by zero. Entries not set here keep their default-constructed
// values.
Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.At(0, 0) = 2.0f / (rt - l);
    r.At(1, 1) = 2.0f / (t - b);
    r.At(2, 2) = 2.0f / (f - n);
    r.At(0, 3) = -(rt + l) / (rt - l);
    r.At(1, 3) = -(t + b) / (t - b);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::ViewFrom(Vector3 position, Quaternion rotation) {
    Quaternion inv = Quaternion::Inverse(rotation.Normalized());
    Matrix4x4 r = TRS({}, inv, Vector3::One());
    // Undoing the camera means subtracting its position and then rotating back, and inv * (p -
    // position) equals inv * p + inv * (-position). The second term is therefore the translation.
    // An unrotated camera at (0, 0, -10) sees the world origin at (0, 0, 10).
    Vector3 t = inv * (-position);
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// Sums into a separate matrix, so the operands stay intact while they are still being read, even
// when both are the same object.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += At(row, k) * o.At(k, c);
            }
            r.At(row, c) = sum;
        }
    }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
            At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // Affine matrices give w = 1 and skip the division. A w of nearly zero, as for a point in the
    // camera's own plane under a perspective matrix, returns the undivided coordinates.
    if (std::fabs(r.w) > 1e-12f && r.w != 1.0f) {
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // w = 0 cancels the translation column, leaving rotation and scale to act on a direction.
    Vector4 r = *this * Vector4{v.x, v.y, v.z, 0.0f};
    return {r.x, r.y, r.z};
}

// Computes the adjugate, whose entries are signed 3x3 determinants already in transposed place,
// and divides it by the determinant. The index pattern holds for row or column storage alike,
// since inverting and transposing can be swapped.
Matrix4x4 Matrix4x4::Inverse() const {
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the first four cofactors computed above. For a uniform scale of 2, inv[0] is 4 and
    // det is 8, giving 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A singular matrix yields the identity, which a caller cannot tell from a real result. The
    // limit is absolute, so a uniform scale of 1e-7, with determinant 1e-21, also counts as
    // singular.
    if (std::fabs(det) < 1e-20f) {
        return Identity();
    }
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = inv[i] / det;
    }
    return r;
}

}  // namespace engine
