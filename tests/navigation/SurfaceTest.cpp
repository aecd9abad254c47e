// Surfaces collect the geometry of their hierarchy and build when asked; the
// baker builds its listed surfaces in its creation step.

#include <gtest/gtest.h>

#include "navigation/NavigationTestSupport.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshSurface.h"

using namespace engine;
using navigation_test::NavigationTest;

namespace {

// A solid block of the object's local unit cube scaled by `size`: build geometry for these tests, given
// by a collector of its own the way a layer's components give theirs.
class TestBlock : public Component {
public:
    Vector3 size{1, 1, 1};
};

class SurfaceTest : public NavigationTest {
protected:
    SurfaceTest() {
        NavMeshSources::AddCollector(
            "test blocks", NavMeshGeometryKind::Colliders,
            [](SceneObject& o, const Matrix4x4& toFrame, NavMeshGeometry& out) {
                for (TestBlock* b : o.GetComponents<TestBlock>()) {
                    out.AddBox(toFrame * Matrix4x4::TRS({}, Quaternion::Identity(), b->size));
                }
            });
    }
    ~SurfaceTest() override { NavMeshSources::RemoveCollector("test blocks"); }

    SceneObject& Block(const std::string& name, Transform* parent, Vector3 position, Vector3 size,
                       int layer = 0) {
        SceneObject& o = world().CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        o.SetLayer(layer);
        o.AddComponent<TestBlock>().size = size;
        return o;
    }

    // A level-like object: a 20 x 20 floor and a wall across it, with a surface on the root.
    NavMeshSurface& Level(Vector3 at, int wallLayer = 0) {
        // The floor box is 1 thick and centred at y = -0.5, so its top lies at y = 0 where the
        // tests probe. The wall spans x from -7 to 7 on a floor that runs from -10 to 10, which
        // leaves a 3 unit gap at either end.
        SceneObject& root = world().CreateObject("Level");
        root.transform().SetPosition(at);
        Block("Floor", &root.transform(), {0, -0.5f, 0}, {20, 1, 20});
        Block("Wall", &root.transform(), {0, 1, 0}, {14, 2, 1}, wallLayer);
        return root.AddComponent<NavMeshSurface>();
    }

    // The reach of 0.3 is kept short so that a point inside an obstacle's footprint does not count
    // as walkable by snapping to the open floor beside it.
    static bool Walkable(Vector3 p) {
        NavMeshHit hit;
        return Navigation::SamplePosition(p, 0.3f, hit);
    }
};

TEST_F(SurfaceTest, BuildsFromItsHierarchyAndStandsWhereItIs) {
    NavMeshSurface& surface = Level({0, 0, 100});
    EXPECT_FALSE(Walkable({0, 0, 95})) << "nothing is built before it is asked";
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_EQ(Navigation::InstanceCount(), 1);
    EXPECT_TRUE(Walkable({0, 0, 95}));
    EXPECT_FALSE(Walkable({0, 0, 100}));  // under the wall
    // The floor covers z from 90 to 110. This point would be walkable if the mesh had been left
    // around the origin instead of standing at the root.
    EXPECT_FALSE(Walkable({0, 0, 5}));

    // Building again replaces the surface's data rather than adding more.
    surface.BuildNavMesh();
    EXPECT_EQ(Navigation::InstanceCount(), 1);
}

TEST_F(SurfaceTest, TakesOnlyTheLayersItNames) {
    NavMeshSurface& surface = Level({}, /*wallLayer=*/5);
    // Clears bit 5 alone, so the floor on layer 0 is still collected. The probe at the origin lies
    // inside the wall's footprint and succeeds only when the wall is left out.
    surface.layerMask = ~(1 << 5);
    surface.BuildNavMesh();
    EXPECT_TRUE(Walkable({0, 0, 0})) << "the wall on layer 5 is left out";
}

TEST_F(SurfaceTest, FollowsItsAgentSettings) {
    NavMeshSurface& surface = Level({});
    surface.agentRadius = 2.0f;
    surface.BuildNavMesh();
    EXPECT_TRUE(Walkable({0, 0, -5}));
    // The floor ends at z = -10, so a radius of 2 stops the mesh near z = -8. The probe at -9
    // reaches only to -8.7 and finds nothing.
    EXPECT_FALSE(Walkable({0, 0, -9})) << "a wide agent keeps two units from the edge";
    EXPECT_FLOAT_EQ(surface.navMeshData().settings().agentRadius, 2.0f);
}

TEST_F(SurfaceTest, DisablingTakesItsDataOutAndEnablingPutsItBack) {
    NavMeshSurface& surface = Level({});
    surface.BuildNavMesh();
    surface.SetEnabled(false);
    // The built data outlives the disabling: the count returns to 1 below without a second
    // BuildNavMesh.
    EXPECT_EQ(Navigation::InstanceCount(), 0);
    surface.SetEnabled(true);
    EXPECT_EQ(Navigation::InstanceCount(), 1);
}

TEST_F(SurfaceTest, TheBakerBuildsEveryListedSurfaceInItsCreationStep) {
    NavMeshSurface& near = Level({0, 0, 0});
    NavMeshSurface& far = Level({0, 0, 100});
    NavMeshSurface& gone = Level({0, 0, 200});
    world().Destroy(gone.sceneObject());
    StepFrames(1);
    {
        // Fields first, creation step after, as content loading does it.
        World::ConstructionScope scope(world());
        world().CreateObject("Baker").AddComponent<NavMeshBaker>().surfaces = {
            Ref<NavMeshSurface>(near), Ref<NavMeshSurface>(gone), Ref<NavMeshSurface>(far)};
        EXPECT_EQ(Navigation::InstanceCount(), 0);
    }
    EXPECT_EQ(Navigation::InstanceCount(), 2) << "the destroyed surface is skipped";
    EXPECT_TRUE(Walkable({0, 0, -5}));
    EXPECT_TRUE(Walkable({0, 0, 95}));

    world().CreateObject("Empty baker").AddComponent<NavMeshBaker>();
    EXPECT_EQ(Navigation::InstanceCount(), 2);
}

TEST_F(SurfaceTest, AnAgentWalksOnWhatTheBakerBuilt) {
    NavMeshSurface& surface = Level({0, 0, 100});
    {
        World::ConstructionScope scope(world());
        world().CreateObject("Baker").AddComponent<NavMeshBaker>().surfaces = {Ref<NavMeshSurface>(surface)};
    }
    EXPECT_EQ(Navigation::InstanceCount(), 1);
    NavMeshAgent& agent = MakeAgent("Enemy", {0, 0, 95});
    // The wall at z = 100 blocks the straight line, so the agent has to go round one of its ends
    // to arrive.
    agent.SetDestination({0, 0, 105});
    EXPECT_TRUE(StepUntil(15.0, [&] {
        return FlatDistance(agent.transform().position(), {0, 0, 105}) < 0.1f;
    }));
}

}  // namespace
