/*
 * Turns navigation data into bytes and back: a fixed header with the build settings, polygon count
 * and source hash, then the Detour tile. DecodeNavMesh checks the outer header, has
 * DetourTileProblem examine the tile, and writes to the caller's objects only after everything has
 * passed. The order of the tile checks matters, since each relies on the ones before it: counts
 * must match the tile's size before arrays are read, and vertex indices must be in range before
 * corners are looked up. A check returns an empty string when it finds nothing wrong, else the
 * reason in words for a message.
 */
#include "platform/navigation/NavMeshFormat.h"

#include <DetourNavMesh.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine::detail {

namespace {

// Four characters without a terminating zero, so it is copied and compared by its size, not as a
// string.
constexpr char kMagic[4] = {'B', 'W', 'N', 'M'};
// Raise this whenever Header or NavMeshBuildSettings changes: both are stored as raw bytes, and an
// older file of the same length could not be told apart otherwise.
constexpr uint32_t kVersion = 2;  // 2: the hash of the build's input

// Data files ship with the content, read as they were written.
static_assert(std::endian::native == std::endian::little, "navigation data files are little-endian");

// Copied to and from the file as it lies in memory, so field order and sizes are the format. The
// seven floats of the settings take 28 bytes, which puts tileSize at offset 40 without padding and
// makes the header 56 bytes long.
struct Header {
    char magic[4];
    uint32_t version;
    NavMeshBuildSettings settings;
    int32_t polygonCount;
    uint64_t tileSize;
    uint64_t sourceHash;  // HashNavMeshInput of what it was built from: a changed level no longer matches
};

// No level reaches this far from its data's origin; beyond it the squared distances Detour compares overflow.
constexpr float kFarthestCoordinate = 1.0e6f;
// Detour's polygon references keep at least 10 bits for the salt of a one-tile mesh, 22 for the polygon.
constexpr int kMostPolygons = 1 << 22;
// The narrowest tile Detour may divide positions by (it finds the tile of a position that way).
constexpr float kNarrowestTile = 0.01f;
// The bounding-volume tree stores positions as 16-bit steps across the tile; a query rounds one step up.
constexpr double kMostTreeSteps = 65000.0;

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
uint64_t Align4(uint64_t n) {
    return (n + 3) & ~uint64_t{3};
}

// Tile bytes need not be aligned here: every struct is copied out.
template <class T>
T At(const uint8_t* data, uint64_t offset) {
    // No bounds are checked here; the caller must already know that offset + sizeof(T) lies within
    // the data.
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// NaN and the infinities fail too; the limit itself passes, on either side of zero.
bool IsCoordinate(float v) {
    return std::isfinite(v) && std::fabs(v) <= kFarthestCoordinate;
}

std::string N(int64_t n) {
    return std::to_string(n);
}

// Where each array of a tile starts, as dtNavMesh::addTile lays them out one after the other.
struct TileLayout {
    // Byte offsets from the start of the tile; end is one past the last array, so it is also the
    // size the tile must have.
    uint64_t verts = 0, polys = 0, links = 0, detailMeshes = 0, detailVerts = 0, detailTris = 0, bvNodes = 0,
             offMeshCons = 0, end = 0;
};

// The counts must not be negative.
TileLayout LayOut(const dtMeshHeader& h) {
    TileLayout layout;
    uint64_t at = Align4(sizeof(dtMeshHeader));
    // Hands out the current offset and moves on by the array's rounded size. Counts are widened
    // before multiplying, so a large one cannot overflow an int. With Detour's 100-byte header the
    // vertices start at 100; ten of them take 120 bytes, so the polygons start at 220.
    auto next = [&at](int count, uint64_t size) {
        const uint64_t start = at;
        at += Align4(static_cast<uint64_t>(count) * size);
        return start;
    };
    // The order of these calls is the order of the arrays in the tile; swapping two would misplace
    // the arrays between them.
    layout.verts = next(h.vertCount, 3 * sizeof(float));
    layout.polys = next(h.polyCount, sizeof(dtPoly));
    layout.links = next(h.maxLinkCount, sizeof(dtLink));
    layout.detailMeshes = next(h.detailMeshCount, sizeof(dtPolyDetail));
    layout.detailVerts = next(h.detailVertCount, 3 * sizeof(float));
    layout.detailTris = next(h.detailTriCount, 4);
    layout.bvNodes = next(h.bvNodeCount, sizeof(dtBVNode));
    layout.offMeshCons = next(h.offMeshConCount, sizeof(dtOffMeshConnection));
    layout.end = at;
    return layout;
}

std::string HeaderProblem(const dtMeshHeader& h, size_t size) {
    if (h.magic != DT_NAVMESH_MAGIC) {
        return "the tile is not Detour navigation data";
    }
    if (h.version != DT_NAVMESH_VERSION) {
        return "the tile is of Detour format " + N(h.version) + ", not " + N(DT_NAVMESH_VERSION);
    }
    const struct {
        const char* name;
        int count;
    } counts[] = {{"polygons", h.polyCount},
                  {"vertices", h.vertCount},
                  {"links", h.maxLinkCount},
                  {"detail meshes", h.detailMeshCount},
                  {"detail vertices", h.detailVertCount},
                  {"detail triangles", h.detailTriCount},
                  {"tree nodes", h.bvNodeCount},
                  {"off-mesh connections", h.offMeshConCount}};
    std::string listed;
    for (const auto& c : counts) {
        // Has to precede LayOut: a negative count cast to uint64_t becomes huge, and the wrapped
        // sum could match the size by chance.
        if (c.count < 0) {
            return "the tile's header gives " + N(c.count) + " " + c.name;
        }
        listed += (listed.empty() ? "" : ", ") + N(c.count) + " " + c.name;
    }
    const uint64_t needed = LayOut(h).end;
    // The match must be exact. From here on, any array element whose index is below its count lies
    // inside the tile.
    if (needed != size) {
        return "the tile's counts (" + listed + ") need " + std::to_string(needed) + " bytes but it holds " +
               std::to_string(size);
    }
    if (h.x != 0 || h.y != 0 || h.layer != 0) {
        return "the tile stands at grid cell (" + N(h.x) + ", " + N(h.y) + ", " + N(h.layer) +
               "), not alone at (0, 0, 0)";
    }
    if (h.polyCount == 0 || h.polyCount > kMostPolygons) {
        return "the tile holds " + N(h.polyCount) + " polygons (1 to " + N(kMostPolygons) + ")";
    }
    // Detour's addTile chains the links into a free list and writes to the last one, at
    // maxLinkCount - 1, which does not exist for a count of 0.
    if (h.maxLinkCount == 0) {
        return "the tile has no room for links";
    }
    // Without such connections, the index at which their polygons would start equals the polygon
    // count.
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) {
        return "the tile holds off-mesh connections, which the game's builds never make";
    }
    // DetailProblem reads the detail mesh at the polygon's own index, so the two counts have to
    // agree.
    if (h.detailMeshCount != h.polyCount) {
        return "the tile has " + N(h.detailMeshCount) + " detail meshes for " + N(h.polyCount) + " polygons";
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (!IsCoordinate(h.bmin[axis]) || !IsCoordinate(h.bmax[axis]) || h.bmin[axis] > h.bmax[axis]) {
            return "the tile's bounds are not finite, ordered coordinates within " +
                   N(static_cast<int64_t>(kFarthestCoordinate)) + " units";
        }
    }
    // Only x and z need a width; a level that is perfectly flat has equal y bounds and passes.
    if (!(h.bmax[0] - h.bmin[0] >= kNarrowestTile) || !(h.bmax[2] - h.bmin[2] >= kNarrowestTile)) {
        return "the tile is narrower than " + std::to_string(kNarrowestTile) + " units";
    }
    for (float v : {h.walkableHeight, h.walkableRadius, h.walkableClimb}) {
        if (!IsCoordinate(v) || v < 0) {
            return "the tile's agent height, radius or climb is negative or not finite";
        }
    }
    // The tree is optional, and without nodes the scale is not looked at. With a scale of 10 steps
    // per unit, a tile may span up to 6500 units on an axis, since 10 * 6500 is 65000.
    if (h.bvNodeCount > 0) {
        bool fits = std::isfinite(h.bvQuantFactor) && h.bvQuantFactor > 0;
        for (int axis = 0; fits && axis < 3; ++axis) {
            fits = double{h.bvQuantFactor} * (double{h.bmax[axis]} - double{h.bmin[axis]}) <= kMostTreeSteps;
        }
        if (!fits) {
            return "the tile's tree scale does not fit its bounds";
        }
    }
    return {};
}

std::string VerticesProblem(const uint8_t* tile, uint64_t start, int count, const char* what) {
    // Counts single floats, not vertices, in 64 bits because count * 3 may not fit an int. A bad
    // float 7 is reported as vertex 2, its y.
    for (int64_t i = 0; i < int64_t{count} * 3; ++i) {
        if (!IsCoordinate(At<float>(tile, start + static_cast<uint64_t>(i) * sizeof(float)))) {
            return std::string(what) + " " + N(i / 3) + " is not at a finite position within " +
                   N(static_cast<int64_t>(kFarthestCoordinate)) + " units";
        }
    }
    return {};
}

dtPoly PolygonAt(const uint8_t* tile, const TileLayout& layout, int index) {
    return At<dtPoly>(tile, layout.polys + static_cast<uint64_t>(index) * sizeof(dtPoly));
}

// The corners of a polygon seen from above (x, z); the indices must have been checked.
struct Corner {
    double x, z;
};
// k wraps round, so callers can ask for k + 1 and k + 2 at the last corners: in a polygon of four,
// 5 means corner 1. The vertex count must not be zero.
Corner CornerAt(const uint8_t* tile, const TileLayout& layout, const dtPoly& p, int k) {
    const uint64_t at = layout.verts + uint64_t{p.verts[k % p.vertCount]} * 3 * sizeof(float);
    return {At<float>(tile, at), At<float>(tile, at + 2 * sizeof(float))};
}

std::string PolygonProblem(const uint8_t* tile, const TileLayout& layout, const dtMeshHeader& h,
                           const dtPoly& p, int index) {
    const std::string polygon = "polygon " + N(index);
    if (p.getType() != DT_POLYTYPE_GROUND) {
        return polygon + " is not a ground polygon";
    }
    // Comes first because the loops below index verts and neis, which have DT_VERTS_PER_POLYGON
    // entries.
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) {
        return polygon + " has " + N(p.vertCount) + " corners (3 to " + N(DT_VERTS_PER_POLYGON) + ")";
    }
    for (int k = 0; k < p.vertCount; ++k) {
        if (p.verts[k] >= h.vertCount) {
            return polygon + ": corner " + N(k) + " is vertex " + N(p.verts[k]) + " of " + N(h.vertCount);
        }
    }
    // Convex and wound as the build winds them, seen from above: Detour walks a ray from polygon to
    // polygon by where it enters and leaves each, which for any other shape can lead back for ever.
    double area = 0;
    for (int k = 0; k < p.vertCount; ++k) {
        const Corner a = CornerAt(tile, layout, p, k);
        const Corner b = CornerAt(tile, layout, p, k + 1);
        const Corner c = CornerAt(tile, layout, p, k + 2);
        // The cross product of two successive edges, positive for a bend in the build's direction.
        // The unit square (0,0), (0,1), (1,1), (1,0) in x, z gives 1 at each corner; the reverse
        // order gives -1. Zero is let through, as a corner may lie on a straight edge.
        const double turn = (b.z - a.z) * (c.x - b.x) - (b.x - a.x) * (c.z - b.z);
        if (turn < 0) {
            return polygon + " is not convex at corner " + N((k + 1) % p.vertCount);
        }
        area += turn;
    }
    // The sum is not the true area (the unit square gives 4), but it is zero exactly when no
    // corner bends, as when all lie on one line.
    if (!(area > 0)) {
        return polygon + " has no area";
    }
    for (int k = 0; k < p.vertCount; ++k) {
        // Neighbours are stored one above their index so that 0 can mean none: 5 leads to polygon
        // 4.
        const unsigned short neighbour = p.neis[k];
        if (neighbour == 0 || (neighbour & DT_EXT_LINK) != 0) {
            continue;  // a wall, or an edge to another tile (there is none)
        }
        if (neighbour - 1 >= h.polyCount) {
            return polygon + ": edge " + N(k) + " leads to polygon " + N(neighbour - 1) + " of " +
                   N(h.polyCount);
        }
        // The neighbour shares this edge, its corners the other way round, and leads back.
        const dtPoly other = PolygonAt(tile, layout, neighbour - 1);
        // The neighbour may not have been checked yet, so its corner count is tested before its
        // arrays are indexed. If polygon 2 has an edge from vertex 7 to 9, the neighbour needs one
        // from 9 to 7 whose stored value is 3.
        bool shared = false;
        for (int j = 0; !shared && j < other.vertCount && other.vertCount <= DT_VERTS_PER_POLYGON; ++j) {
            shared = other.neis[j] == index + 1 && other.verts[j] == p.verts[(k + 1) % p.vertCount] &&
                     other.verts[(j + 1) % other.vertCount] == p.verts[k];
        }
        if (!shared) {
            return polygon + ": edge " + N(k) + " leads to polygon " + N(neighbour - 1) +
                   ", which does not share it";
        }
    }
    return {};
}

