// The shadow map: the opaque shadow casters drawn into the light's depth texture.

#include <algorithm>
#include <cmath>

#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

ShadowMap DrawShadowMap(GpuResources& gpu, const RenderSettings& set, const FrameView& view,
                        const std::vector<DrawItem>& opaque, RenderStats& stats) {
    ShadowMap shadow;
    if (!view.shadows || !gpu.MakeShadowMap(std::clamp(set.shadowMapSize, 256, 4096))) {
        return shadow;
    }
    const Vector3 lightDir = view.lightDirection;
    float range = std::max(5.0f, set.shadowDistance);
    float half = range * 0.6f;
    Vector3 focus = view.cameraPosition + view.cameraForward * (range * 0.45f);
    Vector3 up = std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    Quaternion lightRot = Quaternion::LookRotation(lightDir, up);
    // Snap the focus to whole shadow texels in the light's frame, so shadows do not crawl as the
    // camera moves.
    float texel = 2.0f * half / static_cast<float>(gpu.shadowSize);
    Vector3 local = Quaternion::Inverse(lightRot) * focus;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    focus = lightRot * local;
    float depth = range * 3.0f;
    Matrix4x4 lightView = Matrix4x4::ViewFrom(focus - lightDir * (depth * 0.5f), lightRot);
    shadow.lightViewProj = Matrix4x4::Orthographic(-half, half, -half, half, 0.0f, depth) * lightView;
    auto lightFrustum = FrustumPlanes(shadow.lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
    glViewport(0, 0, gpu.shadowSize, gpu.shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin and open shapes (planes, quads) cast shadows too
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(gpu.shadow.id);
    SetMat4(gpu.shadow["uLightViewProj"], shadow.lightViewProj);
    GLint modelLoc = gpu.shadow["uModel"];
    int boundMesh = -1;
    for (const DrawItem& item : opaque) {
        if (!item.castShadows || !SphereVisible(lightFrustum, item.centre, item.radius)) {
            continue;
        }
        int k = static_cast<int>(item.mesh);
        if (k != boundMesh) {
            glBindVertexArray(gpu.meshes[k].vao);
            boundMesh = k;
        }
        SetMat4(modelLoc, item.model);
        glDrawElements(GL_TRIANGLES, gpu.meshes[k].indexCount, GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadow.ready = true;
    return shadow;
}

}  // namespace engine
