/*
 * Works out the camera and light state of one frame, and the volumes meshes are culled against.
 * MakeFrameView picks the camera and light, falling back to defaults, and builds the
 * view-projection from which FrustumPlanes takes the culling planes. SphereVisible tests bounds
 * against such planes, whether they come from the camera or from a light box. FitShadowBox starts
 * from a finished FrameView, because it inverts the view-projection to find the part of the view
 * that the shadow map has to cover.
 */
#include "platform/render/gles/FrameView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"

namespace engine {

// A point is inside the clip volume when -w <= x, y, z <= w. Since x and w are rows 0 and 3
// applied to the point, x >= -w becomes Dot(r3 + r0, p) >= 0, and the other five sides follow the
// same way.
std::array<ClipPlane, 6> FrustumPlanes(const Matrix4x4& vp) {
    auto row = [&](int r) { return Vector4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<ClipPlane, 6> out;
    for (int k = 0; k < 6; ++k) {
        Vector3 n{raw[k].x, raw[k].y, raw[k].z};
        // Dividing by the normal's length turns Dot(n, p) + d into a distance in world units,
        // which SphereVisible needs to compare it with a radius.
        float len = n.Length();
        out[k] = {n / len, raw[k].w / len};
    }
    return out;
}

// A sphere is rejected once it lies wholly behind one plane: radius 2 at distance -2.5 is out, at
// -1.5 it stays. Near a corner a sphere outside the volume can still pass, which costs a draw but
// loses no mesh.
bool SphereVisible(const std::array<ClipPlane, 6>& planes, Vector3 c, float r) {
    for (const ClipPlane& p : planes) {
        if (Vector3::Dot(p.n, c) + p.d < -r) {
            return false;
        }
    }
    return true;
}

FrameView MakeFrameView(World& world, const RenderWorld& rw) {
    FrameView v;
    v.width = rw.screenWidth();
    v.height = rw.screenHeight();

    // ---- View ----
    v.camera = Camera::main();
    Matrix4x4 proj = Matrix4x4::Perspective(60.0f, static_cast<float>(v.width) / v.height, 0.3f, 500.0f);
    v.cameraPosition = {0, 5, -10};
    v.cameraRotation = Quaternion::LookRotation(Vector3{0, -5, 10});
    if (v.camera) {
        v.cameraPosition = v.camera->transform().position();
        v.cameraRotation = v.camera->transform().rotation();
        // Shakes move the drawn view only; the aim reads the camera's transform.
        ApplyCameraShake(*v.camera, v.cameraPosition, v.cameraRotation);
        proj = v.camera->projectionMatrix();
    }
    v.viewProj = proj * Matrix4x4::ViewFrom(v.cameraPosition, v.cameraRotation);
    v.cameraForward = v.cameraRotation * Vector3::Forward();
    v.frustum = FrustumPlanes(v.viewProj);
    // Half the view height times the projection's vertical scale. With a scale of 1.732 and 1080
    // pixels this is about 935, so a unit-sized object 10 units ahead covers about 94 pixels.
    v.pixelsPerUnit = proj.At(1, 1) * static_cast<float>(v.height) * 0.5f;

    // ---- Light ----
    Light* light = nullptr;
    for (Light* l : world.FindAll<Light>()) {
        if (l->enabled()) {
            light = l;
            break;
        }
    }
    Vector3 dir = light ? light->transform().forward() : Quaternion::Euler(50, -30, 0) * Vector3::Forward();
    v.lightDirection = dir.Normalized();
    v.lightColor = light ? light->color * light->intensity : Color{1.0f, 0.97f, 0.92f, 1.0f};
    v.shadows = light ? light->shadows : true;
    v.shadowStrength = light ? Mathf::Clamp01(light->shadowStrength) : 0.7f;
    return v;
}

Matrix4x4 FitShadowBox(const FrameView& view, float distance, int mapSize) {
    const Vector3 lightDir = view.lightDirection;
    // A light shining almost straight up or down is nearly parallel to the up axis, which would
    // leave the rotation's roll undefined, so another axis takes over.
    const Vector3 up = std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Quaternion lightRot = Quaternion::LookRotation(lightDir, up);
    // Rotation only, with no position: the light's frame keeps the world origin, so the texel grid
    // the centre is snapped to below does not travel with the camera.
    const Quaternion toLight = Quaternion::Inverse(lightRot);

    // The view's slice from the near plane to `distance`, in the light's frame.
    const Matrix4x4 inverse = view.viewProj.Inverse();
    const Vector3 camera = view.cameraPosition;
    const Vector3 forward = view.cameraForward;
    Vector3 lo{1e30f, 1e30f, 1e30f};
    Vector3 hi{-1e30f, -1e30f, -1e30f};
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            Vector3 nearPoint = inverse.MultiplyPoint({x, y, -1.0f});
            Vector3 farPoint = inverse.MultiplyPoint({x, y, 1.0f});
            float nearDepth = Vector3::Dot(nearPoint - camera, forward);
            float farDepth = Vector3::Dot(farPoint - camera, forward);
            float span = std::max(farDepth - nearDepth, 1e-4f);
            // The fraction of the near-to-far edge that reaches `distance`. With near 0.3, far 500
            // and distance 50 it is 49.7 / 499.7, about 0.1. The clamp keeps the slice within the
            // view when distance lies beyond the far plane.
            float t = std::clamp((distance - nearDepth) / span, 0.0f, 1.0f);
            for (Vector3 p : {nearPoint, nearPoint + (farPoint - nearPoint) * t}) {
                Vector3 local = toLight * p;
                lo = {std::min(lo.x, local.x), std::min(lo.y, local.y), std::min(lo.z, local.z)};
                hi = {std::max(hi.x, local.x), std::max(hi.y, local.y), std::max(hi.z, local.z)};
            }
        }
    }
    // Sides in steps of a sixteenth of the distance, so that turning the camera a little keeps the box.
    const float step = std::max(distance / 16.0f, 0.25f);
    // For distance 40 the step is 2.5, so an extent of 41.2 becomes 17 steps, or 42.5. The size
    // then changes in jumps and the texel size stays the same in between.
    const float width = std::ceil((hi.x - lo.x) / step) * step;
    const float height = std::ceil((hi.y - lo.y) / step) * step;
    const float texelX = width / static_cast<float>(mapSize);
    const float texelY = height / static_cast<float>(mapSize);
    const float centreX = std::floor((lo.x + hi.x) * 0.5f / texelX) * texelX;
    const float centreY = std::floor((lo.y + hi.y) * 0.5f / texelY) * texelY;
    const float reach = std::max(distance, 20.0f);  // casters between the light and the view
    const float nearZ = lo.z - reach;
    // Measured from the pulled-back near plane, with one unit to spare behind the farthest point
    // of the slice.
    const float depth = hi.z + 1.0f - nearZ;
    Matrix4x4 lightView = Matrix4x4::ViewFrom(lightRot * Vector3{centreX, centreY, nearZ}, lightRot);
    return Matrix4x4::Orthographic(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, 0.0f, depth) *
           lightView;
}

}  // namespace engine
