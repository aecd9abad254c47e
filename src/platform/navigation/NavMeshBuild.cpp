/*
 * Turns triangles and convex solids into packed Detour navigation data by running Recast's voxel
 * pipeline over one grid. The Add methods gather shapes as loose triangles, and the box and round
 * ones also record a solid: face planes plus bounds. BuildNavMesh checks the input, rasterises the
 * triangles, removes floor that lies inside a solid, shrinks the walkable area by the agent's
 * radius and traces what is left into polygons. Each stage feeds the next, so their order matters,
 * and a stage that fails ends the build with an error text. HashNavMeshInput fingerprints the same
 * geometry and settings, so that a cached result can be matched to its input.
 */
#include "platform/navigation/NavMeshBuild.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/math/Mathf.h"

namespace engine {

namespace {

// Bump when the build or the data layout changes, so cached results from older builds are not reused.
constexpr uint32_t kBuildFormatVersion = 2;
// Detour's query filters choose polygons by flag bits, so a polygon whose flags are 0 matches no
// include mask.
constexpr unsigned short kWalkableFlag = 1;

// The solid bounded by the triangles of `g` from `firstTriangle` on, which face outwards: one plane per
// face (the two triangles of a flat face give one), and the box around it.
NavMeshSolid SolidOf(const NavMeshGeometry& g, int firstTriangle) {
    NavMeshSolid solid;
    auto vertex = [&g](int index) {
        const float* v = &g.vertices[static_cast<size_t>(index) * 3];
        return Vector3{v[0], v[1], v[2]};
    };
    bool first = true;
    for (int t = firstTriangle; t < g.triangleCount(); ++t) {
        const Vector3 a = vertex(g.triangles[static_cast<size_t>(t) * 3]);
        const Vector3 b = vertex(g.triangles[static_cast<size_t>(t) * 3 + 1]);
        const Vector3 c = vertex(g.triangles[static_cast<size_t>(t) * 3 + 2]);
        for (const Vector3& p : {a, b, c}) {
            for (int axis = 0; axis < 3; ++axis) {
                // The very first corner replaces the default bounds; otherwise a solid far from
                // the origin would have its box stretched to the default values.
                solid.boundsMin[axis] = first ? p[axis] : std::min(solid.boundsMin[axis], p[axis]);
                solid.boundsMax[axis] = first ? p[axis] : std::max(solid.boundsMax[axis], p[axis]);
            }
            first = false;
        }
        Vector3 n = Vector3::Cross(b - a, c - a);  // the front, as AddTriangle winds it
        const float length = n.Length();
        // The length is twice the triangle's area. Dividing by a value near zero would give a
        // meaningless normal, while the corners have already counted towards the bounds.
        if (length < 1e-9f) {
            continue;  // a sliver adds no face
        }
        n = n / length;
        const float d = Vector3::Dot(n, a);
        bool known = false;
        for (size_t k = 0; k < solid.planes.size() && !known; k += 4) {
            const float* q = &solid.planes[k];
            // Two faces are the same plane when their normals nearly agree and their distances
            // differ by less than 1e-4. Both tests are needed: neighbouring faces can share a
            // distance, and parallel faces can share a normal.
            known = n.x * q[0] + n.y * q[1] + n.z * q[2] > 0.9999f && std::fabs(d - q[3]) < 1e-4f;
        }
        if (!known) {
            solid.planes.insert(solid.planes.end(), {n.x, n.y, n.z, d});
        }
    }
    return solid;
}

// Marks as not walkable every span of `chf` whose floor lies inside `solid`. A floor counts as inside when
// the point two cells above it is: the solid's own top, flat or sloped, is voxelised at or above its true
// height, so it stays walkable, while floor under the solid (or within a cell under its bottom) does not.
void MarkInside(const NavMeshSolid& solid, rcCompactHeightfield& chf) {
    if (solid.planes.empty()) {
        return;
    }
    const float cs = chf.cs;
    const float ch = chf.ch;
    // The bounds become a range of grid columns clamped to the field. A solid wholly outside the
    // grid ends with the start above the end, so the loops below do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor((solid.boundsMin.x - chf.bmin[0]) / cs)));
    const int x1 =
        std::min(chf.width - 1, static_cast<int>(std::floor((solid.boundsMax.x - chf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((solid.boundsMin.z - chf.bmin[2]) / cs)));
    // In a compact height field `height` is the number of cells along z, not a vertical size.
    const int z1 =
        std::min(chf.height - 1, static_cast<int>(std::floor((solid.boundsMax.z - chf.bmin[2]) / cs)));
    auto inside = [&solid](float x, float y, float z) {
        for (size_t k = 0; k < solid.planes.size(); k += 4) {
            const float* q = &solid.planes[k];
            // A point exactly on a face counts as outside, so one failed plane is enough to reject
            // it.
            if (q[0] * x + q[1] * y + q[2] * z >= q[3]) {
                return false;
            }
        }
        return true;
    };
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // Each column is judged at its centre, hence the half cell.
            const float cx = chf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
            const float cz = chf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
            const rcCompactCell& cell = chf.cells[x + z * chf.width];
            const unsigned end = cell.index + static_cast<unsigned>(cell.count);
            for (unsigned i = cell.index; i < end; ++i) {
                const float floorY = chf.bmin[1] + static_cast<float>(chf.spans[i].y) * ch;
                // With ch = 0.1 and a box from y = 0 to y = 1, ground at 0 is tested at 0.2 and
                // marked, while the box's top at 1.0 is tested at 1.2 and kept.
                if (inside(cx, floorY + 2.0f * ch, cz)) {
                    chf.areas[i] = RC_NULL_AREA;
                }
            }
        }
    }
}

// Recast objects must go back through Recast's own free functions. One overload per type lets a
// single deleter serve every RecastPtr, so each early return in BuildNavMesh releases what was
// built so far.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

NavMeshBuildResult Failed(std::string why) {
    NavMeshBuildResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

// `outward` only has to point to the front side; its length does not matter. Each triangle gets
// three vertices of its own, so corners are not shared between triangles.
void NavMeshGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    // Recast takes the normal of (b - a) x (c - a) as the front of a triangle.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0.0f) {
        // Swapping two corners negates the cross product, which turns the front to the other side.
        std::swap(b, c);
    }
    // Taken before the insert, so that it is the index of the first new vertex.
    const int base = vertexCount();
    for (const Vector3& v : {a, b, c}) {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// `toFrame` carries a unit cube centred on the origin, so size, rotation and place all come from
// the matrix.
void NavMeshGeometry::AddBox(const Matrix4x4& toFrame) {
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose the +x, +y and +z side: corner 5 is (0.5, -0.5,
        // 0.5). The face table relies on this; its first face, 0 2 6 4, has bit 0 clear throughout
        // and is the -x side.
        corners[i] =
            toFrame.MultiplyPoint({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    const Vector3 center = toFrame.MultiplyPoint({0, 0, 0});
    const int firstTriangle = triangleCount();
    // Each face as four corner indices in order around it.
    constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        const Vector3 faceCenter = (corners[f[0]] + corners[f[1]] + corners[f[2]] + corners[f[3]]) * 0.25f;
        // Taken from the carried points rather than from fixed normals, so the faces still turn
        // outwards when the matrix mirrors the box.
        const Vector3 outward = faceCenter - center;
        AddTriangle(corners[f[0]], corners[f[1]], corners[f[2]], outward);
        AddTriangle(corners[f[0]], corners[f[2]], corners[f[3]], outward);
    }
    solids.push_back(SolidOf(*this, firstTriangle));
}

void NavMeshGeometry::AddBox(Vector3 center, Vector3 size) {
    AddBox(Matrix4x4::TRS(center, Quaternion::Identity(), size));
}

namespace {

// A solid of revolution about the local axis `axis` carried by `toFrame`: from the pole at `lowPole` along
// the axis through `rings` ((offset along the axis, ring radius), in order) to the pole at `highPole`.
void AddRevolved(NavMeshGeometry& g, const Matrix4x4& toFrame, int axis, float lowPole, float highPole,
                 const std::vector<std::pair<float, float>>& rings) {
    // Twelve segments make steps of 30 degrees around the axis.
    constexpr int kSegments = 12;
    Vector3 along{}, side1{}, side2{};
    // The two side axes follow the main one cyclically: for axis 1 (y) they are z and x.
    along[axis] = 1.0f;
    side1[(axis + 1) % 3] = 1.0f;
    side2[(axis + 2) % 3] = 1.0f;
    auto point = [&](float offset, float ringRadius, int segment) {
        const float t = 2.0f * Mathf::kPi * static_cast<float>(segment) / kSegments;
        return toFrame.MultiplyPoint(along * offset + side1 * (ringRadius * std::cos(t)) +
                                     side2 * (ringRadius * std::sin(t)));
    };
    const Vector3 center = toFrame.MultiplyPoint(along * ((lowPole + highPole) * 0.5f));
    const Vector3 bottomPole = toFrame.MultiplyPoint(along * lowPole);
    const Vector3 topPole = toFrame.MultiplyPoint(along * highPole);
    const int firstTriangle = g.triangleCount();
    auto add = [&](Vector3 a, Vector3 b, Vector3 c) {
        // The direction from the solid's centre to the triangle's middle serves as outward, which
        // holds because the callers' profiles are convex.
        g.AddTriangle(a, b, c, (a + b + c) * (1.0f / 3) - center);
    };
    for (int s = 0; s < kSegments; ++s) {
        // Wraps round, so segment 11 joins segment 0 and closes the ring.
        const int n = (s + 1) % kSegments;
        add(bottomPole, point(rings.front().first, rings.front().second, s),
            point(rings.front().first, rings.front().second, n));
        add(topPole, point(rings.back().first, rings.back().second, s),
            point(rings.back().first, rings.back().second, n));
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            const Vector3 a = point(rings[r].first, rings[r].second, s);
            const Vector3 b = point(rings[r].first, rings[r].second, n);
            const Vector3 c = point(rings[r + 1].first, rings[r + 1].second, n);
            const Vector3 d = point(rings[r + 1].first, rings[r + 1].second, s);
            add(a, b, c);
            add(a, c, d);
        }
    }
    // For a cylinder this reduces 48 triangles to 14 planes: 12 sides and two flat ends, each end
    // a fan of 12 triangles in one plane.
    g.solids.push_back(SolidOf(g, firstTriangle));
}

}  // namespace

// `height` is the whole length, caps included: radius 0.5 and height 2 leave a straight half of
// 0.5 and poles at -1 and 1. When the height is no more than twice the radius, the straight part
// is 0 and the shape is a sphere.
void NavMeshGeometry::AddCapsule(const Matrix4x4& toFrame, float radius, float height, int axis) {
    constexpr int kCapRings = 3;
    radius = std::max(radius, 0.0f);
    const float halfStraight = std::max(height * 0.5f - radius, 0.0f);
    // Rings from one pole to the other: (offset along the axis, ring radius).
    std::vector<std::pair<float, float>> rings;
    for (int i = 1; i <= kCapRings; ++i) {
        // The angle runs 60, 30, 0 degrees, from near the pole to the rim. For radius 0.5 and
        // height 2 the lower rings lie at about -0.933, -0.75 and -0.5, with radii 0.25, 0.433 and
        // 0.5.
        const float a = Mathf::kPi * 0.5f * (1.0f - static_cast<float>(i) / kCapRings);
        rings.push_back({-halfStraight - radius * std::sin(a), radius * std::cos(a)});
    }
    // Counts back down so that the rings stay in order along the axis. In a sphere the two middle
    // rings coincide, and SolidOf skips the empty triangles between them.
    for (int i = kCapRings; i >= 1; --i) {
        const float a = Mathf::kPi * 0.5f * (1.0f - static_cast<float>(i) / kCapRings);
        rings.push_back({halfStraight + radius * std::sin(a), radius * std::cos(a)});
    }
    AddRevolved(*this, toFrame, std::clamp(axis, 0, 2), -halfStraight - radius, halfStraight + radius, rings);
}

// Negative sizes are treated as 0. Two rings are enough, since the side is straight between the
// rims.
void NavMeshGeometry::AddCylinder(const Matrix4x4& toFrame, float radius, float height, int axis) {
    radius = std::max(radius, 0.0f);
    const float half = std::max(height, 0.0f) * 0.5f;
    // Flat ends: each pole lies in the plane of its rim, so the top is a level disc.
    AddRevolved(*this, toFrame, std::clamp(axis, 0, 2), -half, half, {{-half, radius}, {half, radius}});
}

// Both geometries must be in the same frame, and `other` must be a different object, as its lists
// are read while these grow. Indices shift by the old vertex count; solids hold planes rather than
// indices and are copied as they are.
void NavMeshGeometry::Append(const NavMeshGeometry& other) {
    const int base = vertexCount();
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int index : other.triangles) {
        triangles.push_back(base + index);
    }
    solids.insert(solids.end(), other.solids.begin(), other.solids.end());
}

NavMeshBuildResult BuildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    return BuildNavMesh(NavMeshInput(geometry, settings));
}

NavMeshBuildResult BuildNavMesh(const NavMeshInput& input) {
    const NavMeshGeometry& geometry = input.geometry();
    const NavMeshBuildSettings& settings = input.settings();
    if (geometry.empty()) {
        return Failed("no geometry to build from");
    }
    // Written as "not greater than 0" so that a NaN radius or height is refused as well.
    if (!(settings.agentRadius > 0.0f) || !(settings.agentHeight > 0.0f) || settings.agentClimb < 0.0f ||
        settings.agentMaxSlope < 0.0f || settings.agentMaxSlope >= 90.0f) {
        return Failed("agent settings out of range (radius and height > 0, climb >= 0, slope in [0, 90))");
    }
    // Recast reads vertices through raw pointers, so a bad index has to be caught before any call
    // below.
    for (int index : geometry.triangles) {
        if (index < 0 || index >= geometry.vertexCount()) {
            return Failed("a triangle names vertex " + std::to_string(index) + " of " +
                          std::to_string(geometry.vertexCount()));
        }
    }

    // Without a given size a cell is a third of the agent's radius, but at least 0.05: radius 0.5
    // gives cells about 0.167 wide and 0.083 high.
    const float cs =
        settings.cellSize > 0.0f ? settings.cellSize : std::max(0.05f, settings.agentRadius / 3.0f);
    const float ch = settings.cellHeight > 0.0f ? settings.cellHeight : std::min(cs * 0.5f, 0.1f);

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Limits in cells are rounded against the agent: headroom and clearance up, climb down. With
    // ch = 0.1 a climb of 0.45 becomes 4 cells; with cs = 0.2 a radius of 0.5 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // World area becomes a cell count: 2 square units at cs = 0.5 are 8 cells.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = std::max(cfg.minRegionArea, 400);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    rcCalcBounds(geometry.vertices.data(), geometry.vertexCount(), cfg.bmin, cfg.bmax);
    // A margin of a few cells, so that flat or thin input still makes a grid of some size.
    for (int axis = 0; axis < 3; ++axis) {
        cfg.bmin[axis] -= 2.0f * cs;
        cfg.bmax[axis] += 2.0f * cs;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened to 64 bits before multiplying, so that a huge grid cannot overflow the very check
    // meant to refuse it.
    if (static_cast<int64_t>(cfg.width) * cfg.height > 4096LL * 4096LL) {
        return Failed("geometry too large for one mesh at this cell size (" + std::to_string(cfg.width) +
                      " x " + std::to_string(cfg.height) + " cells)");
    }

    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return Failed("out of memory for the height field");
    }
    // All triangles start as not walkable; the next call marks only those within the slope limit,
    // judged by the winding AddTriangle gave them.
    std::vector<unsigned char> areas(static_cast<size_t>(geometry.triangleCount()), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), geometry.vertexCount(),
                            geometry.triangles.data(), geometry.triangleCount(), areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), geometry.vertexCount(),
                              geometry.triangles.data(), areas.data(), geometry.triangleCount(), *solid,
                              cfg.walkableClimb)) {
        return Failed("rasterising the triangles failed");
    }
    // This filter can make low obstacles walkable again, so it must come before the ledge filter,
    // whose result it would otherwise override.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return Failed("building the compact height field failed");
    }
    // The compact field replaces the voxel field, whose memory is released before the later stages
    // allocate theirs.
    solid.reset();
    // Floor inside a solid is not floor; its own top stays walkable.
    for (const NavMeshSolid& s : geometry.solids) {
        MarkInside(s, *chf);
    }
    // Erosion must follow MarkInside, so that the agent's radius is also kept clear of the areas
    // just marked. The regions in turn are grown from the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return Failed("building walkable regions failed");
    }
    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        return Failed("building contours failed");
    }
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        return Failed("building polygons failed");
    }
    if (pmesh->npolys == 0) {
        return Failed("no walkable surface in the geometry");
    }
    // Detour stores vertex indices in 16 bits, so larger meshes cannot be packed.
    if (pmesh->nverts >= 0xffff) {
        return Failed("too many vertices for one mesh (" + std::to_string(pmesh->nverts) + ")");
    }
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return Failed("building the detail mesh failed");
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in `cfg`.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return Failed("packing the navigation data failed");
    }
    NavMeshBuildResult result;
    // The bytes are copied out, so Detour's buffer can be freed below with its matching dtFree.
    result.tileData.assign(data, data + size);
    result.polygonCount = pmesh->npolys;
    result.sourceHash = input.hash();
    dtFree(data);
    return result;
}

// Every setting BuildNavMesh reads must be hashed here, or a change to it would leave the hash as
// it was. Changes to constants inside the build are not seen and need a new kBuildFormatVersion.
// Raw bytes are hashed in order, so the same triangles in another order give another hash.
uint64_t HashNavMeshInput(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto bytes = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ b[i]) * 1099511628211ull;
        }
    };
    auto value = [&bytes](const auto& v) { bytes(&v, sizeof v); };
    value(kBuildFormatVersion);
    value(settings.agentRadius);
    value(settings.agentHeight);
    value(settings.agentMaxSlope);
    value(settings.agentClimb);
    value(settings.cellSize);
    value(settings.cellHeight);
    value(settings.minRegionArea);
    // Each count goes in before its data, so that values moving from one list to the next change
    // the hash.
    value(geometry.vertices.size());
    bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(float));
    value(geometry.triangles.size());
    bytes(geometry.triangles.data(), geometry.triangles.size() * sizeof(int));
    value(geometry.solids.size());
    for (const NavMeshSolid& s : geometry.solids) {
        value(s.planes.size());
        bytes(s.planes.data(), s.planes.size() * sizeof(float));
        value(s.boundsMin);
        value(s.boundsMax);
    }
    return h;
}

}  // namespace engine
