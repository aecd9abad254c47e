// Layout maths: how the canvas scales to the view and where anchors, pivots,
// positions, sizes and scales put each rectangle.

#include <gtest/gtest.h>

#include "platform/ui/UiTestSupport.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;
using ui_test::MakeCanvas;
using ui_test::MakeElement;

namespace {

// Checks layout arithmetic first by itself and then on live elements. The early tests feed tables
// to the static functions ScaleFor and Place; the later ones build a canvas with elements and read
// their rectangles back. canvasRect is in canvas units and pixelRect in view pixels, the canvas
// scale apart, with y running up from the bottom-left corner. Rectangles are read straight after a
// view, position, pivot or scale changes, without stepping a frame, so a layout that waited for
// the next frame would fail. Comparisons allow 0.001 a field, since scales such as 2/3 are not
// exact.
void ExpectRectNear(const Rect& actual, const Rect& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, eps) << actual << " vs " << expected;
    EXPECT_NEAR(actual.width, expected.width, eps) << actual << " vs " << expected;
    EXPECT_NEAR(actual.height, expected.height, eps) << actual << " vs " << expected;
}

struct ScaleCase {
    Vector2 view;
    float match;
    float scale;
};

TEST(CanvasScale, ScalesTheReferenceResolutionToTheView) {
    // The expected scales follow (width / 1080)^(1 - match) * (height / 1920)^match. In the last
    // row both ratios are 4/3, so a match of 0.3 makes no difference.
    const ScaleCase cases[] = {
        {{540, 960}, 0.5f, 0.5f},       // the default window: half the reference in both ratios
        {{1080, 1920}, 0.0f, 1.0f},     // the reference itself
        {{1080, 1080}, 0.0f, 1.0f},     // square view, matching width
        {{1080, 1080}, 1.0f, 0.5625f},  // square view, matching height: 1080 / 1920
        {{1080, 1080}, 0.5f, 0.75f},    // halfway in log space: sqrt(1 * 0.5625)
        {{2160, 960}, 0.5f, 1.0f},      // twice as wide, half as tall: the ratios cancel
        {{1440, 2560}, 0.3f, 4.0f / 3.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFor(c.view, {1080, 1920}, c.match), c.scale, 1e-5f)
            << "view " << c.view.x << "x" << c.view.y << " match " << c.match;
    }
    // Zero width would give a ratio of 0, which has no logarithm and no use as a scale; the answer
    // is 1 instead.
    EXPECT_EQ(Canvas::ScaleFor({0, 960}, {1080, 1920}, 0.5f), 1.0f)
        << "an empty view must not divide by zero";
}

class LayoutTest : public WorldTest {
protected:
    void SetView(Vector2 v) { ui_test::SetView(world(), v); }
};

TEST_F(LayoutTest, CanvasCoversTheViewWhateverItsOwnFields) {
    Canvas& canvas = MakeCanvas(world());
    auto* rt = canvas.sceneObject().GetComponent<RectTransform>();
    // Values that would shift and shrink an ordinary element; on the canvas's own rectangle they
    // must count for nothing.
    rt->anchoredPosition = {300, 300};
    rt->sizeDelta = {10, 10};
    SetView({540, 960});
    ExpectRectNear(rt->canvasRect(), {0, 0, 1080, 1920});
    ExpectRectNear(rt->pixelRect(), {0, 0, 540, 960});
    SetView({1080, 1080});
    // The ratios 1 and 0.5625 blend to a scale of 0.75, and 1080 / 0.75 = 1440 units each way.
    ExpectRectNear(rt->canvasRect(), {0, 0, 1440, 1440});
    ExpectRectNear(rt->pixelRect(), {0, 0, 1080, 1080});
}

// Size is the anchor span times the parent's size, plus sizeDelta. The pivot point lies at the
// pivot's fraction between the anchors, plus position, and the corner is that point less pivot *
// size. For the bottom strip, width is 1080 - 100 = 980 and x is 540 - 0.5 * 980 = 50.
struct PlaceCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // in a 1080x1920 parent at the origin
};

TEST(LayoutPlace, AnchorsPivotsPositionsAndSizes) {
    const PlaceCase cases[] = {
        {"centred, fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-40, 60}, {200, 100}, {400, 970, 200, 100}},
        {"top-right corner, pivot at its own top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {100, 50},
         {960, 1840, 100, 50}},
        {"bottom-left corner, pivot at the centre",
         {0, 0},
         {0, 0},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50}},
        {"stretched over the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched, 100 smaller, moved right",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {10, 0},
         {-100, -100},
         {60, 50, 980, 1820}},
        {"bottom strip, pivot at its bottom",
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 50},
         {-100, 200},
         {50, 50, 980, 200}},
        {"left column, pivot at its left",
         {0, 0},
         {0, 1},
         {0, .5f},
         {30, 0},
         {120, -20},
         {30, 10, 120, 1900}},
        {"anchors at a quarter and three quarters",
         {.25f, .25f},
         {.75f, .75f},
         {0, 0},
         {0, 0},
         {0, 0},
         {270, 480, 540, 960}},
    };
    // Unit scales here and in the call below keep the expected numbers in plain canvas units.
    RectTransform::Layout parent{{0, 0, 1080, 1920}, {1, 1}, {0, 0, 1080, 1920}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto layout =
            RectTransform::Place(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta, {1, 1});
        ExpectRectNear(layout.rect, c.expected);
    }
}

