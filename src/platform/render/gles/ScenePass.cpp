// The scene itself: the background (a clear colour, or the sky) and the lit, shadowed meshes.

#include <array>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

namespace {

// The inverse transpose of the upper 3x3 block, column-major, for turning normals.
std::array<float, 9> NormalMatrix(const Matrix4x4& m) {
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Inverse = adj / det, where adj is the transpose of the cofactors; its transpose is the cofactor
    // matrix itself. Column-major: column 0 is (A, B, C).
    return {A * inv, B * inv, C * inv, D * inv, E * inv, F * inv, G * inv, H * inv, I * inv};
}

}  // namespace

void DrawBackground(GpuResources& gpu, const RenderSettings& set, const FrameView& view, GLuint target,
                    RenderStats& stats) {
    const Camera* cam = view.camera;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, view.width, view.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Color bg = cam && cam->clearFlags == CameraClear::SolidColor ? cam->backgroundColor : set.skyHorizon;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam || cam->clearFlags == CameraClear::Sky) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(gpu.sky.id);
        SetMat4(gpu.sky["uInvViewProj"], view.viewProj.Inverse());
        SetRgb(gpu.sky["uTop"], set.skyTop);
        SetRgb(gpu.sky["uHorizon"], set.skyHorizon);
        SetRgb(gpu.sky["uGround"], set.skyGround);
        SetVec3(gpu.sky["uSunDir"], view.lightDirection);
        SetRgb(gpu.sky["uSunColor"], view.lightColor);
        glBindVertexArray(gpu.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }
}

void DrawMeshes(GpuResources& gpu, const RenderSettings& set, const FrameView& view, const ShadowMap& shadow,
                const std::vector<DrawItem>& opaque, const std::vector<DrawItem>& transparent,
                RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    GlProgram& lit = gpu.lit;
    glUseProgram(lit.id);
    SetMat4(lit["uViewProj"], view.viewProj);
    SetMat4(lit["uLightViewProj"], shadow.lightViewProj);
    SetVec3(lit["uLightDir"], view.lightDirection);
    SetRgb(lit["uLightColor"], view.lightColor);
    SetRgb(lit["uAmbSky"], set.ambientSky);
    SetRgb(lit["uAmbGround"], set.ambientGround);
    SetVec3(lit["uCamPos"], view.cameraPosition);
    SetRgb(lit["uFogColor"], set.fogColor);
    glUniform3f(lit["uFog"], set.fogStart, set.fogEnd, set.fog ? 1.0f : 0.0f);
    glUniform1f(lit["uShadowStrength"], shadow.ready ? view.shadowStrength : 0.0f);
    glUniform1f(lit["uShadowTexel"], shadow.ready ? 1.0f / static_cast<float>(gpu.shadowSize) : 0.0f);
    glUniform1i(lit["uTex"], 0);
    glUniform1i(lit["uShadowMap"], 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    const GLint modelLoc = lit["uModel"];
    const GLint normalLoc = lit["uNormalMat"];
    const GLint colorLoc = lit["uColor"];
    const GLint emissionLoc = lit["uEmission"];
    const GLint smoothLoc = lit["uSmooth"];
    const GLint unlitLoc = lit["uUnlit"];
    const GLint receiveLoc = lit["uReceiveShadow"];
    const GLint texStLoc = lit["uTexST"];

    auto drawItems = [&](const std::vector<DrawItem>& items) {
        int boundMesh = -1;
        GLuint boundTex = 0;
        for (const DrawItem& item : items) {
            if (!SphereVisible(view.frustum, item.centre, item.radius)) {
                continue;
            }
            int k = static_cast<int>(item.mesh);
            if (k != boundMesh) {
                glBindVertexArray(gpu.meshes[k].vao);
                boundMesh = k;
            }
            const Texture2D* tex = item.look.material ? item.look.material->texture() : nullptr;
            GLuint texId = gpu.TextureFor(tex);
            if (texId != boundTex) {
                glBindTexture(GL_TEXTURE_2D, texId);
                boundTex = texId;
            }
            Vector4 st = item.look.material ? item.look.material->textureScaleOffset : Vector4{1, 1, 0, 0};
            glUniform4f(texStLoc, st.x, st.y, st.z, st.w);
            SetMat4(modelLoc, item.model);
            auto nm = NormalMatrix(item.model);
            glUniformMatrix3fv(normalLoc, 1, GL_FALSE, nm.data());
            const Color& c = item.look.color;
            glUniform4f(colorLoc, c.r, c.g, c.b, c.a);
            SetRgb(emissionLoc, item.look.emission);
            glUniform1f(smoothLoc, Mathf::Clamp01(item.look.smoothness));
            glUniform1i(unlitLoc, item.look.shading == ShadingKind::Unlit ? 1 : 0);
            glUniform1i(receiveLoc, item.receiveShadows && shadow.ready ? 1 : 0);
            glDrawElements(GL_TRIANGLES, gpu.meshes[k].indexCount, GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
            ++stats.meshes;
        }
    };
    glDisable(GL_BLEND);
    drawItems(opaque);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(transparent);
        glDepthMask(GL_TRUE);
    }
}

}  // namespace engine
