#pragma once
// The passes of one frame, in the order GpuRenderer::DrawFrame runs them: the
// shadow map, the background (clear and sky), the meshes (opaque, then
// transparent), the particles and the interface overlay. Each sets the GL
// state it needs and counts its draw calls into `stats`.

#include <GLES3/gl3.h>

#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gles/DrawItems.h"

namespace engine {

class Batch2D;
struct FrameView;
struct GpuResources;
struct ParticleVertex;

/// The shadow map of a frame: usable when `ready`, read through `lightViewProj`.
struct ShadowMap {
    Matrix4x4 lightViewProj;
    bool ready = false;
};

/// Draws the opaque shadow casters into the light's depth map (when the light casts shadows).
ShadowMap DrawShadowMap(GpuResources& gpu, const RenderSettings& settings, const FrameView& view,
                        const std::vector<DrawItem>& opaque, RenderStats& stats);
/// Binds `target`, clears it to the camera's background and draws the sky when the camera asks for it.
void DrawBackground(GpuResources& gpu, const RenderSettings& settings, const FrameView& view, GLuint target,
                    RenderStats& stats);
/// Draws the meshes inside the view, lit and shadowed: opaque first, then transparent, blended.
void DrawMeshes(GpuResources& gpu, const RenderSettings& settings, const FrameView& view,
                const ShadowMap& shadow, const std::vector<DrawItem>& opaque,
                const std::vector<DrawItem>& transparent, RenderStats& stats);
/// Draws every particle system's particles as camera-facing quads, far to near; `scratch` is reused.
void DrawParticles(GpuResources& gpu, World& world, const FrameView& view,
                   std::vector<ParticleVertex>& scratch, RenderStats& stats);
/// Draws the interface overlay's quads over everything.
void DrawOverlay(GpuResources& gpu, const Batch2D& overlay, const FrameView& view, RenderStats& stats);

}  // namespace engine
