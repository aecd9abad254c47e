// Interface groups: their alpha multiplies every graphic below them through any nesting, a group that
// is not interactable locks its buttons (they still catch the pointer), and a group that does not block
// the pointer lets presses through to what lies behind. Authored fields are read by their names.

#include <gtest/gtest.h>

#include "platform/content/TypeRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/UiTypes.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;
using ui_test::MakeElement;

namespace {

// A 540x960 view (scale 0.5). A screen with a panel holding a button with a caption; a second button,
// "Behind", under the panel, drawn before it.
class InterfaceGroupTest : public WorldTest {
protected:
    // One scene of overlapping elements shows how groups act on the drawing and the pointer below
    // them. "Behind" sits directly on the canvas, while "Front" and its caption sit under two
    // nested groups, the screen's and the panel's. Both buttons are centred on the view, where the
    // default tap lands, so draw order and the group settings decide which one gets it. Tests
    // change a group, then either rebuild the draw list and pick out a graphic's quad by its
    // colour, or tap and read the click counters, which start at zero for every test.
    InterfaceGroupTest() {
        testing_support::UseShippedContent(world());
        ui_test::SetView(world(), {540, 960});
        world().CreateObject("EventSystem").AddComponent<EventSystem>();
        Canvas& canvas = ui_test::MakeCanvas(world());
        behind = &MakeButton(canvas, "Behind", &behindClicks);
        RectTransform& screenRect =
            MakeElement(world(), canvas, "Screen", {.5f, .5f}, {.5f, .5f}, {0, 0}, {1080, 1920});
        screen = &screenRect.sceneObject().AddComponent<InterfaceGroup>();
        RectTransform& panelRect =
            MakeElement(world(), screenRect, "Panel", {.5f, .5f}, {.5f, .5f}, {0, 0}, {800, 800});
        panelImage = &panelRect.sceneObject().AddComponent<Image>();
        // Green panel, yellow caption, red Behind and blue Front: DrawnAlpha finds quads by
        // colour, so two graphics sharing one would be mistaken for each other.
        panelImage->color = {0, 1, 0, 1};
        panelImage->raycastTarget = false;  // only the buttons catch the pointer
        panel = &panelRect.sceneObject().AddComponent<InterfaceGroup>();
        front = &MakeButton(panelRect, "Front", &frontClicks);
        RectTransform& captionRect = MakeElement(world(), front->rectTransform(), "Caption", {.5f, .5f},
                                                 {.5f, .5f}, {0, 0}, {400, 200});
        caption = &captionRect.sceneObject().AddComponent<TextLabel>();
        caption->text = "GO";
        caption->color = {1, 1, 0, 1};
        behind->image->color = {1, 0, 0, 1};
        front->image->color = {0, 0, 1, 1};
    }

    struct ButtonParts {
        Button* button;
        Image* image;
        RectTransform& rectTransform() const { return *image->rectTransform(); }
    };
    // The listener keeps the counter's address, so the counter has to outlive the button; the
    // fixture passes its own members. At scale 0.5 the 400x200 button covers x 170..370 and y
    // 430..530 of the view, around the default tap at (270, 480).
    ButtonParts& MakeButton(Component& parent, const char* name, int* counter) {
        RectTransform& rt = MakeElement(world(), parent, name, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 200});
        auto* image = &rt.sceneObject().AddComponent<Image>();
        auto* button = &rt.sceneObject().AddComponent<Button>();
        button->AddListener([counter] { ++*counter; });
        // Held through a pointer so that the parts stay where they are when the vector grows:
        // `behind` is kept before the second button is pushed.
        parts_.push_back(std::make_unique<ButtonParts>(ButtonParts{button, image}));
        return *parts_.back();
    }
    void Tap(Vector2 at = {270, 480}) { ui_test::Tap(world(), at, at); }
    // The alpha of the first quad drawn by `graphic` (each graphic here has a colour of its own), or -1.
    float DrawnAlpha(const Graphic& graphic) {
        for (const UiQuad& q : world().GetSystem<UiSystem>().BuildDrawList()) {
            // Alpha is left out of the match because it is the value being looked for.
            if (q.color.r == graphic.color.r && q.color.g == graphic.color.g &&
                q.color.b == graphic.color.b) {
                return q.color.a;
            }
        }
        // Below any real alpha, so a graphic that was not drawn fails the comparison instead of
        // passing for a transparent one.
        return -1.0f;
    }

    std::vector<std::unique_ptr<ButtonParts>> parts_;
    ButtonParts* behind = nullptr;
    ButtonParts* front = nullptr;
    InterfaceGroup* screen = nullptr;
    InterfaceGroup* panel = nullptr;
    Image* panelImage = nullptr;
    TextLabel* caption = nullptr;
    int behindClicks = 0;
    int frontClicks = 0;
};