// Expects a polygon that has passed PolygonProblem, because its corner count decides which detail
// indices are valid.
std::string DetailProblem(const uint8_t* tile, const TileLayout& layout, const dtMeshHeader& h,
                          const dtPoly& p, int index) {
    const auto d =
        At<dtPolyDetail>(tile, layout.detailMeshes + static_cast<uint64_t>(index) * sizeof(dtPolyDetail));
    const std::string mesh = "detail mesh " + N(index);
    // Added in 64 bits, since a vertBase near the 32-bit limit would otherwise wrap to a small
    // sum. A count of 0 is fine here: such a mesh uses the polygon's corners alone.
    if (uint64_t{d.vertBase} + d.vertCount > static_cast<uint64_t>(h.detailVertCount)) {
        return mesh + " uses detail vertices past the " + N(h.detailVertCount) + " the tile holds";
    }
    if (d.triCount == 0 || uint64_t{d.triBase} + d.triCount > static_cast<uint64_t>(h.detailTriCount)) {
        return mesh + " has no triangles or uses triangles past the " + N(h.detailTriCount) +
               " the tile holds";
    }
    bool onBoundary = false;
    for (unsigned t = 0; t < d.triCount; ++t) {
        const uint64_t at = layout.detailTris + (uint64_t{d.triBase} + t) * 4;
        for (int k = 0; k < 3; ++k) {
            // Indices below the polygon's corner count name its corners, the rest its own detail vertices.
            const int corner = tile[at + static_cast<uint64_t>(k)];
            // With 4 corners and 2 detail vertices, 0 to 3 are corners, 4 and 5 are detail
            // vertices, and 6 is refused.
            if (corner >= p.vertCount + d.vertCount) {
                return mesh + ": triangle " + N(t) + " uses vertex " + N(corner) + " of " +
                       N(p.vertCount + d.vertCount);
            }
            // The triangle's fourth byte holds the flags of its three edges. One boundary edge
            // anywhere in the mesh is enough.
            onBoundary =
                onBoundary || (dtGetDetailTriEdgeFlags(tile[at + 3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
        }
    }
    // Detour finds the closest point of a polygon beside a position on these edges, and has none without.
    if (!onBoundary) {
        return mesh + " has no triangle edge on its polygon's boundary";
    }
    return {};
}

std::string TreeProblem(const uint8_t* tile, const TileLayout& layout, const dtMeshHeader& h) {
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const auto node = At<dtBVNode>(tile, layout.bvNodes + static_cast<uint64_t>(n) * sizeof(dtBVNode));
        // A leaf names its polygon; an inner node says how many nodes to skip when a query misses it.
        const bool fits =
            node.i >= 0 ? node.i < h.polyCount : node.i != INT_MIN && int64_t{n} - node.i <= h.bvNodeCount;
        // Inner node 3 with i = -4 skips to node 7, which is allowed when there are at least 7
        // nodes; landing exactly on the count ends the walk. A skip is at least 1, so a query
        // moves forward. INT_MIN is refused because Detour negates the value, which would
        // overflow.
        if (!fits) {
            return "tree node " + N(n) + " points outside the tile (" + N(node.i) + ")";
        }
    }
    return {};
}

}  // namespace

std::string DetourTileProblem(const uint8_t* tile, size_t size) {
    if (size < sizeof(dtMeshHeader)) {
        return "the tile holds " + std::to_string(size) + " bytes, less than its header";
    }
    // Copied only now that the size is known to cover it.
    const auto h = At<dtMeshHeader>(tile, 0);
    if (std::string problem = HeaderProblem(h, size); !problem.empty()) {
        return problem;
    }
    const TileLayout layout = LayOut(h);
    if (std::string problem = VerticesProblem(tile, layout.verts, h.vertCount, "vertex"); !problem.empty()) {
        return problem;
    }
    if (std::string problem = VerticesProblem(tile, layout.detailVerts, h.detailVertCount, "detail vertex");
        !problem.empty()) {
        return problem;
    }
    for (int i = 0; i < h.polyCount; ++i) {
        // PolygonProblem goes first for each polygon, as DetailProblem uses its corner count
        // unchecked.
        const dtPoly p = PolygonAt(tile, layout, i);
        if (std::string problem = PolygonProblem(tile, layout, h, p, i); !problem.empty()) {
            return problem;
        }
        if (std::string problem = DetailProblem(tile, layout, h, p, i); !problem.empty()) {
            return problem;
        }
    }
    return TreeProblem(tile, layout, h);
}

// The error text is not stored, and a result without tile data gives a header that DecodeNavMesh
// refuses.
std::string EncodeNavMesh(const NavMeshBuildResult& result, const NavMeshBuildSettings& settings) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.settings = settings;
    h.polygonCount = result.polygonCount;
    h.tileSize = result.tileData.size();
    h.sourceHash = result.sourceHash;
    std::string out(sizeof h + result.tileData.size(), '\0');
    std::memcpy(out.data(), &h, sizeof h);
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!result.tileData.empty()) {
        std::memcpy(out.data() + sizeof h, result.tileData.data(), result.tileData.size());
    }
    return out;
}

