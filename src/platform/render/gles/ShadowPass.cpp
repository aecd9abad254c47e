// The shadow map: the opaque shadow casters drawn into the light's depth texture.

#include <algorithm>

#include "platform/render/Meshes.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

ShadowMap PlanShadowMap(const RenderSettings& set, const RenderQuality& quality, const FrameView& view) {
    ShadowMap shadow;
    shadow.size = std::clamp(std::min(set.shadowMapSize, quality.shadowMapSize), 256, 4096);
    shadow.taps = quality.softShadows ? 4 : 1;
    shadow.ready = view.shadows;
    if (shadow.ready) {
        shadow.lightViewProj = FitShadowBox(view, std::max(5.0f, set.shadowDistance), shadow.size);
    }
    return shadow;
}

float ShadowTexelsPerUnit(const ShadowMap& shadow) {
    // Rows 0 and 1 of an orthographic box's matrix are its axes scaled by 2 / side.
    const Matrix4x4& m = shadow.lightViewProj;
    float sx = Vector3{m.At(0, 0), m.At(0, 1), m.At(0, 2)}.Length();
    float sy = Vector3{m.At(1, 0), m.At(1, 1), m.At(1, 2)}.Length();
    return std::min(sx, sy) * 0.5f * static_cast<float>(shadow.size);
}

void DrawShadowMap(GpuResources& gpu, const ShadowMap& shadow, const FrameMeshes& meshes,
                   RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
    glViewport(0, 0, gpu.shadowSize, gpu.shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(gpu.shadow.id);
    for (const MeshBatch& batch : meshes.shadow) {
        // Closed meshes need only the faces towards the light (the nearest ones); thin and open shapes
        // (planes, quads) cast shadows from either side.
        if (MeshIsClosed(batch.mesh)) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const GpuMesh& mesh = gpu.BindMeshInstances(batch.mesh, batch.detail, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
        stats.shadowCasters += static_cast<int>(batch.count);
        stats.shadowTriangles += mesh.indexCount / 3 * static_cast<int>(batch.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    stats.shadowMapSize = shadow.size;
}

}  // namespace engine
