#pragma once
// The meshes of one frame: every enabled renderer's pieces with their drawn
// world matrices, bounds and looks, and how they are grouped for drawing. Each
// piece becomes an instance; pieces of one mesh with one texture that are
// drawn in a row become one batch, drawn with one instanced call. Grouping is
// plain data, so it is tested without a drawing context.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Renderer.h"
#include "platform/render/gles/FrameView.h"

namespace engine {

class DrawnPoseTable;
class Texture2D;
class World;

struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    int detail = 0;  ///< mesh detail level in the view (see Meshes.h)
    Matrix4x4 model;
    Vector3 centre;
    float radius = 0.0f;  ///< bounding sphere, world units
    SurfaceLook look;
    const Texture2D* texture = nullptr;  ///< the look's texture, or nullptr
    bool castShadows = true;
    bool receiveShadows = true;
    float depth = 0.0f;  ///< along the camera's forward axis, for sorting
};

/// What a batch's surface program must do beyond the common lit path (see Shaders.h).
struct SurfaceKind {
    bool unlit = false;
    bool additive = false;  ///< unlit light that fades out in fog
    bool receivesShadows = true;
    bool operator==(const SurfaceKind&) const = default;
};
/// The surface kind `item` is drawn with.
SurfaceKind SurfaceKindOf(const DrawItem& item);

/// One mesh piece as the mesh and shadow programs read it (per-instance attributes 3 to 10).
struct InstanceData {
    float model[16];    ///< column-major
    float color[4];     ///< base colour, straight alpha
    float emission[4];  ///< added light (rgb) and smoothness (w, 0..1)
    float texST[4];     ///< texture scale (xy) and offset (zw)
    float rim[4];       ///< the silhouette's colour (rgb) and how far it turns to it (w, 0..1)
};
static_assert(sizeof(InstanceData) == 32 * sizeof(float), "instance attributes are read with this stride");

/// A run of instances of one mesh, texture and surface kind, drawn with one call.
struct MeshBatch {
    MeshKind mesh = MeshKind::Box;
    int detail = 0;
    const Texture2D* texture = nullptr;
    SurfaceKind surface;
    uint32_t first = 0;  ///< first instance in FrameMeshes::instances
    uint32_t count = 0;
};

/// The frame's instances, in one buffer, and the batches of each pass.
struct FrameMeshes {
    std::vector<InstanceData> instances;
    std::vector<MeshBatch> shadow;       ///< casters inside the light's box
    std::vector<MeshBatch> opaque;       ///< by mesh and texture, each batch near to far
    std::vector<MeshBatch> transparent;  ///< far to near
    std::vector<MeshBatch> additive;     ///< far to near
    int instanceCount(const std::vector<MeshBatch>& batches) const;
};

/// Fills `items` (emptied first) with every enabled renderer's pieces, placed where `poses` draws them.
void GatherDrawItems(World& world, const FrameView& view, const DrawnPoseTable& poses,
                     std::vector<DrawItem>& items);

/// The shadow map's box as batching needs it.
struct ShadowCasting {
    std::array<ClipPlane, 6> frustum{};
    float texelsPerUnit = 1.0f;  ///< shadow map texels a world unit covers, for the casters' detail
};

/// Groups `items` into `out` (emptied first): the pieces inside the view into the opaque, transparent and
/// additive batches, and, when `shadow` is given, the opaque casters inside its box into the shadow
/// batches. `scratch` is reused from frame to frame.
void BuildFrameMeshes(const std::vector<DrawItem>& items, const FrameView& view, const ShadowCasting* shadow,
                      FrameMeshes& out, std::vector<const DrawItem*>& scratch);

}  // namespace engine
