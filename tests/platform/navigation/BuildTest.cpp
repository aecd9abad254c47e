// Building navigation data: what is walkable, the byte form, and the disk cache.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavMeshBuild.h"
#include "platform/navigation/NavMeshFormat.h"
#include "platform/navigation/NavigationTestSupport.h"
#include "platform/navigation/TileBytes.h"
#include "support/ScopedEnvironment.h"

using namespace engine;
using navigation_test::NavigationTest;

namespace {

using BuildTest = NavigationTest;

// Clears the current world's navigation, adds this data alone at the origin and samples it, so an
// earlier call cannot answer for a later one. It overwrites data.position and leaves the data
// added, which lets a caller sample the same mesh again.
bool Walkable(NavMeshData& data, Vector3 point, float within = 0.3f) {
    NavigationWorld& system = World::Current().GetSystem<NavigationWorld>();
    system.RemoveAll();
    data.position = {};
    system.Add(data);
    NavMeshHit hit;
    return system.SamplePosition(point, within, hit);
}

TEST_F(BuildTest, WalkableSurfacesFollowTheAgentSettings) {
    NavMeshGeometry g = navigation_test::Floor(20, 20);
    // Centred at y 0.15 and 0.3 high, the step has its top at y 0.3, the height sampled below.
    g.AddBox({-5, 0.15f, 0}, {3, 0.3f, 3});  // a low step: walkable on top
    // The block covers x 3.5 to 6.5 and z -1.5 to 1.5. From its centre the floor outside is 1.5
    // away and its top 2 up, both out of reach of a 0.5 search.
    g.AddBox({5, 1.0f, 0}, {3, 2.0f, 3});    // a block: not walkable under or beside it
    auto data = Build(g);
    EXPECT_TRUE(Walkable(*data, {0, 0, -8}));
    EXPECT_TRUE(Walkable(*data, {-5, 0.3f, 0}));
    EXPECT_FALSE(Walkable(*data, {5, 0, 0}, 0.5f)) << "the floor inside a solid block is not floor";
    // z 1.7 is 0.2 outside the block's side at 1.5. With the build radius of 0.5 the mesh begins
    // near z 2.0, about 0.3 away and so beyond the 0.1 searched.
    EXPECT_FALSE(Walkable(*data, {5, 0, 1.7f}, 0.1f)) << "the agent radius keeps clear of its sides";
}

TEST_F(BuildTest, SlopesSteeperThanTheLimitAreNotWalkable) {
    // A 30 degree ramp and a 60 degree ramp, each 4 by 4 seen from above.
    NavMeshGeometry g;
    // Two triangles form one sloped quad that climbs along z. Over its 4 units a 30 degree ramp
    // rises about 2.31 and a 60 degree ramp about 6.93.
    auto addRamp = [&g](float x, float degrees) {
        const float rise = std::tan(degrees * Mathf::kDeg2Rad) * 4.0f;
        g.AddTriangle({x, 0, 0}, {x + 4, 0, 0}, {x + 4, rise, 4}, Vector3::Up());
        g.AddTriangle({x, 0, 0}, {x + 4, rise, 4}, {x, rise, 4}, Vector3::Up());
    };
    addRamp(0, 30);
    addRamp(10, 60);
    auto data = Build(g);
    // Each sample is the middle of its ramp, 2 units along z, so the surface height there is
    // tan(angle) * 2: about 1.15 here and 3.46 on the steep one.
    EXPECT_TRUE(Walkable(*data, {2, std::tan(30 * Mathf::kDeg2Rad) * 2, 2}, 0.5f));
    EXPECT_FALSE(Walkable(*data, {12, std::tan(60 * Mathf::kDeg2Rad) * 2, 2}, 0.5f));
}

TEST_F(BuildTest, TiltedBoxIsARampWalkableOnItsTop) {
    // An 8-long slab tilted 20 degrees about x, its low end on the floor, its high end 2.7 above it.
    NavMeshGeometry g = navigation_test::Floor(20, 20);
    // Half the slab's length times sin 20 is 4 * 0.342 = 1.37, so a centre at that height brings
    // the low end's middle down to y 0.
    const Matrix4x4 ramp = Matrix4x4::TRS({0, 1.37f, 0}, Quaternion::Euler(-20, 0, 0), {4, 0.4f, 8});
    g.AddBox(ramp);
    auto data = Build(g);
    for (float along : {-0.25f, 0.0f, 0.25f}) {
        // The matrix scales a unit box, so local y 0.5 is its top face and 0.25 along z is 2 units
        // along the slope. The lowest of the three points is still about 0.87 above the floor, too
        // high for the floor to answer a 0.3 search.
        const Vector3 top = ramp.MultiplyPoint({0, 0.5f, along});
        NavigationWorld& system = World::Current().GetSystem<NavigationWorld>();
        ASSERT_TRUE(Walkable(*data, top)) << "on the ramp at " << along;
        NavMeshHit hit;
        // Walkable left the data in the world, so the same sample can be repeated here to get the
        // hit itself, whose height tells the ramp from the floor.
        ASSERT_TRUE(system.SamplePosition(top, 0.3f, hit));
        EXPECT_NEAR(hit.position.y, top.y, 0.2f) << "on the sloped top, not the floor under it";
    }
    // The slab's underside is about 1.16 above the floor at this point.
    EXPECT_FALSE(Walkable(*data, {0, 0, 0}, 0.5f)) << "too low to stand under the ramp";
}

TEST_F(BuildTest, NothingWalkableIsAnErrorThatNamesTheAsset) {
    struct Case {
        const char* what;
        NavMeshGeometry geometry;
        NavMeshBuildSettings settings;
    };
    NavMeshGeometry wall;
    // The triangle stands upright in the plane z = 0, so there is geometry but no surface to walk
    // on.
    wall.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, Vector3::Back());
    NavMeshBuildSettings badRadius;
    badRadius.agentRadius = 0.0f;
    // Each label is also the exact text expected in the log after the asset path.
    const Case cases[] = {
        {"no geometry", {}, {}},
        {"no walkable surface", wall, {}},
        {"agent settings out of range", navigation_test::Floor(4, 4), badRadius},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        NavMeshData data;
        data.SetAssetPath("assets/levels/Broken.navmesh");
        EXPECT_FALSE(data.Build(c.geometry, c.settings)) << c.what;
        EXPECT_TRUE(data.empty());
        EXPECT_TRUE(log.Contains("assets/levels/Broken.navmesh: " + std::string(c.what))) << c.what;
    }
}

