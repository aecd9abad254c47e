#pragma once
// Geometry of the built-in meshes, made on the CPU once and uploaded by the
// back end. Triangles are wound so that their front faces the outside.

#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    /// Radius of a ball about the origin that holds every vertex, world units at scale 1.
    float boundsRadius = 0.0f;
};

/// Round meshes come in detail levels: 0 is the finest (24 segments around), each next one coarser, for
/// pieces that cover fewer pixels. Flat meshes are the same at every level.
inline constexpr int kMeshDetailLevels = 3;

/// The geometry of one built-in mesh kind at detail level `detail` (0..kMeshDetailLevels-1).
MeshData BuildMesh(MeshKind kind, int detail = 0);
/// BuildMesh(kind).boundsRadius, worked out once (the same at every detail level).
float MeshBoundsRadius(MeshKind kind);
/// Whether `kind` encloses a volume (every ray that enters it leaves it), so that its back faces are
/// hidden behind its front faces: every kind but the plane and the quad.
bool MeshIsClosed(MeshKind kind);
/// Whether `kind` has coarser detail levels (round meshes) or one for all (flat ones).
bool MeshHasDetailLevels(MeshKind kind);
/// The detail level for a round piece whose silhouette is `radiusPixels` across its radius: coarser
/// levels only where their facets stay within about a pixel of the true outline.
int MeshDetailFor(float radiusPixels);

}  // namespace engine
