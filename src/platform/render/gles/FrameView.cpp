#include "platform/render/gles/FrameView.h"

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"

namespace engine {

std::array<ClipPlane, 6> FrustumPlanes(const Matrix4x4& vp) {
    auto row = [&](int r) { return Vector4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<ClipPlane, 6> out;
    for (int k = 0; k < 6; ++k) {
        Vector3 n{raw[k].x, raw[k].y, raw[k].z};
        float len = n.Length();
        out[k] = {n / len, raw[k].w / len};
    }
    return out;
}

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
        proj = v.camera->projectionMatrix();
    }
    v.viewProj = proj * Matrix4x4::ViewFrom(v.cameraPosition, v.cameraRotation);
    v.cameraForward = v.cameraRotation * Vector3::Forward();
    v.frustum = FrustumPlanes(v.viewProj);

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

}  // namespace engine
