// Surfaces collect the geometry of their hierarchy and build when asked; the
// baker builds its listed surfaces in its creation step.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/World.h"
#include "platform/navgeometry/NavMeshGeometrySources.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshSources.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationTestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

using namespace engine;
using navigation_test::NavigationTest;

namespace {

// Builds small levels out of colliders or drawn meshes, asks a surface on the root to turn them
// into navigation data, and checks the result by sampling points and counting the instances added.
// Geometry flows from the objects under the surface through the registered collectors into
// BuildNavMesh(), which also adds the data to the shared Navigation state. Because all surfaces of
// a test answer the same queries, tests that build several levels in turn destroy each one and
// step a frame before the next. The baker tests fill in the list of surfaces inside a construction
// scope, since the baker does its work when that scope closes.
class SurfaceTest : public NavigationTest {
protected:
    // The position is local to the parent and marks the middle of the box: a block 1 high placed
    // at y = -0.5 has its top at y = 0, the height at which the tests sample. The size goes on the
    // collider and the object's scale is left alone.
    SceneObject& Block(const std::string& name, Transform* parent, Vector3 position, Vector3 size,
                       int layer = 0) {
        SceneObject& o = world().CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        o.SetLayer(layer);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    // A level-like object: a 20 x 20 floor and a wall across it, with a surface on the root.
    NavMeshSurface& Level(Vector3 at, int wallLayer = 0) {
        SceneObject& root = world().CreateObject("Level");
        root.transform().SetPosition(at);
        Block("Floor", &root.transform(), {0, -0.5f, 0}, {20, 1, 20});
        // The wall reaches from x = -7 to 7 on a floor that ends at -10 and 10, which leaves a
        // strip 3 wide at either end for an agent to pass.
        Block("Wall", &root.transform(), {0, 1, 0}, {14, 2, 1}, wallLayer);
        return root.AddComponent<NavMeshSurface>();
    }

    // Accepts mesh within 0.3 of the point, so a point that should not be walkable has to lie
    // farther than that from the nearest walkable floor.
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
    // This point would be open floor if the data stood at the origin, so it shows that the data
    // was placed with the surface at z = 100.
    EXPECT_FALSE(Walkable({0, 0, 5}));

    // Building again replaces the surface's data rather than adding more.
    surface.BuildNavMesh();
    EXPECT_EQ(Navigation::InstanceCount(), 1);
}

TEST_F(SurfaceTest, TakesOnlyTheLayersItNames) {
    NavMeshSurface& surface = Level({}, /*wallLayer=*/5);
    // Every bit is set except bit 5, so the floor on layer 0 still counts and only the wall drops
    // out.
    surface.layerMask = ~(1 << 5);
    surface.BuildNavMesh();
    EXPECT_TRUE(Walkable({0, 0, 0})) << "the wall on layer 5 is left out";
}

TEST_F(SurfaceTest, FollowsItsAgentSettings) {
    NavMeshSurface& surface = Level({});
    // Settings are read when the mesh is built, so this comes before BuildNavMesh(). The floor
    // ends at z = -10 and a radius of 2 pulls the walkable part back to -8: -5 is inside it, while
    // -9 is a whole unit outside, beyond the reach of 0.3.
    surface.agentRadius = 2.0f;
    surface.BuildNavMesh();
    EXPECT_TRUE(Walkable({0, 0, -5}));
    EXPECT_FALSE(Walkable({0, 0, -9})) << "a wide agent keeps two units from the edge";
    EXPECT_FLOAT_EQ(surface.navMeshData().settings().agentRadius, 2.0f);
}

TEST_F(SurfaceTest, DisablingTakesItsDataOutAndEnablingPutsItBack) {
    NavMeshSurface& surface = Level({});
    surface.BuildNavMesh();
    // The surface keeps its data while disabled, so enabling it adds the data again without
    // another call to BuildNavMesh().
    surface.SetEnabled(false);
    EXPECT_EQ(Navigation::InstanceCount(), 0);
    surface.SetEnabled(true);
    EXPECT_EQ(Navigation::InstanceCount(), 1);
}

TEST_F(SurfaceTest, TheBakerBuildsEveryListedSurfaceInItsCreationStep) {
    NavMeshSurface& near = Level({0, 0, 0});
    NavMeshSurface& far = Level({0, 0, 100});
    Ref<NavMeshSurface> gone(Level({0, 0, 200}));  // a Ref, not a reference: the surface is freed below
    world().Destroy(gone->sceneObject());
    // The frame lets the destruction finish, so that the baker later meets a Ref whose surface is
    // really gone.
    StepFrames(1);
    {
        // Fields first, creation step after, as content loading does it.
        World::ConstructionScope scope(world());
        world().CreateObject("Baker").AddComponent<NavMeshBaker>().surfaces = {
            Ref<NavMeshSurface>(near), gone, Ref<NavMeshSurface>(far)};
        // Still zero, because the creation step waits for the scope to close. By then the list is
        // filled in.
        EXPECT_EQ(Navigation::InstanceCount(), 0);
    }
    EXPECT_EQ(Navigation::InstanceCount(), 2) << "the destroyed surface is skipped";
    EXPECT_TRUE(Walkable({0, 0, -5}));
    EXPECT_TRUE(Walkable({0, 0, 95}));

    // A baker with an empty list is no error and adds nothing.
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
    // The straight line from z = 95 to 105 runs into the wall at 100, so arriving means the agent
    // found the strip at one of the wall's ends.
    agent.SetDestination({0, 0, 105});
    EXPECT_TRUE(StepUntil(15.0, [&] {
        return FlatDistance(agent.transform().position(), {0, 0, 105}) < 0.1f;
    }));
}

// One object standing on a 20 x 20 floor at the origin, with each kind of collider: solid ones keep the
// agents out of their footprint (as far as their shape, centre, scale and axis say), the rest do not.
TEST_F(SurfaceTest, SolidCollidersAreObstaclesAndTheRestAreNot) {
    const Vector3 centre{0, 0, 0};
    // Far enough out that a small obstacle at the centre leaves it free, while one that is wide,
    // long or shifted along x covers it.
    const Vector3 side{2.5f, 0, 0};
    const struct {
        const char* name;
        std::function<void(SceneObject&)> add;
        bool centreWalkable;
        bool sideWalkable;
    } cases[] = {
        {"box",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>().center = {0, 1, 0};
         },
         false, true},
        {"box with its centre off the object",
         [](SceneObject& o) {
             auto& box = o.AddComponent<BoxCollider>();
             box.center = {2.5f, 1, 0};
         },
         true, false},
        {"disabled box",
         [](SceneObject& o) {
             auto& box = o.AddComponent<BoxCollider>();
             // Made 4 wide so that it would certainly block the centre if it were counted; the
             // trigger below does the same.
             box.size = {4, 2, 4};
             box.enabled = false;
         },
         true, true},
        {"trigger",
         [](SceneObject& o) {
             auto& box = o.AddComponent<BoxCollider>();
             box.size = {4, 2, 4};
             box.isTrigger = true;
         },
         true, true},
        {"character mover", [](SceneObject& o) { o.AddComponent<CharacterController>().radius = 2; }, true,
         true},
        {"sphere",
         [](SceneObject& o) {
             o.AddComponent<SphereCollider>().center = {0, 0.5f, 0};
         },
         false, true},
        {"sphere on a scaled object (radius 2.5)",
         [](SceneObject& o) {
             // The scale differs by axis and a sphere stays round, so the largest factor counts: 5
             // times a radius of 0.5 gives 2.5, which reaches the side point.
             o.transform().SetLocalScale({5, 1, 1});
             o.AddComponent<SphereCollider>().center = {0, 0.5f, 0};
         },
         false, false},
        {"upright capsule",
         [](SceneObject& o) {
             auto& cap = o.AddComponent<CapsuleCollider>();
             cap.center = {0, 1, 0};
             cap.height = 3;
         },
         false, true},
        {"capsule lying along x",
         [](SceneObject& o) {
             auto& cap = o.AddComponent<CapsuleCollider>();
             cap.center = {0, 0.5f, 0};
             // Lying along x (direction 0), a height of 6 reaches 3 units to each side and so
             // covers the side point at 2.5. The upright capsule above covers only its radius
             // around the centre.
             cap.height = 6;
             cap.direction = 0;
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& root = world().CreateObject("Level");
        Block("Floor", &root.transform(), {0, -0.5f, 0}, {20, 1, 20});
        c.add(world().CreateObject("Obstacle", &root.transform()));
        ASSERT_TRUE(root.AddComponent<NavMeshSurface>().BuildNavMesh());
        EXPECT_EQ(Walkable(centre), c.centreWalkable);
        EXPECT_EQ(Walkable(side), c.sideWalkable);
        // Clear of every obstacle in the table, so it shows that the floor itself was built and a
        // blocked centre is the obstacle's doing.
        EXPECT_TRUE(Walkable({0, 0, 6}));
        // The old level's data has to leave Navigation before the next case, or its floor would
        // answer the next case's samples.
        world().Destroy(root);
        StepFrames(1);
    }
}

// The drawing layer's built-in meshes as build geometry: flat kinds are floor when they face up, solid
// kinds stand as obstacles, and a surface that collects only colliders ignores them all.
TEST_F(SurfaceTest, RenderMeshesGiveFloorsAndObstacles) {
    // A quad stands upright in its own x and y, so it is scaled on those axes and then turned a
    // quarter about x: 90 makes it face up and -90 down. The flipped plane and quad check that a
    // flat mesh is floor from one side only.
    const struct {
        const char* name;
        MeshKind floor;
        Vector3 floorScale;
        Vector3 floorEuler;
        bool floorWalkable;
    } floors[] = {
        {"plane", MeshKind::Plane, {2, 1, 2}, {0, 0, 0}, true},
        {"plane upside down", MeshKind::Plane, {2, 1, 2}, {180, 0, 0}, false},
        {"box", MeshKind::Box, {20, 1, 20}, {0, 0, 0}, true},
        {"quad facing up", MeshKind::Quad, {20, 20, 1}, {90, 0, 0}, true},
        {"quad facing down", MeshKind::Quad, {20, 20, 1}, {-90, 0, 0}, false},
    };
    for (const auto& f : floors) {
        SCOPED_TRACE(f.name);
        SceneObject& root = world().CreateObject("Level");
        SceneObject& floor = world().CreateObject("Floor", &root.transform());
        floor.transform().SetLocalScale(f.floorScale);
        floor.transform().SetLocalEulerAngles(f.floorEuler);
        // A box has thickness, so it is lowered by half its height of 1 to bring its top to y = 0
        // like the flat kinds.
        if (f.floor == MeshKind::Box) {
            floor.transform().SetLocalPosition({0, -0.5f, 0});
        }
        floor.AddComponent<MeshRenderer>().mesh = f.floor;
        NavMeshSurface& surface = root.AddComponent<NavMeshSurface>();
        // The return value tells whether anything walkable came out, so it has to agree with the
        // sample below.
        EXPECT_EQ(surface.BuildNavMesh(), f.floorWalkable);
        EXPECT_EQ(Walkable({3, 0, 3}), f.floorWalkable);
        world().Destroy(root);
        StepFrames(1);
    }

    // The hidden box is large enough to cover the centre, so a walkable centre shows that a
    // disabled renderer is left out.
    const struct {
        const char* name;
        MeshKind kind;
        Vector3 scale;
        bool enabled;
        bool centreWalkable;
    } obstacles[] = {
        {"cylinder", MeshKind::Cylinder, {2, 1, 2}, true, false},
        {"sphere", MeshKind::Sphere, {2, 2, 2}, true, false},
        {"capsule", MeshKind::Capsule, {2, 1, 2}, true, false},
        {"hidden box", MeshKind::Box, {4, 2, 4}, false, true},
    };
    for (const auto& o : obstacles) {
        SCOPED_TRACE(o.name);
        SceneObject& root = world().CreateObject("Level");
        SceneObject& floor = world().CreateObject("Floor", &root.transform());
        floor.transform().SetLocalScale({2, 1, 2});
        floor.AddComponent<MeshRenderer>().mesh = MeshKind::Plane;
        SceneObject& obstacle = world().CreateObject("Obstacle", &root.transform());
        obstacle.transform().SetLocalScale(o.scale);
        MeshRenderer& renderer = obstacle.AddComponent<MeshRenderer>();
        renderer.mesh = o.kind;
        renderer.SetEnabled(o.enabled);
        ASSERT_TRUE(root.AddComponent<NavMeshSurface>().BuildNavMesh());
        EXPECT_EQ(Walkable({0, 0, 0}), o.centreWalkable);
        EXPECT_TRUE(Walkable({3, 0, 3}));
        world().Destroy(root);
        StepFrames(1);
    }

    SceneObject& root = world().CreateObject("Level");
    SceneObject& floor = world().CreateObject("Floor", &root.transform());
    floor.AddComponent<MeshRenderer>().mesh = MeshKind::Plane;
    NavMeshSurface& surface = root.AddComponent<NavMeshSurface>();
    // The level holds a mesh and no collider, so with this choice the surface collects nothing and
    // the build reports failure. The field is a plain integer, hence the cast.
    surface.collectGeometry = static_cast<int32_t>(NavMeshGeometryKind::Colliders);
    EXPECT_FALSE(surface.BuildNavMesh());
}

// Navigation knows colliders and meshes only through the collectors the layers above register: without
// the one for a kind it asks for, a build is an error naming the kind, not a level with no floor.
TEST_F(SurfaceTest, AKindWithoutACollectorIsAnErrorAndRegisteringBringsItBack) {
    SceneObject& root = world().CreateObject("Level");
    SceneObject& floor = world().CreateObject("Floor", &root.transform());
    floor.AddComponent<MeshRenderer>().mesh = MeshKind::Plane;
    NavMeshSurface& surface = root.AddComponent<NavMeshSurface>();
    // Asks for meshes alone, so that the collector removed below is the one this build needs.
    surface.collectGeometry = static_cast<int32_t>(NavMeshGeometryKind::RenderMeshes);

    // The collectors are shared by all surfaces and not owned by this one, so the removal has to
    // be undone before the test ends. The checks in the try block do not stop the test when they
    // fail, which lets it go on to the registration.
    NavMeshSources::RemoveCollector("meshes");
    try {
        surface.BuildNavMesh();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no collector of render meshes"), std::string::npos) << e.what();
    }
    RegisterNavMeshGeometrySources();
    // The same surface builds after its earlier error, so the failed attempt left nothing behind
    // that stands in the way.
    EXPECT_TRUE(surface.BuildNavMesh());
    EXPECT_TRUE(Walkable({0, 0, 0}));
}

}  // namespace
