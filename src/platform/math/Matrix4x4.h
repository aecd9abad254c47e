#pragma once
// Column-major 4x4 matrix for drawing: m[column * 4 + row], as OpenGL expects.

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Perspective projection; `fovYDegrees` is the vertical field of view. Maps the view's +z (forward)
    /// to depth, so a view matrix made by ViewFrom keeps the left-handed convention.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane);
    /// The world-to-view matrix of a camera at `position` with `rotation`.
    static Matrix4x4 ViewFrom(Vector3 position, Quaternion rotation);

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
    Vector3 MultiplyVector(Vector3 v) const;
    Vector4 operator*(Vector4 v) const;
    /// General inverse; a singular matrix gives the identity.
    Matrix4x4 Inverse() const;
};

}  // namespace engine