TEST_F(BuildTest, DataSurvivesItsByteForm) {
    auto data = Build(navigation_test::Floor(10, 10));
    NavMeshData copy;
    ASSERT_TRUE(copy.FromBytes(data->ToBytes()));
    EXPECT_EQ(copy.tileData(), data->tileData());
    EXPECT_EQ(copy.polygonCount(), data->polygonCount());
    EXPECT_TRUE(Walkable(copy, {0, 0, 0}));

    std::string damaged = data->ToBytes();
    damaged.resize(damaged.size() / 2);
    // The copy still holds the good mesh read above, so these refusals also show that a failed
    // read does not clear or half replace it.
    EXPECT_FALSE(copy.FromBytes(damaged));
    EXPECT_FALSE(copy.FromBytes("not navigation data"));
    EXPECT_EQ(copy.tileData(), data->tileData()) << "a failed read leaves the data as it was";
}

TEST_F(BuildTest, TheCacheAnswersTheSameInputAndRebuildsOtherInput) {
    const NavMeshGeometry floor = navigation_test::Floor(20, 120);
    // Starting from the opposite value shows that the call itself wrote the flag.
    bool cached = true;
    const NavMeshBuildResult first = NavMeshCache::BuildCached(floor, {}, &cached);
    EXPECT_FALSE(cached);
    const NavMeshBuildResult again = NavMeshCache::BuildCached(floor, {}, &cached);
    EXPECT_TRUE(cached);
    EXPECT_EQ(again.tileData, first.tileData);

    NavMeshBuildSettings wider;
    wider.agentRadius = 1.0f;
    NavMeshCache::BuildCached(floor, wider, &cached);
    EXPECT_FALSE(cached) << "other settings are other input";
    NavMeshGeometry moved = floor;
    // Changing a single vertex value is enough to make it other input.
    moved.vertices[0] += 1.0f;
    NavMeshCache::BuildCached(moved, {}, &cached);
    EXPECT_FALSE(cached) << "other geometry is other input";
}

// Damage to the byte form, each with the reason it is refused for. Detour follows the tile's counts and
// indices without a check, so each of these crashed or read out of bounds when it got that far.
struct Damage {
    const char* what;
    // Edits the whole byte form in place; tileSize is the size of the undamaged tile data inside
    // it.
    std::function<void(std::string& bytes, size_t tileSize)> apply;
    // A fragment to be found in the reported problem, not the whole message.
    const char* reason;
};

