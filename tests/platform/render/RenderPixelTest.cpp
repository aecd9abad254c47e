// Draws the demo scene headless and checks pixels at known places. A machine that cannot make a
// headless OpenGL ES context fails this test with the reason; it never passes without drawing.

#include <gtest/gtest.h>

#include <algorithm>

#include "demo/DemoScene.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gles/DrawItems.h"
#include "platform/render/gles/GpuResources.h"
#include "support/PixelTest.h"

using namespace engine;

namespace {

using testing_support::LogCapture;
using testing_support::Rgb;
using RenderPixelTest = testing_support::PixelTest;

// A black view from (0, 0, -12) looking along +z, with fog off.
Camera& DarkView(World& world) {
    auto& o = world.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition({0, 0, -12});
    auto& cam = o.AddComponent<Camera>();
    // Black adds nothing to what is drawn over it, so an additive surface in front of it shows its
    // own colour.
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = Color::Black();
    // Fog would blend its own colour into the pieces, and the tests compare against the material
    // colours within a few steps.
    world.GetSystem<RenderWorld>().settings.fog = false;
    return cam;
}

// The size is the full width: a sphere of size 4 reaches 2 units from its centre, which the rim
// test uses to find its edge. The material is referenced, so it must outlive the frames drawn with
// it.
MeshRenderer& AddPiece(World& world, MeshKind mesh, Material& material, Vector3 position, float size) {
    auto& o = world.CreateObject("Piece");
    o.transform().SetPosition(position);
    o.transform().SetLocalScale({size, size, size});
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetSharedMaterial(Ref<Material>(material));
    return r;
}

TEST_F(RenderPixelTest, DemoSceneShowsTheRedBoxAtTheCentreAndSkyAbove) {
    BuildRenderDemo(world());
    StepFrames(30);
    Capture();

    Rgb centre = At(kWidth / 2, kHeight / 2);
    // Lighting changes the exact shade, so the checks compare channels with each other and use
    // wide limits.
    EXPECT_GT(centre.r, 150) << "centre " << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_LT(centre.g, centre.r / 2);
    EXPECT_LT(centre.b, centre.r / 2);

    // Pixel rows count up from the bottom: kHeight - 5 is near the top of the view, and kHeight /
    // 2 - 200 is below the centre.
    Rgb sky = At(kWidth / 2, kHeight - 5);
    EXPECT_GT(sky.b, sky.r) << "top of the view is sky: " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.b, 150);

    Rgb ground = At(20, kHeight / 2 - 200);
    EXPECT_GT(ground.g, ground.r) << "lower left is grass: " << ground.r << "," << ground.g << ","
                                  << ground.b;
    EXPECT_GT(ground.g, ground.b);
}

TEST_F(RenderPixelTest, TheSunCastsShadowsOnTheGround) {
    BuildRenderDemo(world());
    StepFrames(2);
    Capture();
    // A copy, because the next Capture replaces pixels_.
    std::vector<uint8_t> withShadows = pixels_;

    world().FindFirst<Light>()->shadows = false;
    StepFrames(1);
    Capture();

    // Somewhere on the grass around the box, switching shadows off must brighten the picture clearly.
    int largestGain = 0;
    // The search takes the largest gain over a grid of every third pixel, so the test does not
    // depend on where exactly the shadow falls. The gain sums three channels: 90 is 30 steps in
    // each of red, green and blue.
    for (int x = kWidth / 2 - 150; x <= kWidth / 2 + 150; x += 3) {
        for (int y = kHeight / 2 - 200; y <= kHeight / 2 + 200; y += 3) {
            Rgb lit = At(x, y);
            Rgb shaded = PixelAt(withShadows, x, y);
            largestGain = std::max(largestGain, lit.r + lit.g + lit.b - (shaded.r + shaded.g + shaded.b));
        }
    }
    EXPECT_GT(largestGain, 90) << "no shadow darkens the ground";
}

