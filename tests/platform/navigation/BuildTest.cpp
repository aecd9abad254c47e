// Building navigation data: what is walkable, the byte form, and the disk cache.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavMeshBuild.h"
#include "platform/navigation/NavigationTestSupport.h"

using namespace engine;
using navigation_test::NavigationTest;

namespace {

using BuildTest = NavigationTest;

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
    g.AddBox({-5, 0.15f, 0}, {3, 0.3f, 3});  // a low step: walkable on top
    g.AddBox({5, 1.0f, 0}, {3, 2.0f, 3});    // a block: not walkable under or beside it
    auto data = Build(g);
    EXPECT_TRUE(Walkable(*data, {0, 0, -8}));
    EXPECT_TRUE(Walkable(*data, {-5, 0.3f, 0}));
    EXPECT_FALSE(Walkable(*data, {5, 0, 0}, 0.5f)) << "the floor inside a solid block is not floor";
    EXPECT_FALSE(Walkable(*data, {5, 0, 1.7f}, 0.1f)) << "the agent radius keeps clear of its sides";
}

TEST_F(BuildTest, SlopesSteeperThanTheLimitAreNotWalkable) {
    // A 30 degree ramp and a 60 degree ramp, each 4 by 4 seen from above.
    NavMeshGeometry g;
    auto addRamp = [&g](float x, float degrees) {
        const float rise = std::tan(degrees * Mathf::kDeg2Rad) * 4.0f;
        g.AddTriangle({x, 0, 0}, {x + 4, 0, 0}, {x + 4, rise, 4}, Vector3::Up());
        g.AddTriangle({x, 0, 0}, {x + 4, rise, 4}, {x, rise, 4}, Vector3::Up());
    };
    addRamp(0, 30);
    addRamp(10, 60);
    auto data = Build(g);
    EXPECT_TRUE(Walkable(*data, {2, std::tan(30 * Mathf::kDeg2Rad) * 2, 2}, 0.5f));
    EXPECT_FALSE(Walkable(*data, {12, std::tan(60 * Mathf::kDeg2Rad) * 2, 2}, 0.5f));
}

TEST_F(BuildTest, TiltedBoxIsARampWalkableOnItsTop) {
    // An 8-long slab tilted 20 degrees about x, its low end on the floor, its high end 2.7 above it.
    NavMeshGeometry g = navigation_test::Floor(20, 20);
    const Matrix4x4 ramp = Matrix4x4::TRS({0, 1.37f, 0}, Quaternion::Euler(-20, 0, 0), {4, 0.4f, 8});
    g.AddBox(ramp);
    auto data = Build(g);
    for (float along : {-0.25f, 0.0f, 0.25f}) {
        const Vector3 top = ramp.MultiplyPoint({0, 0.5f, along});
        NavigationWorld& system = World::Current().GetSystem<NavigationWorld>();
        ASSERT_TRUE(Walkable(*data, top)) << "on the ramp at " << along;
        NavMeshHit hit;
        ASSERT_TRUE(system.SamplePosition(top, 0.3f, hit));
        EXPECT_NEAR(hit.position.y, top.y, 0.2f) << "on the sloped top, not the floor under it";
    }
    EXPECT_FALSE(Walkable(*data, {0, 0, 0}, 0.5f)) << "too low to stand under the ramp";
}

TEST_F(BuildTest, NothingWalkableIsAnErrorThatNamesTheAsset) {
    struct Case {
        const char* what;
        NavMeshGeometry geometry;
        NavMeshBuildSettings settings;
    };
    NavMeshGeometry wall;
    wall.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, Vector3::Back());
    NavMeshBuildSettings badRadius;
    badRadius.agentRadius = 0.0f;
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
    EXPECT_FALSE(copy.FromBytes(damaged));
    EXPECT_FALSE(copy.FromBytes("not navigation data"));
    EXPECT_EQ(copy.tileData(), data->tileData()) << "a failed read leaves the data as it was";
}

TEST_F(BuildTest, TheCacheAnswersTheSameInputAndRebuildsOtherInput) {
    const NavMeshGeometry floor = navigation_test::Floor(20, 120);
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
    moved.vertices[0] += 1.0f;
    NavMeshCache::BuildCached(moved, {}, &cached);
    EXPECT_FALSE(cached) << "other geometry is other input";
}

TEST_F(BuildTest, ADamagedCacheFileIsRebuiltOver) {
    const NavMeshGeometry floor = navigation_test::Floor(10, 10);
    NavMeshCache::BuildCached(floor, {});
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(NavMeshCache::Directory())) {
        file = entry.path().string();
    }
    ASSERT_FALSE(file.empty());
    testing_support::WriteFile(file, "garbage");

    testing_support::LogCapture log;
    bool cached = true;
    const NavMeshBuildResult rebuilt = NavMeshCache::BuildCached(floor, {}, &cached);
    EXPECT_FALSE(cached);
    EXPECT_FALSE(rebuilt.tileData.empty());
    EXPECT_TRUE(log.Contains("is damaged or stale"));
    NavMeshCache::BuildCached(floor, {}, &cached);
    EXPECT_TRUE(cached);
}

TEST_F(BuildTest, TheDefaultCacheFolderFollowsTheEnvironment) {
    setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    EXPECT_EQ(NavMeshCache::DefaultDirectory(), "/tmp/xdg-cache/bulwark/navmesh");
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(NavMeshCache::DefaultDirectory(), "/home/player/.cache/bulwark/navmesh");
}

}  // namespace
