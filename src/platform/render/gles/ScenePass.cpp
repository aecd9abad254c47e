// The scene itself: the clear, the lit and shadowed meshes in instanced batches, and the sky.

#include <cstring>

#include "platform/render/Camera.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"
#include "platform/render/gles/Shaders.h"

namespace engine {

namespace {

// The uniform block "Frame" of the mesh and shadow programs, std140 (only vec4 and mat4 members, so no
// padding rules come into play).
struct FrameBlock {
    // The block is uploaded as raw bytes, so member order must match the Frame block in Shaders.h:
    // two matrices of 64 bytes and eight vectors of 16 make 256.
    float viewProj[16];
    float lightViewProj[16];
    float lightDir[4];
    float lightColor[4];
    float ambSky[4];
    float ambGround[4];
    float camPos[4];
    float fogColor[4];
    float fog[4];     // start, end, on
    // The surface shader reads only the first two; the tap count reaches it through the
    // SHADOW_TAPS define.
    float shadow[4];  // texel size, strength, taps, on
};

void Put(float (&out)[4], float x, float y, float z, float w = 0.0f) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}
void Put(float (&out)[4], Color c) {
    Put(out, c.r, c.g, c.b, c.a);
}

void DrawBatches(GpuResources& gpu, const ShadowMap& shadow, const std::vector<MeshBatch>& batches,
                 RenderStats& stats) {
    GLuint boundTex = 0;
    GLuint boundProgram = 0;
    // Zero taps picks the variant without shadow sampling, so an unready map is not read.
    const int taps = shadow.ready ? shadow.taps : 0;
    for (const MeshBatch& batch : batches) {
        GLuint program = gpu.SurfaceProgram(batch.surface, batch.texture != nullptr, taps).id;
        if (program != boundProgram) {
            glUseProgram(program);
            boundProgram = program;
        }
        GLuint tex = gpu.TextureFor(batch.texture);
        if (tex != boundTex) {
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTex = tex;
        }
        // The first instance is given here because an ES 3.0 instanced draw takes no base
        // instance.
        const GpuMesh& mesh = gpu.BindMeshInstances(batch.mesh, batch.detail, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
        ++stats.meshBatches;
        stats.meshes += static_cast<int>(batch.count);
        // A mesh of 36 indices drawn 10 times adds 36 / 3 * 10 = 120 triangles.
        stats.triangles += mesh.indexCount / 3 * static_cast<int>(batch.count);
    }
}

// Unit 0 must be active again on return: DrawBatches binds its textures to the active unit and
// would otherwise replace the shadow map on unit 1.
void BindShadowMap(GpuResources& gpu) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowTex);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace

// The shadow program takes uLightViewProj from this block too, so the upload has to come before
// both the shadow and the mesh draws.
void UploadFrameBlock(GpuResources& gpu, const RenderSettings& set, const FrameView& view,
                      const ShadowMap& shadow) {
    FrameBlock b{};
    // Copied in storage order, which GLSL reads column by column.
    std::memcpy(b.viewProj, view.viewProj.m.data(), sizeof b.viewProj);
    std::memcpy(b.lightViewProj, shadow.lightViewProj.m.data(), sizeof b.lightViewProj);
    Put(b.lightDir, view.lightDirection.x, view.lightDirection.y, view.lightDirection.z);
    Put(b.lightColor, view.lightColor);
    Put(b.ambSky, set.ambientSky);
    Put(b.ambGround, set.ambientGround);
    Put(b.camPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    Put(b.fogColor, set.fogColor);
    // With start 20 and end 100, a vertex 60 away gets (60 - 20) / 80 = 0.5 fog.
    Put(b.fog, set.fogStart, set.fogEnd, set.fog ? 1.0f : 0.0f);
    if (shadow.ready) {
        // One texel in texture coordinates: a 2048 map gives about 0.00049, and the four-tap
        // filter steps 1.2 times that.
        Put(b.shadow, 1.0f / static_cast<float>(shadow.size), view.shadowStrength,
            static_cast<float>(shadow.taps), 1.0f);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, gpu.frameUbo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof b, &b, GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, gpu.frameUbo);
}

void ClearView(const FrameView& view, GLuint target) {
    const Camera* cam = view.camera;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, view.width, view.height);
    // glClear obeys the scissor box and the depth mask, so state left by another pass could keep
    // parts of the target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    // A missing camera counts as a sky view, here and in DrawSky.
    if (cam && cam->clearFlags == CameraClear::SolidColor) {
        const Color& bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky covers every pixel the meshes leave
    }
}

void DrawOpaqueMeshes(GpuResources& gpu, const ShadowMap& shadow, const FrameMeshes& meshes,
                      RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // DrawShadowMap leaves culling off, so it is turned on again here.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    BindShadowMap(gpu);
    DrawBatches(gpu, shadow, meshes.opaque, stats);
}

void DrawSky(GpuResources& gpu, const RenderSettings& set, const FrameView& view, RenderStats& stats) {
    const Camera* cam = view.camera;
    if (cam && cam->clearFlags != CameraClear::Sky) {
        return;
    }
    // At the far plane, behind everything drawn: only the pixels still empty run the sky's shader.
    glEnable(GL_DEPTH_TEST);
    // The sky's vertices lie at depth 1, equal to the cleared depth; GL_LESS would reject them
    // all.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(gpu.sky.id);
    // The shader takes each grid corner back to the near and far planes, and the line between the
    // two points is its view direction.
    SetMat4(gpu.sky["uInvViewProj"], view.viewProj.Inverse());
    SetRgb(gpu.sky["uTop"], set.skyTop);
    SetRgb(gpu.sky["uHorizon"], set.skyHorizon);
    SetRgb(gpu.sky["uGround"], set.skyGround);
    SetVec3(gpu.sky["uSunDir"], view.lightDirection);
    SetRgb(gpu.sky["uSunColor"], view.lightColor);
    glUniform2i(gpu.sky["uGrid"], shaders::kSkyColumns, shaders::kSkyRows);
    // No attributes are read, as the vertices come from gl_VertexID: 16 * 32 cells of 6 make 3072.
    glBindVertexArray(gpu.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, shaders::kSkyColumns * shaders::kSkyRows * 6);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

void DrawBlendedMeshes(GpuResources& gpu, const ShadowMap& shadow, const FrameMeshes& meshes,
                       RenderStats& stats) {
    if (meshes.transparent.empty() && meshes.additive.empty()) {
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blended surfaces are still hidden by opaque ones, but without depth writes they don't hide
    // each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    BindShadowMap(gpu);
    // Alpha has its own source factor of one so that coverage adds up: 0.5 over an opaque 1 stays
    // 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBatches(gpu, shadow, meshes.transparent, stats);
    // Light is added in proportion to its alpha, and the target's own alpha is kept.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    DrawBatches(gpu, shadow, meshes.additive, stats);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