TEST_F(RenderPixelTest, OverlayQuadsDrawOverTheSceneAndClip) {
    BuildRenderDemo(world());
    RenderWorld& rw = world().GetSystem<RenderWorld>();
    // RGBA bytes with the upper row first: white, black, then black, white.
    Texture2D checker(2, 2, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255});
    // Without smoothing each texel fills a flat 50 by 50 pixel square of the 100 pixel rectangle,
    // so samples at 25 and 75 read exactly 0 or 255.
    checker.smooth = false;
    // The callback runs when the frame is drawn, not here, and captures checker by reference, so
    // checker has to live until after the capture.
    rw.AddOverlay([&](Batch2D& b) {
        b.DrawRect({0, 0, 100, 100}, {0, 0, 1, 1});                 // blue, bottom-left
        b.DrawRoundedRect({200, 800, 200, 100}, 50, {1, 1, 0, 1});  // yellow pill
        b.DrawTexture({400, 0, 100, 100}, checker);                 // 2x2 checker
        // The rectangle runs from x = 0 to 200 but the scissor ends at 50, so x = 25 must be
        // magenta and x = 100, still within the rectangle, must not.
        b.PushScissor({0, 300, 50, 50});
        b.DrawRect({0, 300, 200, 50}, {1, 0, 1, 1});  // clipped to 50 wide
        b.PopScissor();
    });
    StepFrames(1);
    Capture();

    Rgb blue = At(50, 50);
    EXPECT_EQ(blue.b, 255);
    EXPECT_EQ(blue.r, 0);
    Rgb pill = At(300, 850);
    EXPECT_GT(pill.r, 240);
    EXPECT_GT(pill.g, 240);
    // The corner's circle has its centre at (250, 850) and radius 50; this pixel lies 48 away on
    // both axes, about 68 in all, and so outside the pill.
    Rgb corner = At(202, 802);  // outside the rounded corner: scene shows through
    EXPECT_FALSE(corner.r > 240 && corner.g > 240 && corner.b < 30) << "corner was not rounded off";
    // Texture v = 0 is the bottom: bottom-left texel is the first pixel of the lower row (black, white).
    Rgb texBottomLeft = At(425, 25);
    Rgb texTopLeft = At(425, 75);
    EXPECT_EQ(texBottomLeft.r, 0);
    EXPECT_EQ(texTopLeft.r, 255);
    Rgb inside = At(25, 325);
    Rgb outside = At(100, 325);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.b, 255);
    EXPECT_FALSE(outside.r == 255 && outside.g == 0 && outside.b == 255) << "scissor did not clip";
}

