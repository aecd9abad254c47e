// How a frame's mesh pieces are grouped for drawing (no drawing context needed): instanced batches, what
// the view and the shadow box leave out, the order of each pass, mesh detail levels, the shadow box and
// the quality levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/DrawnPoses.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gles/DrawItems.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/RenderPasses.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Places a camera at z = -10 and one light, then lets a test add pieces and group them without
// drawing. View takes the camera's current state, and Build runs gathering, shadow planning and
// batching on it, so pieces and camera moves must be in place before the call. The result is a set
// of batch lists whose entries are ranges in one shared instance array.
class DrawBatchTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        auto& cam = world().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 0, -10});  // looking along +z at the origin
        auto& sun = world().CreateObject("Sun");
        sun.AddComponent<Light>();
        sun.transform().SetEulerAngles({50, -30, 0});
    }

    // Pieces given the same material object share it, which is what lets them meet in one batch.
    // The returned renderer lets a test change flags such as castShadows before Build reads them.
    MeshRenderer& Piece(MeshKind mesh, Material& material, Vector3 position, Vector3 scale = {1, 1, 1}) {
        auto& o = world().CreateObject("Piece");
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetSharedMaterial(Ref<Material>(material));
        return r;
    }

    FrameView View() { return MakeFrameView(world(), world().GetSystem<RenderWorld>()); }

    // Gathers and groups the world's pieces, with the shadow box of the default quality.
    FrameMeshes Build(bool withShadows = true) {
        FrameView view = View();
        std::vector<DrawItem> items;
        // Gathering uses the drawn poses, not the bare transforms, so a piece lands in the batches
        // where it is shown.
        GatherDrawItems(world(), view, world().GetSystem<RenderWorld>().drawnPoses(), items);
        ShadowMap shadow = PlanShadowMap(RenderSettings{}, RenderQuality{}, view);
        ShadowCasting casting;
        // Casters are tested against the light's own box and not the camera's view. A piece
        // outside the picture can still throw a shadow into it.
        casting.frustum = FrustumPlanes(shadow.lightViewProj);
        casting.texelsPerUnit = ShadowTexelsPerUnit(shadow);
        FrameMeshes out;
        std::vector<const DrawItem*> scratch;
        // A null casting leaves the shadow list empty; the other passes are built as usual.
        BuildFrameMeshes(items, view, withShadows ? &casting : nullptr, out, scratch);
        return out;
    }

    // The depth along the view of instance `i` (its model matrix's translation, z).
    static float InstanceZ(const FrameMeshes& m, uint32_t i) { return m.instances[i].model[14]; }

    // The tests leave this one at its default look. What counts is that several pieces point at
    // the same material.
    Material red_;
    Material blue_;
};

TEST_F(DrawBatchTest, IdenticalPiecesShareOneBatchWhateverTheirColour) {
    blue_.color = {0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        // Even values of i take blue_, so pieces 0, 2 and 4 are blue and 1 and 3 are not, which
        // gives the 3 counted below.
        Piece(MeshKind::Box, i % 2 ? red_ : blue_, {static_cast<float>(i) - 2.0f, 0, 0});
    }
    FrameMeshes m = Build();
    ASSERT_EQ(m.opaque.size(), 1u);
    EXPECT_EQ(m.opaque[0].count, 5u);
    EXPECT_EQ(m.instanceCount(m.opaque), 5);
    // Each instance carries its own look.
    int blue = 0;
    // A batch covers the instances from first up to, but not including, first + count.
    for (uint32_t i = m.opaque[0].first; i < m.opaque[0].first + 5; ++i) {
        blue += m.instances[i].color[2] == 1.0f && m.instances[i].color[0] == 0.0f ? 1 : 0;
    }
    EXPECT_EQ(blue, 3);
}

