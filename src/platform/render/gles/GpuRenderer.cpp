/*
 * Runs one frame from world to pixels. DrawFrame works out the view, gathers and batches the
 * meshes, and uploads the instances and frame block before the first pass, because the passes
 * share that data. The passes then run in a fixed order: shadow map, opaque meshes, sky, blended
 * meshes, particles and overlay.
 */
#include "platform/render/gles/GpuRenderer.h"

#include <GLES3/gl3.h>

#include <array>
#include <vector>

#include "platform/render/gles/DrawItems.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

struct GpuRenderer::State {
    GpuResources gpu;
    // Kept from frame to frame so that their memory is reused.
    std::vector<DrawItem> items;
    // Pointers into `items` go stale when the next gather refills it, so do not read these outside
    // BuildFrameMeshes.
    std::vector<const DrawItem*> scratch;
    FrameMeshes meshes;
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
    // Counted up before any texture is asked for, since TextureFor stamps its entries with this
    // number.
    ++gpu.frame;
    const RenderSettings& settings = rw.settings;

    // Read before MakeShadowMap, which can leave its own framebuffer bound; ClearView is handed
    // this one for the visible passes.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    const FrameView view = MakeFrameView(world, rw);
    GatherDrawItems(world, view, rw.drawnPoses(), s.items);
    ShadowMap shadow = PlanShadowMap(settings, rw.quality, view);
    // If the map cannot be made, the frame goes on without shadows.
    shadow.ready = shadow.ready && gpu.MakeShadowMap(shadow.size);
    ShadowCasting casting;
    if (shadow.ready) {
        casting.frustum = FrustumPlanes(shadow.lightViewProj);
        casting.texelsPerUnit = ShadowTexelsPerUnit(shadow);
    }
    BuildFrameMeshes(s.items, view, shadow.ready ? &casting : nullptr, s.meshes, s.scratch);
    gpu.UploadInstances(s.meshes.instances);
    UploadFrameBlock(gpu, settings, view, shadow);

    if (shadow.ready) {
        DrawShadowMap(gpu, shadow, s.meshes, stats);
    }
    ClearView(view, static_cast<GLuint>(target));
    DrawOpaqueMeshes(gpu, shadow, s.meshes, stats);
    DrawSky(gpu, settings, view, stats);
    DrawBlendedMeshes(gpu, shadow, s.meshes, stats);
    DrawParticles(gpu, world, view, s.particleVerts, stats);
    DrawOverlay(gpu, overlay, view, stats);

    glBindVertexArray(0);
    // Depth clears obey this mask too, so it must not stay off for the next frame.
    glDepthMask(GL_TRUE);
    if (gpu.frame % 120 == 0) {
        gpu.SweepTextures();
    }
    return stats;
}

}  // namespace engine