TEST_F(RenderPixelTest, EveryInstanceOfEveryBatchIsDrawnWhereItStands) {
    Camera& cam = DarkView(world());
    Material red, green, blue;
    red.color = {1, 0, 0, 1};
    green.color = {0, 1, 0, 1};
    blue.color = {0, 0, 1, 1};
    for (Material* m : {&red, &green, &blue}) {
        // Unlit surfaces show their colour without shading, so the expected bytes can be written
        // down directly.
        m->shading = ShadingKind::Unlit;
    }
    // Three rows of five, one batch each (and the blue row two batches: near ones are finer meshes).
    struct Row {
        MeshKind mesh;
        Material* material;
        float y;
        Rgb expected;
    };
    const Row rows[] = {{MeshKind::Box, &red, 3, {255, 0, 0}},
                        {MeshKind::Sphere, &green, 0, {0, 255, 0}},
                        {MeshKind::Capsule, &blue, -3, {0, 0, 255}}};
    for (const Row& row : rows) {
        for (int i = 0; i < 5; ++i) {
            // Pieces 0.8 wide stand 1.6 apart, so none hides its neighbour, and each stands 0.5
            // deeper than the one before.
            AddPiece(world(), row.mesh, *row.material, {static_cast<float>(i - 2) * 1.6f, row.y, i * 0.5f},
                     0.8f);
        }
    }
    StepFrames(1);
    Capture();
    EXPECT_GE(world().GetSystem<RenderWorld>().lastStats().meshes, 15);
    for (const Row& row : rows) {
        for (int i = 0; i < 5; ++i) {
            // Projecting the position the piece was given finds its pixel; an instance drawn with
            // the wrong transform would leave black or another row's colour there.
            Vector3 p = cam.WorldToScreenPoint({static_cast<float>(i - 2) * 1.6f, row.y, i * 0.5f});
            Rgb c = At(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_NEAR(c.r, row.expected.r, 8) << "mesh " << static_cast<int>(row.mesh) << " #" << i;
            EXPECT_NEAR(c.g, row.expected.g, 8) << "mesh " << static_cast<int>(row.mesh) << " #" << i;
            EXPECT_NEAR(c.b, row.expected.b, 8) << "mesh " << static_cast<int>(row.mesh) << " #" << i;
        }
    }
}

TEST_F(RenderPixelTest, AdditiveSurfacesAddTheirLightToWhatIsBehind) {
    Camera& cam = DarkView(world());
    Material wall;
    wall.color = {0.4f, 0.1f, 0.1f, 1};
    wall.shading = ShadingKind::Unlit;
    Material glow;
    glow.color = {0.2f, 0.5f, 0.9f, 1};
    glow.shading = ShadingKind::Additive;
    // The wall spans z = 1 to 3 and the glow in front of it ends at z = 0.5, so the two do not
    // intersect.
    AddPiece(world(), MeshKind::Box, wall, {-1.5f, 0, 2}, 2.0f);
    AddPiece(world(), MeshKind::Sphere, glow, {-1.5f, 0, 0}, 1.0f);  // over the wall
    AddPiece(world(), MeshKind::Sphere, glow, {2.0f, 0, 0}, 1.0f);   // over the black background
    StepFrames(1);
    Capture();
    Vector3 onWall = cam.WorldToScreenPoint({-1.5f, 0, 0});
    Vector3 onBlack = cam.WorldToScreenPoint({2.0f, 0, 0});
    Rgb a = At(static_cast<int>(onWall.x), static_cast<int>(onWall.y));
    Rgb b = At(static_cast<int>(onBlack.x), static_cast<int>(onBlack.y));
    // On black the glow stands alone: 0.2, 0.5 and 0.9 of 255 are 51, 128 and 230. On the wall,
    // 0.4 * 255 = 102 is added to red and 0.1 * 255, about 26, to blue, which brings blue to the
    // top of its range.
    EXPECT_NEAR(b.r, 51, 6);
    EXPECT_NEAR(b.g, 128, 6);
    EXPECT_NEAR(b.b, 230, 6);
    EXPECT_NEAR(a.r, 51 + 102, 8) << "the wall's red shows through the glow";
    EXPECT_NEAR(a.b, 230 + 26, 8);
}

TEST_F(RenderPixelTest, ARimTurnsOnlyTheSilhouetteToItsColour) {
    Camera& cam = DarkView(world());
    Material plain, rimmed, strengthZero;
    for (Material* m : {&plain, &rimmed, &strengthZero}) {
        m->color = {0.3f, 0.3f, 0.3f, 1};
    }
    rimmed.rimColor = {1, 1, 1, 1};
    rimmed.rimStrength = 1.0f;
    strengthZero.rimColor = {1, 0, 0, 1};  // a colour without strength changes nothing
    MeshRenderer& sphere = AddPiece(world(), MeshKind::Sphere, plain, {0, 0, 0}, 4.0f);

    std::vector<std::vector<uint8_t>> pictures;
    for (Material* m : {&plain, &rimmed, &strengthZero}) {
        // The same sphere is drawn each time with only its material exchanged, so any difference
        // between the pictures comes from the material.
        sphere.SetSharedMaterial(Ref<Material>(*m));
        StepFrames(1);
        Capture();
        pictures.push_back(pixels_);
    }
    // Taken only after the loop, since push_back may move the pictures and leave earlier
    // references dangling.
    const std::vector<uint8_t>& before = pictures[0];
    const std::vector<uint8_t>& withRim = pictures[1];
    EXPECT_TRUE(pictures[2] == before) << "a rim of strength 0 changed the picture";

    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
    const float radius = cam.WorldToScreenPoint({2, 0, 0}).x - centre.x;  // in pixels
    // The edge samples sit at 0.92 of the radius; at 50 pixels that leaves 4 pixels to the
    // outline, enough to stay on the sphere.
    ASSERT_GT(radius, 50.0f);
    auto sum = [](Rgb c) { return c.r + c.g + c.b; };
    // Within the inner half the surface faces the camera: untouched. Near the edge, left, right, top and
    // bottom: clearly brighter.
    for (float along : {0.0f, 0.3f, -0.5f}) {
        const int x = static_cast<int>(centre.x + along * radius);
        const int y = static_cast<int>(centre.y);
        EXPECT_EQ(sum(PixelAt(withRim, x, y)), sum(PixelAt(before, x, y)))
            << "at " << along << " of the radius";
    }
    const struct { float dx, dy; } edges[] = {{0.92f, 0}, {-0.92f, 0}, {0, 0.92f}, {0, -0.92f}};
    for (const auto& e : edges) {
        const int x = static_cast<int>(centre.x + e.dx * radius);
        const int y = static_cast<int>(centre.y + e.dy * radius);
        // The sum covers three channels, so 150 asks for more than 50 steps in each on average.
        EXPECT_GT(sum(PixelAt(withRim, x, y)), sum(PixelAt(before, x, y)) + 150)
            << "edge at " << e.dx << "," << e.dy << " was not brightened";
    }
}

TEST_F(RenderPixelTest, EverySurfaceProgramVariantBuilds) {
    GpuResources gpu;
    std::string error;
    ASSERT_TRUE(gpu.Create(&error)) << error;
    // Started after Create, so the count holds only warnings logged while the variants are built.
    LogCapture log;
    std::vector<GLuint> ids;
    for (bool textured : {false, true}) {
        // Two texture settings, three tap counts and four surface kinds make 24 requests.
        for (int taps : {0, 1, 4}) {
            for (SurfaceKind kind : {SurfaceKind{false, false, true}, SurfaceKind{false, false, false},
                                     SurfaceKind{true, false, false}, SurfaceKind{true, true, false}}) {
                ids.push_back(gpu.SurfaceProgram(kind, textured, taps).id);
            }
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a variant failed to build";
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Two variants sharing a program would leave fewer distinct ids than there are entries in
    // gpu.surfaces.
    EXPECT_EQ(ids.size(), gpu.surfaces.size()) << "each variant is a program of its own";
}

}  // namespace
