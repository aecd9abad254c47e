// Tweens of drawing and interface components: the renderer's own material colour, the red flash
// of an image, the endless yoyo of a label's alpha, and layout rectangle position and size.

#include <gtest/gtest.h>

#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

using ComponentTweenTest = WorldTest;

TEST_F(ComponentTweenTest, MaterialColourChangesOnlyThisRenderersInstance) {
    Material shared;
    shared.color = Color::White();
    auto& a = world().CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = world().CreateObject("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(Ref<Material>(shared));
    b.SetSharedMaterial(Ref<Material>(shared));
    Tweens::Color(a, Color{0.3f, 0.3f, 0.3f, 1}, 1.0f)->SetEase(Ease::Linear);
    StepFrames(30);
    // Halfway through a linear second from white: 1 - 0.7 * 0.5 = 0.65.
    EXPECT_NEAR(a.material().color.r, 0.65f, 0.01f);
    // Makes 61 frames in all, one more than the tween's 60, so rounding in the summed time cannot
    // leave it unfinished.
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
    // The fade out is made only when the fade in completes, so the two never drive the alpha
    // together. The lambda holds image by reference, which stays valid through the steps below.
    Tweens::Color(image, Color{1, 0, 0, 1}, 1.0f)->OnComplete([&] {
        Tweens::Color(image, Color{1, 0, 0, 0}, 4.0f);
    });
    StepSeconds(1.02);
    EXPECT_NEAR(image.color.a, 1.0f, 0.02f);
    StepSeconds(2.0);
    EXPECT_GT(image.color.a, 0.0f);
    EXPECT_LT(image.color.a, 1.0f);
    // Brings the total to about 5.12 s, past the 1 s and 4 s of the two fades.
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
    auto tp = Tweens::Fade(plain, 0.5f, 1.0f);
    // Replaces the 0.2 set above as the starting value, so each label swings between 1 and 0.5.
    tp->From(1.0f);
    tp->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    auto tr = Tweens::Fade(rich, 0.5f, 1.0f);
    tr->From(1.0f);
    tr->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    EXPECT_FLOAT_EQ(plain.color.a, 1.0f);  // set at once
    EXPECT_FLOAT_EQ(rich.alpha, 1.0f);
    StepFrames(30);
    EXPECT_NEAR(plain.color.a, 0.75f, 0.01f);
    // The first pass ends at 0.5 after 1 s, and half of the way back is 0.75 again, the same value
    // as at 0.5 s.
    StepFrames(60);  // 1.5 s: on the way back up
    EXPECT_NEAR(plain.color.a, 0.75f, 0.01f);
    EXPECT_NEAR(rich.alpha, 0.75f, 0.01f);
    // Many loops later the tween must still run, and its value must not have drifted out of the
    // range.
    StepSeconds(20.0);
    EXPECT_TRUE(tp->IsActive());
    EXPECT_GE(rich.alpha, 0.5f - 1e-5f);
    EXPECT_LE(rich.alpha, 1.0f + 1e-5f);
}

TEST_F(ComponentTweenTest, LayoutRectanglePositionSizeAndPunch) {
    auto& rect = world().CreateObject("Panel").AddComponent<RectTransform>();
    Tweens::AnchorPos(rect, {100, 50}, 1.0f)->SetEase(Ease::Linear);
    Tweens::SizeDelta(rect, {300, 300}, 1.0f, true)->SetEase(Ease::Linear);
    StepFrames(30);
    EXPECT_NEAR(rect.anchoredPosition.x, 50.0f, 1.0f);
    // Halfway to 300 at 200 means the size began at 100. The next check needs the true passed
    // above, which keeps the values whole.
    EXPECT_NEAR(rect.sizeDelta.x, 200.0f, 2.0f);
    EXPECT_EQ(rect.sizeDelta.x, std::round(rect.sizeDelta.x));
    StepFrames(31);
    EXPECT_EQ(rect.anchoredPosition, (Vector2{100, 50}));

    Tweens::PunchAnchorPos(rect, {0, 40}, 0.5f);
    StepFrames(5);
    EXPECT_NE(rect.anchoredPosition, (Vector2{100, 50}));
    // With the 5 frames before, this passes the punch's 0.5 s, after which the rectangle must be
    // back where it began.
    StepSeconds(0.5);
    EXPECT_NEAR(rect.anchoredPosition.x, 100.0f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition.y, 50.0f, 1e-4f);

    Tweens::ShakeAnchorPos(rect, 0.5f, {10, 10});
    // 29 frames stay just inside the shake's 30, so each sample is taken while it runs.
    for (int i = 0; i < 29; ++i) {
        StepFrames(1);
        EXPECT_LE(std::fabs(rect.anchoredPosition.x - 100.0f), 10.0f + 1e-4f);
    }
}

TEST_F(ComponentTweenTest, DestroyedComponentEndsItsTween) {
    auto& o = world().CreateObject("Label");
    auto& label = o.AddComponent<RichTextLabel>();
    auto t = Tweens::Fade(label, 0.0f, 1.0f);
    StepFrames(5);
    // Ends the first tween, so the one made next is alone on the label when its object is
    // destroyed.
    EXPECT_EQ(Tweens::Kill(label), 1);
    auto again = Tweens::Fade(label, 0.0f, 1.0f);
    world().Destroy(o);
    StepFrames(3);
    EXPECT_FALSE(again->IsActive());
    // Ended by destruction is not the same as completed: the fade had run for at most 3 of its 60
    // frames.
    EXPECT_FALSE(again->IsComplete());
}

}  // namespace
