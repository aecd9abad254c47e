#include "platform/render/gles/GpuRenderer.h"

#include <GLES3/gl3.h>

#include <vector>

#include "platform/render/gles/DrawItems.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

struct GpuRenderer::State {
    GpuResources gpu;
    // Kept from frame to frame so that their memory is reused.
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<ParticleVertex> particleVerts;
};

GpuRenderer::GpuRenderer() : s_(std::make_unique<State>()) {}
GpuRenderer::~GpuRenderer() = default;

bool GpuRenderer::Init(std::string* error) {
    return s_->gpu.Create(error);
}

RenderStats GpuRenderer::DrawFrame(World& world, RenderWorld& rw, const Batch2D& overlay) {
    State& s = *s_;
    GpuResources& gpu = s.gpu;
    RenderStats stats;
    ++gpu.frame;
    const RenderSettings& settings = rw.settings;

    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    const FrameView view = MakeFrameView(world, rw);
    GatherDrawItems(world, view, gpu, s.opaque, s.transparent);
    const ShadowMap shadow = DrawShadowMap(gpu, settings, view, s.opaque, stats);
    DrawBackground(gpu, settings, view, static_cast<GLuint>(target), stats);
    DrawMeshes(gpu, settings, view, shadow, s.opaque, s.transparent, stats);
    DrawParticles(gpu, world, view, s.particleVerts, stats);
    DrawOverlay(gpu, overlay, view, stats);

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    if (gpu.frame % 120 == 0) {
        gpu.SweepTextures();
    }
    return stats;
}

}  // namespace engine