// Says nothing about whether the data is current: the source hash and settings are handed out for
// the caller to compare with its own.
bool DecodeNavMesh(std::string_view bytes, NavMeshBuildResult& result, NavMeshBuildSettings& settings,
                   std::string* problem) {
    auto refuse = [problem](std::string why) {
        if (problem) {
            *problem = std::move(why);
        }
        return false;
    };
    Header h{};
    if (bytes.size() < sizeof h) {
        return refuse("it holds " + std::to_string(bytes.size()) + " bytes, less than its header");
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        return refuse("it is not navigation data");
    }
    if (h.version != kVersion) {
        return refuse("it is navigation data of format " + std::to_string(h.version) + ", not " +
                      std::to_string(kVersion));
    }
    // The subtraction cannot wrap, as the length was checked above. A file of 1056 bytes must give
    // a tile size of 1000.
    if (h.tileSize != bytes.size() - sizeof h) {
        return refuse("its header gives a tile of " + std::to_string(h.tileSize) + " bytes but " +
                      std::to_string(bytes.size() - sizeof h) + " follow");
    }
    const auto* tile = reinterpret_cast<const uint8_t*>(bytes.data()) + sizeof h;
    if (std::string why = DetourTileProblem(tile, bytes.size() - sizeof h); !why.empty()) {
        return refuse(std::move(why));
    }
    // The count is stored in both headers; it is compared only here because the tile's header must
    // be known to be complete before it is read.
    if (h.polygonCount != At<dtMeshHeader>(tile, 0).polyCount) {
        return refuse("its header counts " + std::to_string(h.polygonCount) +
                      " polygons but the tile holds " + std::to_string(At<dtMeshHeader>(tile, 0).polyCount));
    }
    // From here nothing is refused, so a failed call leaves result and settings as they were.
    result.tileData.assign(tile, tile + h.tileSize);
    result.polygonCount = h.polygonCount;
    result.sourceHash = h.sourceHash;
    result.error.clear();
    settings = h.settings;
    if (problem) {
        problem->clear();
    }
    return true;
}

}  // namespace engine::detail