TEST_F(DrawBatchTest, MeshTextureAndSurfaceKindSplitBatches) {
    Texture2D checker(1, 1, {255, 255, 255, 255});
    Material textured;
    textured.SetTexture(Ref<Texture2D>(checker));
    Material unlit;
    unlit.shading = ShadingKind::Unlit;
    Piece(MeshKind::Box, red_, {-2, 0, 0});
    Piece(MeshKind::Box, red_, {-1, 0, 0});
    Piece(MeshKind::Box, textured, {0, 0, 0});
    Piece(MeshKind::Box, unlit, {1, 0, 0});
    // A piece that takes no shadows needs a different surface, so it cannot join the other red
    // boxes though mesh and material are the same.
    Piece(MeshKind::Box, red_, {2, 0, 0}).receiveShadows = false;
    Piece(MeshKind::Plane, red_, {0, -1, 0}, {0.2f, 1, 0.2f});
    FrameMeshes m = Build();
    // The two plain red boxes share a batch. The textured, the unlit and the shadowless box and
    // the plane get one each, which makes 1 + 3 + 1 = 5 batches.
    ASSERT_EQ(m.opaque.size(), 5u);
    int boxes = 0;
    for (const MeshBatch& b : m.opaque) {
        boxes += b.mesh == MeshKind::Box ? static_cast<int>(b.count) : 0;
    }
    EXPECT_EQ(boxes, 5);
    EXPECT_EQ(m.opaque.back().mesh, MeshKind::Plane) << "ground tiles go last, behind what stands on them";
}

TEST_F(DrawBatchTest, PiecesOutsideTheViewAreLeftOutAndOpaqueOnesGoNearToFar) {
    Piece(MeshKind::Sphere, red_, {0, 0, 20});
    Piece(MeshKind::Sphere, red_, {0, 0, 5});
    Piece(MeshKind::Sphere, red_, {0, 0, 12});
    Piece(MeshKind::Sphere, red_, {0, 0, -30});  // behind the camera
    Piece(MeshKind::Sphere, red_, {400, 0, 5});  // far off to the side
    FrameMeshes m = Build(false);
    ASSERT_EQ(m.instanceCount(m.opaque), 3);
    std::vector<float> z;
    // The depths are collected across batches in drawing order, so the test holds whether or not
    // the three spheres end up in the same batch or at the same detail level.
    for (const MeshBatch& b : m.opaque) {
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            z.push_back(InstanceZ(m, i));
        }
    }
    ASSERT_EQ(z.size(), 3u);
    EXPECT_FLOAT_EQ(z[0], 5);
    EXPECT_FLOAT_EQ(z[1], 12);
    EXPECT_FLOAT_EQ(z[2], 20);
    EXPECT_TRUE(m.shadow.empty()) << "no shadow box, no casters";
}

TEST_F(DrawBatchTest, BlendedPiecesGoFarToNearAndBatchOnlyWhenNeighbours) {
    Material glass;
    glass.shading = ShadingKind::Transparent;
    Material glow;
    glow.shading = ShadingKind::Additive;
    Piece(MeshKind::Box, glass, {0, 0, 4});
    // This sphere lies between the boxes in depth. It keeps the box at 4 from joining those at 8
    // and 9, because merging them would draw it before the sphere behind it and blend in the wrong
    // order.
    Piece(MeshKind::Sphere, glass, {0, 0, 6});
    Piece(MeshKind::Box, glass, {0, 0, 8});
    Piece(MeshKind::Box, glass, {0, 0, 9});
    Piece(MeshKind::Sphere, glow, {0, 0, 3});
    FrameMeshes m = Build();
    // Far to near: boxes at 9 and 8 together, the sphere at 6, the box at 4.
    ASSERT_EQ(m.transparent.size(), 3u);
    EXPECT_EQ(m.transparent[0].mesh, MeshKind::Box);
    EXPECT_EQ(m.transparent[0].count, 2u);
    EXPECT_FLOAT_EQ(InstanceZ(m, m.transparent[0].first), 9);
    EXPECT_EQ(m.transparent[1].mesh, MeshKind::Sphere);
    EXPECT_EQ(m.transparent[2].mesh, MeshKind::Box);
    ASSERT_EQ(m.additive.size(), 1u);
    // Additive pieces have their own list, so the glow does not count among the three transparent
    // batches, although it is nearest to the camera.
    EXPECT_TRUE(m.additive[0].surface.additive);
    EXPECT_TRUE(m.additive[0].surface.unlit);
    EXPECT_TRUE(m.opaque.empty());
    EXPECT_TRUE(m.shadow.empty()) << "blended pieces cast no shadow";
}

