// An element's local scale applies to everything drawn inside it: its own rectangle, text, outline
// and corner radius, and all of its children, about the element's pivot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiTestSupport.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// One row of the scale table. The test draws the scene unscaled, applies the row's scale to the
// button or its caption, draws again, and compares the two lists quad by quad with positions
// worked out here from the pivot.
struct ScaleCase {
    const char* name;
    bool scaleCaption;  // scale the caption itself instead of the button holding it
    Vector2 scale;
};

// Lets GoogleTest print a failing row by its name; without it the parameter would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ScaleCase& c) {
    return os << c.name;
}

// A rounded button (800x200 canvas units at a view scale of 0.5) with an outlined caption filling it.
class ElementScaleTest : public WorldTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    // The caption is a child of the button with the same size, so one scene serves both kinds of
    // row: scaling the button must carry the caption along, and scaling the caption must leave the
    // button alone.
    ElementScaleTest() {
        testing_support::UseShippedContent(world());
        ui_test::SetView(world(), {540, 960});
        Canvas& canvas = ui_test::MakeCanvas(world());
        button = &ui_test::MakeElement(world(), canvas, "Button", {.5f, .5f}, {.3f, .4f}, {0, 0}, {800, 200});
        auto& image = button->sceneObject().AddComponent<Image>();
        image.shape = ImageShape::RoundedRectangle;
        image.cornerRadius = 40;
        caption =
            &ui_test::MakeElement(world(), *button, "Caption", {.5f, .5f}, {.5f, .5f}, {0, 0}, {800, 200});
        auto& label = caption->sceneObject().AddComponent<RichTextLabel>();
        label.text = "PLAY";
        label.fontSize = 80;
        label.outline = true;
        label.outlineWidth = 6;
    }
    RectTransform* button = nullptr;
    RectTransform* caption = nullptr;
};

TEST_P(ElementScaleTest, EverythingInsideScalesAboutThePivot) {
    const ScaleCase& c = GetParam();
    UiDrawList unscaled = world().GetSystem<UiSystem>().BuildDrawList();
    // The comparison goes by index, so the number and order of quads must hold. The button's own
    // quad comes first.
    ASSERT_EQ(unscaled.size(), 9u) << "the button, four outline quads and four glyphs";

    RectTransform& scaled = c.scaleCaption ? *caption : *button;
    // Taken before the scale is set, so that the expected values rest on the unscaled layout.
    const Rect before = scaled.pixelRect();
    // The pivot is a fraction of the size: a 400x100 rectangle at (0, 0) with pivot (0.3, 0.4)
    // turns about (120, 40).
    const Vector2 pivot = before.min() + Vector2::Scale(before.size(), scaled.pivot);
    scaled.transform().SetLocalScale({c.scale.x, c.scale.y, 1});
    UiDrawList list = world().GetSystem<UiSystem>().BuildDrawList();
    ASSERT_EQ(list.size(), unscaled.size());

    const size_t firstScaled =
        c.scaleCaption ? 1 : 0;  // the button stays as it is when only its caption scales
    for (size_t i = 0; i < list.size(); ++i) {
        const Rect& a = unscaled[i].pixels;
        Rect expected = a;
        float radius = unscaled[i].cornerRadius;
        Rect uv = unscaled[i].uv;
        if (i >= firstScaled) {
            // Distances from the pivot are multiplied: with the pivot at x 100, a quad from 60 to
            // 140 scaled by 1.25 runs from 50 to 150.
            Vector2 min = pivot + Vector2::Scale(a.min() - pivot, c.scale);
            expected = Rect(min.x, min.y, a.width * c.scale.x, a.height * c.scale.y);
            // Example: pivot 100, quad from 90 to 130, scale -1. The corner lands on 110 with
            // width -40, which becomes 70 with width 40. Each x must be moved before its width
            // changes sign. Just the horizontal case is handled, so a row with a negative y scale
            // would need the same for height.
            if (expected.width < 0) {  // mirrored: the same place, the picture flipped
                expected.x += expected.width;
                expected.width = -expected.width;
                uv.x += uv.width;
                uv.width = -uv.width;
            }
            // A corner has a single radius, so the smaller factor counts: (1.5, 1) leaves it as it
            // was, and so does (-1, 1), by way of fabs.
            radius *= std::min(std::fabs(c.scale.x), std::fabs(c.scale.y));
        }
        const Rect& b = list[i].pixels;
        EXPECT_NEAR(b.x, expected.x, 0.01f) << "quad " << i;
        EXPECT_NEAR(b.y, expected.y, 0.01f) << "quad " << i;
        EXPECT_NEAR(b.width, expected.width, 0.01f) << "quad " << i;
        EXPECT_NEAR(b.height, expected.height, 0.01f) << "quad " << i;
        EXPECT_NEAR(list[i].cornerRadius, radius, 0.01f) << "quad " << i;
        EXPECT_EQ(list[i].texture, unscaled[i].texture) << "the glyphs come from the same atlas page";
        EXPECT_EQ(list[i].uv, uv) << "quad " << i;
    }
}

// The names become part of the test names, so they must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Scales, ElementScaleTest,
                         ::testing::Values(ScaleCase{"ButtonPop", false, {1.25f, 1.25f}},
                                           ScaleCase{"ButtonHalved", false, {0.5f, 0.5f}},
                                           ScaleCase{"ButtonWidened", false, {1.5f, 1.0f}},
                                           ScaleCase{"ButtonMirrored", false, {-1.0f, 1.0f}},
                                           ScaleCase{"CaptionPunch", true, {1.2f, 1.2f}}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

using ZeroScaleTest = WorldTest;

// Neither the panel's own image nor the label below it may leave a quad behind, not even one of
// zero size.
TEST_F(ZeroScaleTest, DrawsNothingInside) {
    ui_test::SetView(world(), {540, 960});
    Canvas& canvas = ui_test::MakeCanvas(world());
    RectTransform& panel =
        ui_test::MakeElement(world(), canvas, "Panel", {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400});
    panel.sceneObject().AddComponent<Image>();
    RectTransform& label =
        ui_test::MakeElement(world(), panel, "Label", {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400});
    label.sceneObject().AddComponent<TextLabel>().text = "A";
    panel.transform().SetLocalScale({0, 0, 1});
    EXPECT_TRUE(world().GetSystem<UiSystem>().BuildDrawList().empty());
}

}  // namespace
