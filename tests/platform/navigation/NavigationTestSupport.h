#pragma once
// Shared pieces of the navigation tests: a fixture with the mesh cache in a
// temporary folder, level-like geometry, and agents made in one call.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/Navigation.h"
#include "support/TestWorld.h"

namespace navigation_test {

/// A floor `width` x `length` (x by z) with its top at y = 0, centred on the origin.
inline engine::NavMeshGeometry Floor(float width, float length) {
    engine::NavMeshGeometry g;
    g.AddBox({0, -0.5f, 0}, {width, 1.0f, length});
    return g;
}

class NavigationTest : public testing_support::WorldTest {
protected:
    NavigationTest() { engine::NavMeshCache::SetDirectory(cacheDir_.File("navmesh")); }

    /// Built data for `geometry`; fails the test when nothing walkable came out.
    std::unique_ptr<engine::NavMeshData> Build(const engine::NavMeshGeometry& geometry,
                                               engine::NavMeshBuildSettings settings = {}) {
        auto data = std::make_unique<engine::NavMeshData>();
        EXPECT_TRUE(data->Build(geometry, settings));
        return data;
    }

    /// Adds `data` standing at `position`.
    engine::NavMeshInstanceId AddAt(engine::NavMeshData& data, engine::Vector3 position) {
        data.position = position;
        return engine::Navigation::AddNavMeshData(data);
    }

    engine::NavMeshAgent& MakeAgent(const std::string& name, engine::Vector3 position) {
        engine::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition(position);
        return o.AddComponent<engine::NavMeshAgent>();
    }

    static float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }

    testing_support::TempDir cacheDir_;
};

}  // namespace navigation_test