TEST_F(DrawBatchTest, ShadowCastersAreTheOpaqueOnesInsideTheLightsBox) {
    Piece(MeshKind::Box, red_, {0, 0, 0});
    // The flag removes the piece from the shadow pass alone. It is still among the three opaque
    // instances counted below.
    Piece(MeshKind::Box, red_, {1, 0, 0}).castShadows = false;
    Piece(MeshKind::Box, red_, {0, 0, 300});  // beyond the shadow distance and the box
    FrameMeshes m = Build();
    EXPECT_EQ(m.instanceCount(m.shadow), 1);
    EXPECT_EQ(m.instanceCount(m.opaque), 3);
}

TEST_F(DrawBatchTest, SmallOrFarRoundPiecesUseCoarserMeshes) {
    Piece(MeshKind::Sphere, red_, {0, 0, 0}, {4, 4, 4});            // large and near
    Piece(MeshKind::Sphere, red_, {0, 0, 60}, {0.2f, 0.2f, 0.2f});  // small and far
    // The box has the same size and distance as the small sphere, which shows that the level
    // depends on the mesh kind too.
    Piece(MeshKind::Box, red_, {0, 0, 60}, {0.2f, 0.2f, 0.2f});     // flat: one level
    FrameMeshes m = Build(false);
    // The two spheres share mesh and material, yet a batch draws a single mesh level, so they
    // split into two batches beside the box's one.
    ASSERT_EQ(m.opaque.size(), 3u);
    // Both start just outside the valid levels 0 to kMeshDetailLevels - 1, so the first sphere
    // found replaces them and a missing sphere fails the checks.
    int finest = kMeshDetailLevels;
    int coarsest = -1;
    for (const MeshBatch& b : m.opaque) {
        if (b.mesh == MeshKind::Sphere) {
            finest = std::min(finest, b.detail);
            coarsest = std::max(coarsest, b.detail);
        } else {
            EXPECT_EQ(b.detail, 0);
        }
    }
    EXPECT_EQ(finest, 0);
    EXPECT_EQ(coarsest, kMeshDetailLevels - 1);
}

