#pragma once
// Building navigation data: walkable geometry in, Detour tile data out. The
// build runs Recast (voxelise, filter, regions, contours, polygons, detail
// mesh) and packs the result with dtCreateNavMeshData. Pure functions, no
// world state; the cache (NavMeshCache.h) sits in front of them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"

namespace engine {

/// Settings of one build. Units are world units and degrees.
struct NavMeshBuildSettings {
    /// Radius of the agents the mesh is built for; walls are kept this far away. [Limit: > 0]
    float agentRadius = 0.5f;
    /// Height of the agents; lower overhangs are not walkable. [Limit: > 0]
    float agentHeight = 2.0f;
    /// Steepest walkable slope in degrees. [Limits: 0 <= value < 90]
    float agentMaxSlope = 45.0f;
    /// Highest step an agent climbs. [Limit: >= 0]
    float agentClimb = 0.4f;
    /// Horizontal voxel size; 0 picks a third of the agent radius. [Limit: >= 0]
    float cellSize = 0.0f;
    /// Vertical voxel size; 0 picks half the cell size, at most 0.1. [Limit: >= 0]
    float cellHeight = 0.0f;
    /// Islands smaller than this many square world units are dropped. [Limit: >= 0]
    float minRegionArea = 2.0f;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

/// A solid convex volume (a collider, upright or tilted): floor inside it is not walkable, only its own
/// top, flat or sloped.
struct NavMeshSolid {
    std::vector<float>
        planes;  ///< a, b, c, d per face, (a, b, c) unit and outward: inside where ax+by+cz < d
    Vector3 boundsMin{};
    Vector3 boundsMax{};
};

/// What to build from, in the frame of the data being built. Every triangle counts, facing up or down:
/// the build keeps the upward-facing parts within the slope limit and treats the rest as obstacles.
/// Solids add that the space inside a closed shape is not floor.
struct NavMeshGeometry {
    std::vector<float> vertices;  ///< x, y, z per vertex
    std::vector<int> triangles;   ///< three vertex indices per triangle
    std::vector<NavMeshSolid> solids;

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }

    /// Appends one triangle whose front face points along `outward` (the winding is chosen for it).
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward);
    /// Appends a solid unit cube (-0.5..0.5 on each axis) carried by `toFrame`, faces pointing outwards.
    void AddBox(const Matrix4x4& toFrame);
    /// Appends an axis-aligned box with this centre and size.
    void AddBox(Vector3 center, Vector3 size);
    /// Appends a solid capsule along the local axis `axis` (0 x, 1 y, 2 z) carried by `toFrame`; a height at
    /// or below twice the radius gives a sphere. Approximated with a few rings.
    void AddCapsule(const Matrix4x4& toFrame, float radius, float height, int axis);
    /// Appends a solid cylinder with flat ends along the local axis `axis` (0 x, 1 y, 2 z) carried by
    /// `toFrame`, centred on the local origin; the round side is approximated with a few flat faces.
    void AddCylinder(const Matrix4x4& toFrame, float radius, float height, int axis);
    /// Appends every triangle of `other`.
    void Append(const NavMeshGeometry& other);
};

/// The result of a build: Detour tile data for one navigation mesh, in the geometry's frame.
struct NavMeshBuildResult {
    std::vector<uint8_t> tileData;  ///< empty when nothing walkable was found or the build failed
    std::string error;              ///< why tileData is empty; empty on success
    int polygonCount = 0;
    /// HashNavMeshInput of the geometry and settings it was built from: stored with the data, so that data
    /// built before the level changed can be told from data that matches it.
    uint64_t sourceHash = 0;
};

/// A 64-bit hash of the geometry and the settings (and the build's format version): the cache key.
uint64_t HashNavMeshInput(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

/// What one build starts from, with its HashNavMeshInput worked out once, on first use: the check of
/// shipped data, the disk cache and the build all ask for it, and hashing a level's geometry is not free.
/// It refers to the geometry and settings it is given, so it lives no longer than they do.
class NavMeshInput {
public:
    NavMeshInput(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings)
        : geometry_(geometry), settings_(settings) {}
    NavMeshInput(const NavMeshInput&) = delete;
    NavMeshInput& operator=(const NavMeshInput&) = delete;

    const NavMeshGeometry& geometry() const { return geometry_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    uint64_t hash() const {
        if (!hash_) {
            hash_ = HashNavMeshInput(geometry_, settings_);
        }
        return *hash_;
    }

private:
    const NavMeshGeometry& geometry_;
    const NavMeshBuildSettings& settings_;
    mutable std::optional<uint64_t> hash_;
};

/// Builds navigation data now. Geometry with no walkable surface gives an empty result with an error.
NavMeshBuildResult BuildNavMesh(const NavMeshInput& input);
NavMeshBuildResult BuildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

}  // namespace engine
