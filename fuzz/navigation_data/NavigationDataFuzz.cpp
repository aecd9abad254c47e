// Fuzz target: stored navigation data, in the one byte form that both the disk cache and shipped data
// files use. The reader either refuses the bytes with a reason, or accepts data that Detour can be given
// as the game gives it: added as a one-tile mesh, every array Detour laid out walked here (this code is
// instrumented, the packaged Detour is not, so an index past its array shows here), then queried the ways
// the game queries it (nearest polygons, paths, ray casts, walls, an agent of a crowd walking) without a
// fault. Accepted data also writes back to the same bytes.
//
//   navigation_data_fuzz -max_total_time=60 fuzz/navigation_data/corpus

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/navigation/NavMeshFormat.h"

namespace {

// Frees the Detour objects on every way out.
struct DetourObjects {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    ~DetourObjects() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// Reads every element an index of the tile names, through the pointers Detour set up.
float WalkTile(const dtNavMesh& mesh, const dtMeshTile& tile) {
    const dtMeshHeader& h = *tile.header;
    float sum = 0.0f;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = tile.polys[i];
        FUZZ_CHECK(p.vertCount <= DT_VERTS_PER_POLYGON);
        for (int k = 0; k < p.vertCount; ++k) {
            sum += tile.verts[p.verts[k] * 3 + 2];
            if (p.neis[k] != 0 && (p.neis[k] & DT_EXT_LINK) == 0) {
                sum += tile.polys[p.neis[k] - 1].vertCount;
            }
        }
        for (unsigned link = p.firstLink; link != DT_NULL_LINK; link = tile.links[link].next) {
            FUZZ_CHECK(link < static_cast<unsigned>(h.maxLinkCount));
            const dtPolyRef ref = tile.links[link].ref;
            FUZZ_CHECK(mesh.isValidPolyRef(ref));
            FUZZ_CHECK(tile.links[link].edge < p.vertCount);
        }
        const dtPolyDetail& d = tile.detailMeshes[i];
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* corners = &tile.detailTris[(d.triBase + t) * 4];
            for (int k = 0; k < 3; ++k) {
                sum += corners[k] < p.vertCount
                           ? tile.verts[p.verts[corners[k]] * 3]
                           : tile.detailVerts[(d.vertBase + corners[k] - p.vertCount) * 3];
            }
        }
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        if (tile.bvTree[n].i >= 0) {
            sum += tile.polys[tile.bvTree[n].i].vertCount;
        }
    }
    return sum;
}

void Query(DetourObjects& detour, const dtMeshHeader& h) {
    FUZZ_CHECK(dtStatusSucceed(detour.query->init(detour.mesh, 512)));
    const dtQueryFilter filter;
    const float* lo = h.bmin;
    const float* hi = h.bmax;
    const float points[][3] = {{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2},
                               {lo[0], lo[1], lo[2]},
                               {hi[0], hi[1], hi[2]},
                               {lo[0], hi[1], hi[2]},
                               {hi[0], lo[1], lo[2]}};
    const float extents[3] = {(hi[0] - lo[0]) / 2 + 1, (hi[1] - lo[1]) / 2 + 1, (hi[2] - lo[2]) / 2 + 1};
    dtPolyRef refs[5] = {};
    float nearest[5][3] = {};
    for (int i = 0; i < 5; ++i) {
        detour.query->findNearestPoly(points[i], extents, &filter, &refs[i], nearest[i]);
    }
    for (int i = 0; i < 5; ++i) {
        const int j = (i + 1) % 5;
        if (!refs[i] || !refs[j]) {
            continue;
        }
        dtPolyRef path[64];
        int count = 0;
        detour.query->findPath(refs[i], refs[j], nearest[i], nearest[j], &filter, path, &count, 64);
        float straight[64 * 3];
        unsigned char flags[64];
        dtPolyRef straightRefs[64];
        int straightCount = 0;
        detour.query->findStraightPath(nearest[i], nearest[j], path, count, straight, flags, straightRefs,
                                       &straightCount, 64, DT_STRAIGHTPATH_ALL_CROSSINGS);
        dtRaycastHit hit{};
        hit.path = path;
        hit.maxPath = 64;
        detour.query->raycast(refs[i], nearest[i], nearest[j], &filter, DT_RAYCAST_USE_COSTS, &hit);
        float moved[3];
        dtPolyRef visited[16];
        int visitedCount = 0;
        detour.query->moveAlongSurface(refs[i], nearest[i], nearest[j], &filter, moved, visited,
                                       &visitedCount, 16);
        float distance = 0, wallPoint[3], wallNormal[3];
        detour.query->findDistanceToWall(refs[i], nearest[i], 2.0f, &filter, &distance, wallPoint,
                                         wallNormal);
        dtPolyRef around[32], parents[32];
        int aroundCount = 0;
        detour.query->findLocalNeighbourhood(refs[i], nearest[i], 2.0f, &filter, around, parents,
                                             &aroundCount, 32);
        float segments[16 * 6];
        int segmentCount = 0;
        detour.query->getPolyWallSegments(refs[i], &filter, segments, nullptr, &segmentCount, 16);
        float height = 0, closest[3];
        detour.query->getPolyHeight(refs[i], points[j], &height);
        detour.query->closestPointOnPoly(refs[i], points[j], closest, nullptr);
    }

    // An agent of a crowd walking from the first point found to the next, as enemies walk.
    if (!refs[0] || !refs[1] || !detour.crowd->init(4, 1.0f, detour.mesh)) {
        return;
    }
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = 6.0f;
    params.pathOptimizationRange = 15.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const int agent = detour.crowd->addAgent(nearest[0], &params);
    if (agent < 0) {
        return;
    }
    detour.crowd->requestMoveTarget(agent, refs[1], nearest[1]);
    for (int step = 0; step < 8; ++step) {
        detour.crowd->update(0.1f, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::NavMeshBuildResult result;
    engine::NavMeshBuildSettings settings;
    std::string problem;
    const bool good = engine::detail::DecodeNavMesh(bytes, result, settings, &problem);
    FUZZ_CHECK(good == problem.empty());
    if (!good) {
        return 0;
    }
    FUZZ_CHECK(engine::detail::EncodeNavMesh(result, settings) == bytes);

    // Exactly as long as the tile, so that reading past it is caught by the address sanitizer.
    DetourObjects detour;
    FUZZ_CHECK(detour.mesh && detour.query && detour.crowd);
    const int tileSize = static_cast<int>(result.tileData.size());
    auto* tile = static_cast<unsigned char*>(dtAlloc(tileSize, DT_ALLOC_PERM));
    FUZZ_CHECK(tile);
    std::memcpy(tile, result.tileData.data(), result.tileData.size());
    if (dtStatusFailed(detour.mesh->init(tile, tileSize, DT_TILE_FREE_DATA))) {
        dtFree(tile);
        FUZZ_CHECK(!"accepted data that Detour refuses");
    }
    const dtMeshTile* added = static_cast<const dtNavMesh*>(detour.mesh)->getTile(0);
    FUZZ_CHECK(added && added->header && added->header->polyCount == result.polygonCount);
    volatile float sum = WalkTile(*detour.mesh, *added);
    (void)sum;
    Query(detour, *added->header);
    return 0;
}