TEST_F(DrawBatchTest, AnObjectDrawnElsewhereTakesItsChildrenAlongAndKeepsItsTransform) {
    // The child is parented to this body, so it has no drawn pose of its own from the source and
    // must inherit the body's.
    MeshRenderer& body = Piece(MeshKind::Box, red_, {2, 0, 0});
    auto& child = world().CreateObject("Visual", &body.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    auto& visual = child.AddComponent<MeshRenderer>();
    visual.SetSharedMaterial(Ref<Material>(red_));
    Piece(MeshKind::Sphere, red_, {-2, 0, 0});  // not moved by the source
    // The source draws the body half a unit back along x, turned a quarter about y.
    SceneObject& moved = body.sceneObject();
    // The source names an object by id and gives the pose to draw it at. It holds a reference to
    // the body, which therefore has to exist whenever the source is asked.
    world().GetSystem<DrawnPoses>().AddSource([&moved](std::vector<DrawnPose>& out) {
        out.push_back({moved.id(), {1.5f, 0, 0}, Quaternion::Euler(0, 90, 0)});
    });
    RenderWorld& rw = world().GetSystem<RenderWorld>();
    // No frame is stepped in this test, so the poses have to be collected by hand before they are
    // read.
    rw.UpdateDrawnPoses();
    auto centre = [&](const Transform& t) {
        Matrix4x4 m = rw.drawnPoses().WorldMatrix(t);
        // The fourth column of a world matrix is its translation, the place where the object's
        // origin is drawn.
        return Vector3{m.At(0, 3), m.At(1, 3), m.At(2, 3)};
    };
    Vector3 b = centre(body.transform());
    Vector3 c = centre(child.transform());
    EXPECT_NEAR(b.x, 1.5f, 1e-5f);
    // The child's offset lies along y, the axis of the turn, so the rotation leaves it alone:
    // {1.5, 0, 0} plus {0, 1, 0}.
    EXPECT_NEAR(c.x, 1.5f, 1e-5f);
    EXPECT_NEAR(c.y, 1.0f, 1e-5f) << "the child stays a unit above its drawn parent";
    EXPECT_NEAR(rw.drawnPoses().Position(child.transform()).x, 1.5f, 1e-5f);
    Matrix4x4 turned = rw.drawnPoses().WorldMatrix(body.transform());
    // Column 2 is where the local z axis ends up, and row 0 is its x part. A quarter turn about y
    // takes +z to +x, so the value is 1.
    EXPECT_NEAR(turned.At(0, 2), 1.0f, 1e-5f) << "the body's forward axis drawn along +x";
    EXPECT_FLOAT_EQ(body.transform().position().x, 2.0f) << "game code still reads the transform";
    // The frame's pieces are gathered at the drawn poses.
    FrameMeshes m = Build(false);
    std::vector<float> xs;
    for (const InstanceData& d : m.instances) {
        // Elements 12 to 14 of the column-major model matrix hold the translation; 12 is x.
        xs.push_back(d.model[12]);
    }
    // Sorting makes the check independent of batch order: the sphere at -2, then body and child,
    // both at 1.5.
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_FLOAT_EQ(xs[0], -2.0f);
    EXPECT_NEAR(xs[1], 1.5f, 1e-5f);
    EXPECT_NEAR(xs[2], 1.5f, 1e-5f);
}

TEST(MeshDetailTest, CoarserLevelsHaveFewerVerticesAndTheSameBounds) {
    for (MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
        // Level 0 is the finest. Each coarser mesh is compared with the one before it, so the
        // vertex count has to fall at every step and not just overall.
        MeshData previous = BuildMesh(kind, 0);
        for (int detail = 1; detail < kMeshDetailLevels; ++detail) {
            MeshData coarser = BuildMesh(kind, detail);
            EXPECT_LT(coarser.vertices.size(), previous.vertices.size()) << "kind " << static_cast<int>(kind);
            // Equal bounds mean that changing the level does not change whether a piece counts as
            // inside the view.
            EXPECT_NEAR(coarser.boundsRadius, previous.boundsRadius, 1e-4f);
            previous = std::move(coarser);
        }
    }
    // A larger argument picks a finer mesh: 200, 30 and 3 fall into three different levels.
    EXPECT_EQ(MeshDetailFor(200.0f), 0);
    EXPECT_EQ(MeshDetailFor(30.0f), 1);
    EXPECT_EQ(MeshDetailFor(3.0f), 2);
}

// A point's place in the shadow map, in texels.
Vector2 MapTexel(const Matrix4x4& lightViewProj, Vector3 p, int size) {
    Vector3 ndc = lightViewProj.MultiplyPoint(p);
    // Clip coordinates run from -1 to 1, so half the map size turns them into texels from the
    // map's centre. For a map of 1024, 0.5 becomes 256. The missing shift to a corner cancels out
    // because callers compare differences.
    return {ndc.x * 0.5f * static_cast<float>(size), ndc.y * 0.5f * static_cast<float>(size)};
}

TEST_F(DrawBatchTest, TheShadowBoxHoldsTheViewAndKeepsToWholeTexelsAsTheCameraMoves) {
    Camera* cam = Camera::main();
    cam->transform().SetPosition({0, 8, -11});
    cam->transform().SetEulerAngles({35, 0, 0});
    constexpr int kSize = 1024;
    constexpr float kDistance = 40.0f;
    FrameView view = View();
    Matrix4x4 box = FitShadowBox(view, kDistance, kSize);
    // Points on the ground in the view, up to the shadow distance, fall inside the box.
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{-4, 0, 2}, Vector3{6, 0, 20}, Vector3{0, 0, 24}}) {
        Vector3 ndc = box.MultiplyPoint(p);
        EXPECT_LT(std::fabs(ndc.x), 1.0f);
        EXPECT_LT(std::fabs(ndc.y), 1.0f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
    // A small move of the camera moves the map under the world by whole texels only.
    cam->transform().SetPosition({0.37f, 8.11f, -10.6f});
    Matrix4x4 moved = FitShadowBox(View(), kDistance, kSize);
    Vector2 a = MapTexel(box, {1.3f, 0.2f, 5.7f}, kSize);
    Vector2 b = MapTexel(moved, {1.3f, 0.2f, 5.7f}, kSize);
    // The distance to the nearest whole number must be almost zero. A fractional shift would
    // sample a still object's shadow at other places each frame, and its edges would shimmer as
    // the camera moves.
    EXPECT_NEAR(b.x - a.x, std::round(b.x - a.x), 0.02f);
    EXPECT_NEAR(b.y - a.y, std::round(b.y - a.y), 0.02f);
}

TEST(RenderQualityTest, NamedLevelsParseAndScaleTheWork) {
    struct Case {
        const char* name;
        bool ok;
        QualityLevel level;  // what the parse leaves (untouched when refused)
        const char* canonical;
    };
    // Names match in any letter case, while the canonical name is lower case. An unknown or empty
    // name returns false and leaves the level as it was.
    const Case cases[] = {{"low", true, QualityLevel::Low, "low"},
                          {"Medium", true, QualityLevel::Medium, "medium"},
                          {"HIGH", true, QualityLevel::High, "high"},
                          {"ultra", false, QualityLevel::Low, ""},
                          {"", false, QualityLevel::Low, ""}};
    for (const Case& c : cases) {
        QualityLevel level = QualityLevel::Low;
        EXPECT_EQ(ParseQualityLevel(c.name, level), c.ok) << '"' << c.name << '"';
        EXPECT_EQ(level, c.level) << '"' << c.name << '"';
        if (c.ok) {
            EXPECT_STREQ(QualityLevelName(level), c.canonical);
        }
    }
    RenderQuality low = QualityPreset(QualityLevel::Low);
    RenderQuality medium = QualityPreset(QualityLevel::Medium);
    RenderQuality high = QualityPreset(QualityLevel::High);
    EXPECT_LT(low.shadowMapSize, medium.shadowMapSize);
    EXPECT_LT(medium.shadowMapSize, high.shadowMapSize);
    // Unlike the map sizes, which must grow from level to level, the sample counts of medium and
    // high may be equal.
    EXPECT_LE(medium.samples, high.samples);
    EXPECT_TRUE(medium.softShadows) << "the default level draws soft shadow edges";
    EXPECT_TRUE(high.softShadows);
    EXPECT_EQ(kDefaultQualityLevel, QualityLevel::Medium);
    // A world that nobody has configured starts with the medium shadow map size.
    World world;
    EXPECT_EQ(world.GetSystem<RenderWorld>().quality.shadowMapSize, medium.shadowMapSize);
}

TEST(RenderQualityTest, TheShadowMapIsTheSmallerOfTheScenesWishAndTheQuality) {
    // The view is filled in by hand with a camera and a light direction, so planning can be
    // checked without a world.
    FrameView view;
    view.viewProj = Matrix4x4::Perspective(60, 0.5625f, 0.3f, 500) * Matrix4x4::ViewFrom({0, 5, -10}, {});
    view.cameraPosition = {0, 5, -10};
    view.cameraForward = {0, 0, 1};
    view.lightDirection = Vector3{0.3f, -1, 0.4f}.Normalized();
    struct Case {
        int scene;
        int quality;
        int expected;
    };
    // The smaller wish is taken and then kept between 256 and 4096: 8192 with 8192 gives 4096, and
    // 16 with 2048 gives 256.
    for (const Case& c :
         {Case{2048, 1024, 1024}, Case{512, 2048, 512}, Case{8192, 8192, 4096}, Case{16, 2048, 256}}) {
        RenderSettings settings;
        settings.shadowMapSize = c.scene;
        RenderQuality quality;
        quality.shadowMapSize = c.quality;
        EXPECT_EQ(PlanShadowMap(settings, quality, view).size, c.expected) << c.scene << " / " << c.quality;
    }
    view.shadows = false;
    // With shadows off in the view the plan reports that there is no map to use, whatever the
    // sizes ask for.
    EXPECT_FALSE(PlanShadowMap({}, {}, view).ready);
}

}  // namespace
