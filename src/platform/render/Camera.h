#pragma once
// The camera the scene is drawn from, and the conversions between screen
// pixels (origin at the bottom-left corner), viewport coordinates (0..1 from
// left to right and bottom to top) and the world.

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"
#include "platform/render/Ray.h"

namespace engine {

/// What fills the screen behind the scene.
enum class CameraClear {
    Sky = 0,         ///< the sky gradient of the render settings
    SolidColor = 1,  ///< backgroundColor
};

class Camera : public Behaviour {
public:
    /// Vertical field of view in degrees, 1..179.
    float fieldOfView = 60.0f;
    /// Near and far clipping distances in world units, 0 < near < far.
    float nearClipPlane = 0.3f;
    float farClipPlane = 500.0f;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};

    /// The main camera of the current world: the first active, enabled camera tagged "MainCamera", else
    /// the first active, enabled camera; nullptr when there is none.
    static Camera* main();

    /// Size of the view in pixels (the render world's screen size).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;

    /// Pixels to viewport (x / width, y / height); z is passed through.
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    /// Viewport to pixels; z is passed through.
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// World point to pixels; z is the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// The ray from the near plane through pixel (x, y) (z ignored), direction of unit length.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

protected:
    void OnCreate() override;
};

}  // namespace engine