std::vector<Damage> Damages() {
    using navigation_test::TileBytes;
    // Adapts an edit of the tile to the signature of Damage::apply. The edit is captured by value
    // because the returned function runs long after this call has ended.
    auto inTile = [](auto change) {
        return [change](std::string& bytes, size_t tileSize) {
            TileBytes tile(bytes, tileSize);
            change(tile);
        };
    };
    return {
        {"not navigation data", [](std::string& b, size_t) { b = "garbage"; }, "less than its header"},
        {"cut short", [](std::string& b, size_t) { b.resize(b.size() - 8); }, "bytes but"},
        {"another Detour format",
         inTile([](TileBytes& t) { t.Header([](dtMeshHeader& h) { h.version = 6; }); }), "Detour format 6"},
        {"one polygon more than the tile holds",
         inTile([](TileBytes& t) { t.Header([](dtMeshHeader& h) { ++h.polyCount; }); }), "the tile's counts"},
        {"fewer links than the tile holds",
         inTile([](TileBytes& t) { t.Header([](dtMeshHeader& h) { --h.maxLinkCount; }); }), "need"},
        {"a corner past the vertices", inTile([](TileBytes& t) {
             // Vertices are numbered from 0, so the count itself is the first index past them.
             const int vertices = t.header().vertCount;
             t.Polygon(0, [vertices](dtPoly& p) { p.verts[1] = static_cast<unsigned short>(vertices); });
         }),
         "polygon 0: corner 1 is vertex"},
        {"a neighbour past the polygons", inTile([](TileBytes& t) {
             const int polygons = t.header().polyCount;
             // Detour stores neighbours one higher than their index, with 0 for no neighbour.
             // polygons + 1 therefore means index polyCount, the first that does not exist; the
             // next case's 1 means polygon 0 itself.
             t.Polygon(0, [polygons](dtPoly& p) { p.neis[0] = static_cast<unsigned short>(polygons + 1); });
         }),
         "leads to polygon"},
        {"a neighbour that does not share the edge",
         inTile([](TileBytes& t) { t.Polygon(0, [](dtPoly& p) { p.neis[0] = 1; }); }),
         "polygon 0: edge 0 leads to polygon 0, which does not share it"},
        {"a polygon wound the other way", inTile([](TileBytes& t) {
             // Reversing just the corners in use keeps the same outline but flips its winding, and
             // leaves the unused slots at the end of the array.
             t.Polygon(0, [](dtPoly& p) { std::reverse(p.verts, p.verts + p.vertCount); });
         }),
         "polygon 0 is not convex"},
        {"more corners than a polygon has",
         inTile([](TileBytes& t) { t.Polygon(0, [](dtPoly& p) { p.vertCount = 200; }); }), "200 corners"},
        {"a detail triangle past the tile's", inTile([](TileBytes& t) {
             const unsigned triangles = static_cast<unsigned>(t.header().detailTriCount);
             // With the base at the triangle count, even the mesh's first triangle lies past the
             // end.
             t.DetailMesh(0, [triangles](dtPolyDetail& d) { d.triBase = triangles; });
         }),
         "detail mesh 0"},
        {"detail triangles without an edge on the polygon's boundary",
         inTile([](TileBytes& t) { t.ClearDetailEdgeFlags(0); }), "detail mesh 0 has no triangle edge"},
        {"a tree node past the tree", inTile([](TileBytes& t) {
             const int nodes = t.header().bvNodeCount;
             // A negative index in a Detour tree node is how far to skip when its subtree is
             // passed over. From node 0 a skip of nodes would land exactly on the end; one more
             // goes past it.
             t.TreeNode(0, [nodes](dtBVNode& n) { n.i = -(nodes + 1); });
         }),
         "tree node 0"},
        {"a vertex at infinity",
         inTile([](TileBytes& t) { t.SetVertexX(0, std::numeric_limits<float>::infinity()); }), "vertex 0"},
        {"a tile in another grid cell",
         inTile([](TileBytes& t) { t.Header([](dtMeshHeader& h) { h.x = 1; }); }), "grid cell (1, 0, 0)"},
        {"off-mesh connections",
         inTile([](TileBytes& t) { t.Header([](dtMeshHeader& h) { h.offMeshBase = 0; }); }), "off-mesh"},
    };
}

TEST_F(BuildTest, DamagedDataIsRefusedWithItsReason) {
    auto data = Build(navigation_test::Floor(10, 10));
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        // Fresh bytes for each case keep one damage from hiding behind another.
        std::string bytes = data->ToBytes();
        damage.apply(bytes, data->tileData().size());
        NavMeshBuildResult result;
        NavMeshBuildSettings settings;
        std::string problem;
        EXPECT_FALSE(detail::DecodeNavMesh(bytes, result, settings, &problem));
        EXPECT_NE(problem.find(damage.reason), std::string::npos) << problem;
        // The public read must refuse the same bytes, and an object that was empty must stay so.
        NavMeshData copy;
        EXPECT_FALSE(copy.FromBytes(bytes));
        EXPECT_TRUE(copy.empty());
    }
}

