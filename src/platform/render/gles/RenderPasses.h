#pragma once
// The passes of one frame, in the order GpuRenderer::DrawFrame runs them: the
// shadow map, the clear, the opaque meshes, the sky (where they left it
// empty), the transparent and additive meshes, the particles and trails, and
// the interface overlay. Each sets the GL state it needs and counts its draw
// calls into `stats`.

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

/// The shadow map of a frame: drawn and read when `ready`, through `lightViewProj`.
struct ShadowMap {
    Matrix4x4 lightViewProj;
    int size = 0;  ///< edge in texels
    int taps = 1;  ///< filtered samples a pixel: 1 or 4
    bool ready = false;
};

/// This frame's shadow map: its size (the scene's wish capped by the quality), its taps and the light's
/// box fitted to the view. Not ready when the light casts no shadows.
ShadowMap PlanShadowMap(const RenderSettings& settings, const RenderQuality& quality, const FrameView& view);
/// Shadow map texels a world unit covers across the light (the coarser of the box's two sides).
float ShadowTexelsPerUnit(const ShadowMap& shadow);
/// Uploads the frame's shared values (view, light, ambient light, fog, shadow) into the frame block.
void UploadFrameBlock(GpuResources& gpu, const RenderSettings& settings, const FrameView& view,
                      const ShadowMap& shadow);
/// Draws the shadow batches into the light's depth map.
void DrawShadowMap(GpuResources& gpu, const ShadowMap& shadow, const FrameMeshes& meshes, RenderStats& stats);
/// Binds `target` and clears it to the camera's background.
void ClearView(const FrameView& view, GLuint target);
/// Draws the opaque batches, lit and shadowed, with depth writes.
void DrawOpaqueMeshes(GpuResources& gpu, const ShadowMap& shadow, const FrameMeshes& meshes,
                      RenderStats& stats);
/// Draws the sky where nothing was drawn yet, when the camera asks for it.
void DrawSky(GpuResources& gpu, const RenderSettings& settings, const FrameView& view, RenderStats& stats);
/// Draws the transparent batches (blended), then the additive ones, without depth writes.
void DrawBlendedMeshes(GpuResources& gpu, const ShadowMap& shadow, const FrameMeshes& meshes,
                       RenderStats& stats);
/// Draws every particle system's particles as camera-facing quads, far to near; `scratch` is reused.
void DrawParticles(GpuResources& gpu, World& world, const FrameView& view,
                   std::vector<ParticleVertex>& scratch, RenderStats& stats);
/// Draws the interface overlay's quads over everything.
void DrawOverlay(GpuResources& gpu, const Batch2D& overlay, const FrameView& view, RenderStats& stats);

}  // namespace engine
