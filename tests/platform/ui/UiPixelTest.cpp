// The interface drawn for real (headless OpenGL ES): a panel, a rounded button
// with its label and an outlined rich label land where the layout puts them.
// A machine that cannot make a headless context fails with the reason.

#include <gtest/gtest.h>

#include <cstdlib>

#include "demo/DemoScene.h"
#include "demo/InterfaceDemo.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiTestSupport.h"
#include "support/PixelTest.h"

using namespace engine;

namespace {

using testing_support::Rgb;

class UiPixelTest : public testing_support::PixelTest {
protected:
    UiPixelTest() : PixelTest("ui_") {}

    void Draw() {
        world().GetSystem<RenderWorld>().Render();
        Capture();
    }
    // How many pixels of `area` are close to `c`.
    int Count(const Rect& area, Rgb c, int tolerance = 40) const {
        int n = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                Rgb p = At(x, y);
                n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                     std::abs(p.b - c.b) <= tolerance;
            }
        }
        return n;
    }
};

TEST_F(UiPixelTest, PanelButtonAndLabelsAppearWhereTheLayoutPutsThem) {
    Canvas& canvas = ui_test::MakeCanvas(world());
    // A full-screen dark blue panel.
    RectTransform& panel = ui_test::MakeElement(world(), canvas, "Panel", {0, 0}, {.5f, .5f}, {0, 0}, {0, 0});
    panel.Stretch();
    panel.sceneObject().AddComponent<Image>().color = {0.1f, 0.15f, 0.3f, 1};
    // A rounded red button, 600x200 canvas units (300x100 pixels) at the centre, with a white label.
    RectTransform& play =
        ui_test::MakeElement(world(), panel, "PlayButton", {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 200});
    auto& image = play.sceneObject().AddComponent<Image>();
    image.color = {0.9f, 0.1f, 0.1f, 1};
    image.shape = ImageShape::RoundedRectangle;
    image.cornerRadius = 60;  // 30 pixels
    play.sceneObject().AddComponent<Button>();
    RectTransform& text = ui_test::MakeElement(world(), play, "Text", {0, 0}, {.5f, .5f}, {0, 0}, {0, 0});
    text.Stretch();
    auto& label = text.sceneObject().AddComponent<TextLabel>();
    label.text = "PLAY";
    label.fontSize = 100;
    label.color = {1, 1, 1, 1};
    // An outlined yellow rich label near the top.
    RectTransform& level =
        ui_test::MakeElement(world(), panel, "Level", {.5f, 1}, {.5f, 1}, {0, -200}, {900, 200});
    auto& rich = level.sceneObject().AddComponent<RichTextLabel>();
    rich.text = "LEVEL 1";
    rich.fontSize = 120;
    rich.color = {1, 0.85f, 0, 1};
    rich.outline = true;
    rich.outlineWidth = 8;

    Draw();

    const Rgb blue{26, 38, 77};
    const Rgb red{230, 26, 26};
    EXPECT_EQ(Count({5, 5, 20, 20}, blue), 400) << "the panel fills the view";
    // Button: pixels 120..420 x 430..530. Its left end, clear of the text, is red; the very corner is
    // rounded away and shows the panel.
    EXPECT_EQ(Count({125, 470, 20, 20}, red), 400);
    EXPECT_EQ(Count({120, 430, 4, 4}, blue), 16) << "rounded corner";
    EXPECT_EQ(Count({100, 470, 10, 20}, blue), 200) << "nothing left of the button";
    // The label draws white glyphs inside the button, and nothing white outside it.
    const Rect button = play.pixelRect();
    int white = Count(button, {255, 255, 255});
    EXPECT_GT(white, 600);
    EXPECT_LT(white, 300 * 100 / 3);
    EXPECT_EQ(Count({0, 0, 540, 420}, {255, 255, 255}), 0);
    // The rich label: yellow fill with a black outline around it.
    const Rect top = level.pixelRect();
    EXPECT_GT(Count(top, {255, 217, 0}), 600);
    EXPECT_GT(Count(top, {0, 0, 0}, 30), 300);
}

}  // namespace

namespace {

TEST_F(UiPixelTest, DemoSceneShowsTheTitleAndTheButtonAndCountsClicks) {
    BuildRenderDemo(world());
    BuildInterfaceDemo(world());
    world().Step(1.0f / 60.0f);
    const Rect titleArea = world().FindByName("Canvas/Title")->GetComponent<RectTransform>()->pixelRect();
    const Rect buttonArea =
        world().FindByName("Canvas/PlayButton")->GetComponent<RectTransform>()->pixelRect();
    Draw();

    EXPECT_GT(Count(titleArea, {255, 214, 31}), 500) << "the title's yellow glyphs";
    EXPECT_GT(Count(buttonArea, {41, 158, 82}), 300 * 100 / 2) << "the green button";
    EXPECT_GT(Count(buttonArea, {255, 255, 255}), 500) << "its white caption";
    const Rgb centre = At(270, 480);
    EXPECT_GT(centre.r, 150) << "the drawing demo's red box is still in view";
    EXPECT_LT(centre.g, 80);

    ui_test::Tap(world(), buttonArea.center(), buttonArea.center());
    EXPECT_EQ(world().FindByName("Canvas/Title")->GetComponent<RichTextLabel>()->text, "CLICKS 1");
}

TEST_F(UiPixelTest, AFullScreenFlashBlendsOverTheSceneByItsAlpha) {
    BuildRenderDemo(world());
    world().Step(1.0f / 60.0f);
    Draw();
    const std::vector<uint8_t> scene = pixels_;
    Canvas& canvas = ui_test::MakeCanvas(world());
    RectTransform& panel =
        ui_test::MakeElement(world(), canvas, "RedPanel", {0, 0}, {.5f, .5f}, {0, 0}, {0, 0});
    panel.Stretch();
    auto& flash = panel.sceneObject().AddComponent<Image>();
    flash.raycastTarget = false;
    flash.color = {1, 0, 0, 0};
    Draw();
    EXPECT_EQ(pixels_, scene) << "a transparent flash leaves the view as it was";
    flash.SetAlpha(0.5f);
    Draw();
    // Sky, ground and the red box, each half way to full red.
    for (Vector2 p : {Vector2{270, 940}, Vector2{20, 280}, Vector2{270, 480}, Vector2{500, 20}}) {
        const Rgb before = PixelAt(scene, static_cast<int>(p.x), static_cast<int>(p.y));
        const Rgb after = At(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(after.r, (before.r + 255) / 2, 3) << p.x << "," << p.y;
        EXPECT_NEAR(after.g, before.g / 2, 3) << p.x << "," << p.y;
        EXPECT_NEAR(after.b, before.b / 2, 3) << p.x << "," << p.y;
    }
}

}  // namespace
