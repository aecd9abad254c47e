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

/// The geometry of one built-in mesh kind.
MeshData BuildMesh(MeshKind kind);
/// BuildMesh(kind).boundsRadius, worked out once.
float MeshBoundsRadius(MeshKind kind);

}  // namespace engine
