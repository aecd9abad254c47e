/*
 * Converts between world, viewport and screen points for a camera, and picks the main camera.
 * Viewport coordinates run from 0 to 1 across the view, and the screen versions only scale them by
 * the pixel size. Projection and picking share the same field of view clamp and aspect, so a ray
 * cast through a projected point leads back to it.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void Light::OnCreate() {
    world().GetSystem<RenderWorld>();
}

void Camera::OnCreate() {
    world().GetSystem<RenderWorld>();
}

// The first enabled camera tagged MainCamera wins at once; otherwise the first enabled one found
// is returned, or null when there is none or no current world.
Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) {
        return nullptr;
    }
    Camera* first = nullptr;
    for (Camera* c : w->FindAll<Camera>()) {
        if (!c->enabled()) {
            continue;
        }
        if (c->CompareTag("MainCamera")) {
            return c;
        }
        if (!first) {
            first = c;
        }
    }
    return first;
}

int Camera::pixelWidth() const {
    RenderWorld* rw = world().FindSystem<RenderWorld>();
    return rw ? rw->screenWidth() : RenderWorld::kDefaultWidth;
}

int Camera::pixelHeight() const {
    RenderWorld* rw = world().FindSystem<RenderWorld>();
    return rw ? rw->screenHeight() : RenderWorld::kDefaultHeight;
}

float Camera::aspect() const {
    int h = pixelHeight();
    // A view without height gets a square aspect instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1.0f, 179.0f), aspect(), nearClipPlane,
                                  farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::ViewFrom(transform().position(), transform().rotation());
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    float w = static_cast<float>(std::max(1, pixelWidth()));
    float h = static_cast<float>(std::max(1, pixelHeight()));
    return {s.x / w, s.y / h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

// With a 90 degree field of view and aspect 1, view point (1, 0, 2) gives nx 0.5 and so viewport x
// 0.75. The returned z is the depth along the view axis; when it is negative the point lies behind
// the camera and x and y come out mirrored, so callers must check it.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint(world);
    float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::kDeg2Rad * 0.5f);
    // A point in the camera's own plane has no projection, so the centre stands in for it.
    if (std::fabs(view.z) < 1e-6f) {
        return {0.5f, 0.5f, view.z};
    }
    float nx = view.x / (view.z * tanHalf * aspect());
    float ny = view.y / (view.z * tanHalf);
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Reverses WorldToViewportPoint at depth 1: viewport x 0.75 in the example there becomes local x
// 0.5. The input's z is not used.
Ray Camera::ViewportPointToRay(Vector3 v) const {
    float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::kDeg2Rad * 0.5f);
    Vector3 local{(v.x * 2.0f - 1.0f) * tanHalf * aspect(), (v.y * 2.0f - 1.0f) * tanHalf, 1.0f};
    Quaternion rot = transform().rotation();
    Ray ray;
    // Local z is 1, so scaling by the near distance puts the origin on the near plane, not at the
    // camera.
    ray.origin = transform().position() + rot * (local * nearClipPlane);
    ray.direction = (rot * local).Normalized();
    return ray;
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

}  // namespace engine