TEST_F(InterfaceGroupTest, AlphasMultiplyThroughNesting) {
    screen->alpha = 0.5f;
    panel->alpha = 0.5f;
    // The graphic's own alpha joins the product: 0.8 * 0.5 * 0.5 = 0.2, while the panel image and
    // the caption, at 1, come out at 0.25.
    front->image->color.a = 0.8f;
    EXPECT_FLOAT_EQ(DrawnAlpha(*behind->image), 1.0f) << "outside the groups";
    EXPECT_FLOAT_EQ(DrawnAlpha(*panelImage), 0.25f);
    EXPECT_FLOAT_EQ(DrawnAlpha(*front->image), 0.2f);
    EXPECT_FLOAT_EQ(DrawnAlpha(*caption), 0.25f) << "text fades with its group";

    panel->SetEnabled(false);  // a disabled group has no effect
    // The screen's 0.5 is what remains.
    EXPECT_FLOAT_EQ(DrawnAlpha(*panelImage), 0.5f);
    panel->SetEnabled(true);

    screen->alpha = 0;  // a faded-out screen draws nothing at all
    UiDrawList list = world().GetSystem<UiSystem>().BuildDrawList();
    // The quad left over is Behind's, which hangs from the canvas and not from the screen's group.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].color, behind->image->color);
}

TEST_F(InterfaceGroupTest, ALockedGroupsButtonsNeitherPressNorClickButStillCatchThePointer) {
    panel->SetInteractable(false);
    Tap();
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(behindClicks, 0) << "the locked button still covers the one behind";
    EXPECT_FALSE(front->button->IsInteractable());
    // Calls the button directly, so the lock has to hold in the button as well as on the pointer's
    // path.
    front->button->Click();
    EXPECT_EQ(frontClicks, 0) << "not even clicked from code or content";
    EXPECT_TRUE(front->button->interactable) << "the button's own switch is left alone";

    auto& input = world().GetSystem<InputSystem>();
    // Down and up are injected in separate frames so that the held state can be looked at in
    // between.
    input.InjectDown({270, 480});
    StepFrames(1);
    EXPECT_FALSE(front->button->pressed());
    EXPECT_EQ(front->image->stateTint(), Color::White()) << "no pressed tint";
    // Lets the pointer go before the taps below, which need to start from a fresh press.
    input.InjectUp({270, 480});
    StepFrames(1);

    panel->SetInteractable(true);
    screen->SetInteractable(false);  // a group further up locks it as well
    Tap();
    EXPECT_EQ(frontClicks, 0);
    screen->SetInteractable(true);
    Tap();
    // The total over the whole test: the two locked taps, the direct click and the held press
    // added nothing, then or later.
    EXPECT_EQ(frontClicks, 1);
}

TEST_F(InterfaceGroupTest, AGroupThatDoesNotBlockLetsThePointerThrough) {
    EventSystem& events = *EventSystem::current();
    // Front wins while the group still blocks, so the next answer can be put down to the setting.
    EXPECT_EQ(events.ButtonAt({270, 480}), front->button);
    panel->SetBlocksPointer(false);
    EXPECT_EQ(events.ButtonAt({270, 480}), behind->button);
    Tap();
    EXPECT_EQ(behindClicks, 1);
    EXPECT_EQ(frontClicks, 0);

    behind->image->raycastTarget = false;  // nothing else there: the press reaches the game
    // The panel's image has been out of the raycast since the constructor, so with Behind out too
    // nothing is left to catch the point.
    EXPECT_FALSE(events.IsOverInterface({270, 480}));
    EXPECT_EQ(DrawnAlpha(*front->image), 1.0f) << "still drawn";
}

TEST_F(InterfaceGroupTest, AuthoredFieldsAndOperations) {
    RegisterUiTypes();
    using namespace engine::content;
    const TypeInfo* type = Types().Find("InterfaceGroup");
    ASSERT_NE(type, nullptr);
    // The constructor leaves the panel's group untouched, so these are the defaults.
    const Json defaults = WriteFields(*panel);
    EXPECT_EQ(defaults.at("alpha"), 1.0);
    EXPECT_EQ(defaults.at("interactable"), true);
    EXPECT_EQ(defaults.at("blocksPointer"), true);
    // A minimal context for reading one number: alpha holds no reference, so resolving to null is
    // enough.
    struct Reader : ReadContext {
        Reader() : ReadContext("screen.json") {}
        Object* ResolveReference(const Json&, const RefTarget&) override { return nullptr; }
    } context;
    const FieldInfo* alpha = Types().FindField(*panel, "alpha");
    ASSERT_NE(alpha, nullptr);
    // The field writes through an address taken from this object, so the value lands in
    // panel->alpha itself.
    alpha->read(alpha->address(panel), Json(0.25), context);
    EXPECT_FLOAT_EQ(panel->alpha, 0.25f);
    // Out of range has to be refused with an exception, not clamped to 1.
    EXPECT_ANY_THROW(alpha->read(alpha->address(panel), Json(1.5), context)) << "alpha is 0..1";
    for (const char* op : {"SetAlpha", "SetInteractable", "SetBlocksPointer"}) {
        EXPECT_NE(Types().FindOperation(*panel, op), nullptr) << op;
    }
    // Calls the operation by its name, as content would, and checks that it reaches the same field
    // as the setter.
    Types().FindOperation(*panel, "SetInteractable")->call(*panel, CallArg{false}, nullptr);
    EXPECT_FALSE(panel->interactable);
}

}  // namespace
