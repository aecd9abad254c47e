// Tweens of drawing and interface components through the properties their layers register: the
// renderer's own material colour, the red flash of an image, the endless yoyo of a label's alpha, layout
// rectangle position and size, and the misuses that name the property.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/render/RenderProperties.h"
#include "platform/render/Renderer.h"
#include "platform/tween/PropertyTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiProperties.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Tweens the fields of drawing and interface components by property name instead of through a
// transform. The properties must be registered before a tween can find them by name, so the
// fixture does this before each test body. The tests then create a component, start a tween on one
// of its properties, step frames at 60 to the second and read the component's own field back. They
// also cover what ends a tween, by kill or by destruction, and the requests that are refused with
// an exception before a tween starts.
class ComponentTweenTest : public WorldTest {
protected:
    ComponentTweenTest() {
        RenderProperties::Register();
        UiProperties::Register();
    }
};

TEST_F(ComponentTweenTest, MaterialColourChangesOnlyThisRenderersInstance) {
    Material shared;
    shared.color = Color::White();
    auto& a = world().CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = world().CreateObject("B").AddComponent<MeshRenderer>();
    // Both renderers share one material, so a tween that wrote to the shared material would also
    // recolour b. Half-way from 1 to 0.3 the red channel of a is 0.65, while the shared colour and
    // b stay white.
    a.SetSharedMaterial(Ref<Material>(shared));
    b.SetSharedMaterial(Ref<Material>(shared));
    Tweens::Property(a, RenderProperties::kRendererColor, Color{0.3f, 0.3f, 0.3f, 1}, 1.0f)
        ->SetEase(Ease::Linear);
    StepFrames(30);
    EXPECT_NEAR(a.material().color.r, 0.65f, 0.01f);
    StepFrames(31);
    EXPECT_FLOAT_EQ(a.material().color.g, 0.3f);
    EXPECT_EQ(shared.color, Color::White());
    EXPECT_EQ(b.ResolveLook().color, Color::White());
}

TEST_F(ComponentTweenTest, RedFlashChainOnAnImage) {
    auto& o = world().CreateObject("RedPanel");
    o.AddComponent<RectTransform>();
    auto& image = o.AddComponent<Image>();
    image.color = Color{1, 0, 0, 0};
    // The fade back is created inside the completion callback, so it starts only when the first
    // tween ends, at about 1 s, and ends near 5 s. The lambda holds image by reference, so the
    // component must outlive the first tween.
    Tweens::Property(image, UiProperties::kGraphicColor, Color{1, 0, 0, 1}, 1.0f)->OnComplete([&] {
        Tweens::Property(image, UiProperties::kGraphicColor, Color{1, 0, 0, 0}, 4.0f);
    });
    StepSeconds(1.02);
    // The fade back has already begun by now, hence the tolerance. At about 3 s it is under way
    // with the default ease, so the next checks only bound the alpha.
    EXPECT_NEAR(image.color.a, 1.0f, 0.02f);
    StepSeconds(2.0);
    EXPECT_GT(image.color.a, 0.0f);
    EXPECT_LT(image.color.a, 1.0f);
    StepSeconds(2.1);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    EXPECT_FLOAT_EQ(image.color.r, 1.0f);
}

TEST_F(ComponentTweenTest, EndlessYoyoAlphaOnBothLabelKinds) {
    auto& o = world().CreateObject("Drag");
    auto& plain = o.AddComponent<TextLabel>();
    auto& rich = o.AddComponent<RichTextLabel>();
    plain.color.a = 0.2f;
    rich.alpha = 0.2f;
    auto tp = Tweens::Property(plain, UiProperties::kGraphicAlpha, 0.5f, 1.0f);
    // From replaces the alpha of 0.2 as the start and is applied at once, before any frame is
    // stepped.
    tp->From(1.0f);
    tp->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    auto tr = Tweens::Property(rich, UiProperties::kRichTextAlpha, 0.5f, 1.0f);
    tr->From(1.0f);
    tr->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    EXPECT_FLOAT_EQ(plain.color.a, 1.0f);  // set at once
    EXPECT_FLOAT_EQ(rich.alpha, 1.0f);
    // From 1 to 0.5 takes one second, so 0.5 s gives 0.75 going down, and 1.5 s gives 0.75 again
    // going up.
    StepFrames(30);
    EXPECT_NEAR(plain.color.a, 0.75f, 0.01f);
    StepFrames(60);  // 1.5 s: on the way back up
    EXPECT_NEAR(plain.color.a, 0.75f, 0.01f);
    EXPECT_NEAR(rich.alpha, 0.75f, 0.01f);
    // A loop count of -1 never completes: after more than 21 s the tween is still active and the
    // alpha remains between its two ends.
    StepSeconds(20.0);
    EXPECT_TRUE(tp->IsActive());
    EXPECT_GE(rich.alpha, 0.5f - 1e-5f);
    EXPECT_LE(rich.alpha, 1.0f + 1e-5f);
}