TEST_F(LayoutTest, TopRightElementFollowsTheCornerAtEveryViewSize) {
    Canvas& canvas = MakeCanvas(world(), 0.0f);  // match width: 1080 canvas units across
    RectTransform& badge = MakeElement(world(), canvas, "Badge", {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    struct ViewCase {
        Vector2 view;
        Rect pixels;
    };
    // In canvas units the badge starts at 1080 - 20 - 200 = 860 across and, in a 1920 high canvas,
    // at 1920 - 20 - 100 = 1800 up. Halved for the first view, that is (430, 900).
    const ViewCase cases[] = {
        {{540, 960}, {430, 900, 100, 50}},      // scale 0.5
        {{1080, 1920}, {860, 1800, 200, 100}},  // scale 1
        {{1080, 2400}, {860, 2280, 200, 100}},  // a taller phone: same scale, the corner moves up
        {{720, 1280}, {573.333f, 1200, 133.333f, 66.667f}},  // scale 2/3
    };
    for (const auto& c : cases) {
        // The same badge is kept through all the views, so a rectangle remembered from the
        // previous size would show up here.
        SetView(c.view);
        SCOPED_TRACE(testing::Message() << "view " << c.view.x << "x" << c.view.y);
        ExpectRectNear(badge.pixelRect(), c.pixels);
    }
}

TEST_F(LayoutTest, ChildrenArePlacedInTheirParentsRectangle) {
    SetView({540, 960});
    Canvas& canvas = MakeCanvas(world());
    RectTransform& panel =
        MakeElement(world(), canvas, "Panel", {.5f, .5f}, {.5f, .5f}, {100, 0}, {400, 400});
    // Its bottom-left pivot sits on the panel's top-right corner, so it lies wholly outside the
    // panel.
    RectTransform& corner = MakeElement(world(), panel, "Corner", {1, 1}, {0, 0}, {0, 0}, {50, 50});
    RectTransform& fill = MakeElement(world(), panel, "Fill", {0, 0}, {.5f, .5f}, {0, 0}, {0, 0});
    // The insets run left, bottom, right, top: 440 + 10 = 450 and 760 + 20 = 780 for the corner,
    // 400 - 10 - 30 = 360 and 400 - 20 - 40 = 340 for the size.
    fill.Stretch(10, 20, 30, 40);

    ExpectRectNear(panel.canvasRect(), {440, 760, 400, 400});
    ExpectRectNear(corner.canvasRect(), {840, 1160, 50, 50});
    ExpectRectNear(fill.canvasRect(), {450, 780, 360, 340});
    ExpectRectNear(fill.pixelRect(), {225, 390, 180, 170});
    EXPECT_EQ(corner.parentRect(), &panel);
    EXPECT_EQ(corner.canvas(), &canvas);

    // Moving the parent moves the children with it.
    panel.anchoredPosition = {0, -100};
    // The panel went 100 left and 100 down, and so did its child.
    ExpectRectNear(corner.canvasRect(), {740, 1060, 50, 50});
}

TEST_F(LayoutTest, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
    SetView({1080, 1920});
    Canvas& canvas = MakeCanvas(world());
    RectTransform& panel =
        MakeElement(world(), canvas, "Panel", {.5f, .5f}, {.5f, .5f}, {100, 0}, {400, 400});
    RectTransform& corner = MakeElement(world(), panel, "Corner", {1, 1}, {0, 0}, {10, 0}, {50, 50});
    panel.transform().SetLocalScale({2, 2, 1});

    // The panel's centre stays at (640, 960); it doubles about it.
    ExpectRectNear(panel.canvasRect(), {240, 560, 800, 800});
    // The child's offset and size are in the parent's (doubled) units.
    ExpectRectNear(corner.canvasRect(), {1060, 1360, 100, 100});
    // size() leaves out the local scale, though the panel now covers 800 units.
    EXPECT_NEAR(panel.size().x, 400, 1e-3f);

    // A pivot at the bottom-left keeps that corner in place.
    panel.transform().SetLocalScale({1, 1, 1});
    panel.pivot = {0, 0};
    // Taken after the pivot changes and before the scale does, because moving the pivot moves the
    // rectangle too.
    Rect unscaled = panel.canvasRect();
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRectNear(panel.canvasRect(), {unscaled.x, unscaled.y, 200, 200});
}

TEST_F(LayoutTest, ElementWithoutCanvasIsLaidOutInViewPixels) {
    SetView({540, 960});
    SceneObject& o = world().CreateObject("Loose");
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = {100, 100};
    EXPECT_EQ(rt.canvas(), nullptr);
    // Scale is 1 here: 100 units stay 100 pixels and x is 270 - 50 = 220. Under a canvas at this
    // view size they would be 50.
    ExpectRectNear(rt.pixelRect(), {220, 430, 100, 100});
}

}  // namespace
