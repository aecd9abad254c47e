#pragma once
// The meshes of one frame: every enabled renderer's pieces with their world
// matrices, bounds and looks, split into opaque ones (grouped by mesh, near
// to far) and transparent ones (far to near).

#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Meshes.h"
#include "platform/render/Renderer.h"

namespace engine {

struct FrameView;
struct GpuResources;
class World;

struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    Matrix4x4 model;
    Vector3 centre;
    float radius = 0.0f;  ///< bounding sphere, world units
    SurfaceLook look;
    bool castShadows = true;
    bool receiveShadows = true;
    float depth = 0.0f;  ///< along the camera's forward axis, for sorting
};

/// Fills `opaque` and `transparent` (emptied first) with the frame's meshes, sorted for drawing.
void GatherDrawItems(World& world, const FrameView& view, const GpuResources& gpu,
                     std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent);

}  // namespace engine
