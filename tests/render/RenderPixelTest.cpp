// Draws the demo scene headless and checks pixels at known places. A machine that cannot make a
// headless OpenGL ES context fails this test with the reason; it never passes without drawing.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Batch2D.h"
#include "platform/render/DemoScene.h"
#include "platform/render/Light.h"
#include "platform/render/Offscreen.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

class RenderPixelTest : public testing_support::WorldTest {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        std::string error;
        context_ = HeadlessContext::Create(&error);
        ASSERT_TRUE(context_) << error;
        target_ = OffscreenTarget::Create(kWidth, kHeight, 4, &error);
        ASSERT_TRUE(target_) << error;
        RenderWorld& rw = world().GetSystem<RenderWorld>();
        rw.SetScreenSize(kWidth, kHeight);
        ASSERT_TRUE(rw.AttachGpu(&error)) << error;
        target_->Bind();
    }
    void TearDown() override {
        if (auto* rw = world().FindSystem<RenderWorld>()) {
            rw->DetachGpu();
        }
    }

    void Capture() {
        pixels_ = target_->ReadPixels();
        if (const char* dir = std::getenv("BULWARK_SCREENSHOT_DIR")) {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            WritePng(std::string(dir) + "/" + name + ".png", kWidth, kHeight, pixels_, nullptr);
        }
    }
    // Pixel (x, y) with the origin at the bottom-left, like pointer positions.
    Rgb At(int x, int y) const {
        size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    std::unique_ptr<HeadlessContext> context_;
    std::unique_ptr<OffscreenTarget> target_;
    std::vector<uint8_t> pixels_;
};

TEST_F(RenderPixelTest, DemoSceneShowsTheRedBoxAtTheCentreAndSkyAbove) {
    BuildRenderDemo(world());
    StepFrames(30);
    Capture();

    Rgb centre = At(kWidth / 2, kHeight / 2);
    // The box is lit, so its exact shade depends on the light; the test asks for a strong red and
    // for green and blue below half of it.
    EXPECT_GT(centre.r, 150) << "centre " << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_LT(centre.g, centre.r / 2);
    EXPECT_LT(centre.b, centre.r / 2);

    // Pixel rows count from the bottom, so kHeight - 5 is close to the top edge.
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
    std::vector<uint8_t> withShadows = pixels_;

    world().FindFirst<Light>()->shadows = false;
    StepFrames(1);
    Capture();

    // Somewhere on the grass around the box, switching shadows off must brighten the picture clearly.
    int largestGain = 0;
    for (int x = kWidth / 2 - 150; x <= kWidth / 2 + 150; x += 3) {
        for (int y = kHeight / 2 - 200; y <= kHeight / 2 + 200; y += 3) {
            Rgb lit = At(x, y);
            size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
            int shaded = withShadows[i] + withShadows[i + 1] + withShadows[i + 2];
            largestGain = std::max(largestGain, lit.r + lit.g + lit.b - shaded);
        }
    }
    EXPECT_GT(largestGain, 90) << "no shadow darkens the ground";
}

TEST_F(RenderPixelTest, OverlayQuadsDrawOverTheSceneAndClip) {
    BuildRenderDemo(world());
    RenderWorld& rw = world().GetSystem<RenderWorld>();
    // Four RGBA texels, the upper row first: white, black, then black, white. Smoothing is off so
    // that a sample in the middle of a quarter reads a pure 0 or 255.
    Texture2D checker(2, 2, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255});
    checker.smooth = false;
    // The callback runs while the frame is drawn, not here, and it captures checker by reference,
    // so the texture has to live until after Capture.
    rw.AddOverlay([&](Batch2D& b) {
        b.DrawRect({0, 0, 100, 100}, {0, 0, 1, 1});                 // blue, bottom-left
        b.DrawRoundedRect({200, 800, 200, 100}, 50, {1, 1, 0, 1});  // yellow pill
        b.DrawTexture({400, 0, 100, 100}, checker);                 // 2x2 checker
        // The scissor stays in force until it is popped, so the push and pop must surround just
        // the rectangle meant to be cut.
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
    // The corner's arc has its centre at (250, 850) and a radius of 50. This pixel is about 68
    // away from the centre, so it lies inside the rectangle but outside the pill.
    Rgb corner = At(202, 802);  // outside the rounded corner: scene shows through
    EXPECT_FALSE(corner.r > 240 && corner.g > 240 && corner.b < 30) << "corner was not rounded off";
    // Texture v = 0 is the bottom: bottom-left texel is the first pixel of the lower row (black, white).
    Rgb texBottomLeft = At(425, 25);
    Rgb texTopLeft = At(425, 75);
    EXPECT_EQ(texBottomLeft.r, 0);
    EXPECT_EQ(texTopLeft.r, 255);
    // Both points lie in the 200 wide rectangle, but x = 100 is beyond the scissor's right edge at
    // 50.
    Rgb inside = At(25, 325);
    Rgb outside = At(100, 325);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.b, 255);
    EXPECT_FALSE(outside.r == 255 && outside.g == 0 && outside.b == 255) << "scissor did not clip";
}

}  // namespace