// A damaged cache file must not stop the game at every start: it is rebuilt over, with one warning, whatever
// stands there (damaged data, a FIFO that would block the read, a device that never ends).
TEST_F(BuildTest, ADamagedCacheFileIsRebuiltOverWithOneWarning) {
    const NavMeshGeometry floor = navigation_test::Floor(10, 10);
    std::vector<Damage> damages = Damages();
    struct Standing {
        const char* what;
        // Puts the obstacle at the path, which must be free when this runs.
        std::function<void(const std::string& path)> make;
    };
    std::vector<Standing> standing = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a link to an endless device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    for (const Damage& damage : damages) {
        // The function keeps references to this damage and to the floor, so both must outlive the
        // standing list, and the damages vector must not grow after this.
        standing.push_back({damage.what, [&damage, &floor](const std::string& path) {
                                NavMeshBuildResult built = BuildNavMesh(floor, {});
                                NavMeshData data;
                                data.SetData(built.tileData, {}, built.polygonCount);
                                std::string bytes = data.ToBytes();
                                damage.apply(bytes, built.tileData.size());
                                testing_support::WriteFile(path, bytes);
                            }});
    }
    int folder = 0;
    for (const Standing& s : standing) {
        SCOPED_TRACE(s.what);
        // A folder for each case keeps files of earlier cases out of the listing below.
        NavMeshCache::SetDirectory(cacheDir_.File("case" + std::to_string(++folder)));
        // This build is there to make the cache write its file, whose name is then read from the
        // folder.
        NavMeshCache::BuildCached(floor, {});
        std::string file;
        for (const auto& entry : std::filesystem::directory_iterator(NavMeshCache::Directory())) {
            file = entry.path().string();
        }
        ASSERT_FALSE(file.empty());
        // mkfifo and create_symlink both fail on a path that exists, so the good file goes first.
        std::filesystem::remove(file);
        s.make(file);

        // Capturing begins after the setup, so the count covers the rebuild alone.
        testing_support::LogCapture log;
        bool cached = true;
        const NavMeshBuildResult rebuilt = NavMeshCache::BuildCached(floor, {}, &cached);
        EXPECT_FALSE(cached);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("navigation cache: " + file + " is damaged or stale ("));
        NavMeshData data;
        data.SetData(rebuilt.tileData, {}, rebuilt.polygonCount);
        EXPECT_TRUE(Walkable(data, {0, 0, 0}));
        // A hit shows that the obstacle itself was replaced. Bytes written through the link into
        // /dev/zero would be lost, and this call would have to build again.
        NavMeshCache::BuildCached(floor, {}, &cached);
        EXPECT_TRUE(cached) << "the rebuilt mesh took the damaged file's place";
    }
}

// A cache folder that takes no files (here one that cannot be made, under a file) costs a build at every
// start: said once, not once for each of the level's meshes.
TEST_F(BuildTest, ACacheFolderThatTakesNoFilesIsOneWarningARun) {
    // A plain file stands where the parent folder would be, so creating the folder fails whatever
    // the user's permissions.
    testing_support::WriteFile(cacheDir_.File("file"), "not a folder");
    NavMeshCache::SetDirectory(cacheDir_.File("file") + "/navmesh");
    testing_support::LogCapture log;
    // Three lengths are three different inputs, so each call has a mesh of its own to store.
    for (float length : {10.0f, 12.0f, 14.0f}) {
        bool cached = true;
        // Failing to store must not cost the caller the mesh, which is still built and returned.
        EXPECT_FALSE(
            NavMeshCache::BuildCached(navigation_test::Floor(10, length), {}, &cached).tileData.empty());
        EXPECT_FALSE(cached);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("navigation cache: cannot store built meshes")) << log.lines().front().text;
}

TEST_F(BuildTest, TheDefaultCacheFolderFollowsTheEnvironment) {
    // The environment is put back afterwards, so nothing later in this process looks at a made-up home.
    {
        testing_support::ScopedEnvironment xdg("XDG_CACHE_HOME", "/tmp/xdg-cache");
        EXPECT_EQ(NavMeshCache::DefaultDirectory(), "/tmp/xdg-cache/bulwark/navmesh");
    }
    // The first override ended with its block, so this one starts from the real environment.
    // Without XDG_CACHE_HOME the folder falls back to .cache under HOME.
    testing_support::ScopedEnvironment xdg("XDG_CACHE_HOME", nullptr);
    testing_support::ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ(NavMeshCache::DefaultDirectory(), "/home/player/.cache/bulwark/navmesh");
}

}  // namespace