TEST_F(ComponentTweenTest, LayoutRectanglePositionSizeAndPunch) {
    auto& rect = world().CreateObject("Panel").AddComponent<RectTransform>();
    // Two tweens run on the same component at once and must not disturb each other, as they drive
    // different properties. Only the size is snapped, so only it must hold a whole number in
    // mid-course.
    Tweens::Property(rect, UiProperties::kAnchoredPosition, Vector2{100, 50}, 1.0f)->SetEase(Ease::Linear);
    auto size = Tweens::Property(rect, UiProperties::kSizeDelta, Vector2{300, 300}, 1.0f);
    size->SetEase(Ease::Linear);
    size->SetSnapping(true);
    StepFrames(30);
    EXPECT_NEAR(rect.anchoredPosition.x, 50.0f, 1.0f);
    EXPECT_NEAR(rect.sizeDelta.x, 200.0f, 2.0f);
    EXPECT_EQ(rect.sizeDelta.x, std::round(rect.sizeDelta.x));
    StepFrames(31);
    EXPECT_EQ(rect.anchoredPosition, (Vector2{100, 50}));

    // The punch starts from where the finished move left the rectangle, and has to bring it back
    // there.
    Tweens::PunchProperty(rect, UiProperties::kAnchoredPosition, {0, 40}, 0.5f);
    StepFrames(5);
    EXPECT_NE(rect.anchoredPosition, (Vector2{100, 50}));
    StepSeconds(0.5);
    EXPECT_NEAR(rect.anchoredPosition.x, 100.0f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition.y, 50.0f, 1e-4f);

    Tweens::ShakeProperty(rect, UiProperties::kAnchoredPosition, 0.5f, {10, 10});
    // 29 frames stay inside the half-second shake, so the limit of 10 is checked around x 100
    // while it is still moving.
    for (int i = 0; i < 29; ++i) {
        StepFrames(1);
        EXPECT_LE(std::fabs(rect.anchoredPosition.x - 100.0f), 10.0f + 1e-4f);
    }
}

TEST_F(ComponentTweenTest, DestroyedComponentEndsItsTween) {
    auto& o = world().CreateObject("Label");
    auto& label = o.AddComponent<RichTextLabel>();
    auto t = Tweens::Property(label, UiProperties::kRichTextAlpha, 0.0f, 1.0f);
    StepFrames(5);
    // Kill returns the number of tweens it ended on that component. With the first one gone, the
    // tween made next is the only one that the destruction can end.
    EXPECT_EQ(Tweens::Kill(label), 1);
    auto again = Tweens::Property(label, UiProperties::kRichTextAlpha, 0.0f, 1.0f);
    world().Destroy(o);
    StepFrames(3);
    // Losing its target ends the tween, but this must not count as completion.
    EXPECT_FALSE(again->IsActive());
    EXPECT_FALSE(again->IsComplete());
}

// A name nobody registered, a value type the property does not have, and a component of another type are
// each engine misuse: an exception naming the property, and no tween left running.
TEST_F(ComponentTweenTest, MisusedPropertiesThrowAndStartNothing) {
    auto& o = world().CreateObject("Panel");
    auto& rect = o.AddComponent<RectTransform>();
    auto& image = o.AddComponent<Image>();
    struct Case {
        const char* what;
        std::function<void()> start;
        const char* message;
    };
    // The object carries both a RectTransform and an Image, yet a property is matched only against
    // the component passed in; a suitable sibling is not looked up. The first two cases expect the
    // property's quoted name in the message, the last two the type that the component is not.
    const Case cases[] = {
        {"unknown name", [&] { Tweens::Property(image, "Graphic.glow", 1.0f, 1.0f); }, "'Graphic.glow'"},
        {"wrong value type", [&] { Tweens::Property(image, UiProperties::kGraphicColor, 1.0f, 1.0f); },
         "'Graphic.color'"},
        {"wrong component",
         [&] {
             Tweens::Property(rect, UiProperties::kGraphicColor, Color{1, 0, 0, 1}, 1.0f);
         },
         "not a Graphic"},
        {"punch of another type's field",
         [&] {
             Tweens::PunchProperty(image, UiProperties::kAnchoredPosition, {0, 40}, 0.5f);
         },
         "not a RectTransform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The tween is created inside the try block by calling the stored function; merely
            // building the table starts nothing.
            c.start();
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A count of 0 shows that none of the refused calls left a tween behind on either component.
    EXPECT_EQ(Tweens::Kill(image), 0);
    EXPECT_EQ(Tweens::Kill(rect), 0);
}

}  // namespace
