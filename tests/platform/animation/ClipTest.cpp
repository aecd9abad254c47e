// Sampling clips: each interpolation at known times, rotations interpolated as
// rotations, and every property written on the objects below an animator.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/animation/AnimationTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiProperties.h"

using namespace engine;
using namespace animation_test;

namespace {

// One row of the table below. The name is also used as the test's name, so it must be unique and
// made of letters, digits and underscores, as GoogleTest requires.
struct SampleCase {
    std::string name;
    KeyInterpolation interpolation;
    float time;
    float expected;
};

// Cases print as their names in test lists.
void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.name;
}

// Keys (0.5 s: 0) (1.5 s: 10) (2.5 s: 30).
class ClipSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ClipSampleTest, ValueAtTime) {
    const SampleCase& c = GetParam();
    // A plain local clip: sampling needs no world, asset store or animator.
    AnimationClip clip;
    // Longer than the last key at 2.5 s, so that there is a stretch after it to sample.
    clip.length = 3.0f;
    clip.curves.push_back(Curve("", AnimationProperty::Alpha,
                                {Key(0.5f, AnimationValue::Of(0)), Key(1.5f, AnimationValue::Of(10)),
                                 Key(2.5f, AnimationValue::Of(30))},
                                c.interpolation));
    // Alpha is a single number, held in the first element of the sampled value.
    EXPECT_NEAR(clip.SampleCurve(0, c.time).v[0], c.expected, 1e-4f);
}

// The linear rows are plain proportion: at 0.75 s the first segment is a quarter done, which gives
// 2.5, and at 2.0 s the second is half done, 10 + 0.5 * 20 = 20. The smooth rows match t * t * (3
// - 2 * t): for t = 0.75 that is 0.5625 * 1.5 = 0.84375, so 8.4375. Step changes exactly on the
// key, so 1.49 s still gives 0 and 1.5 s gives 10.
INSTANTIATE_TEST_SUITE_P(
    Interpolations, ClipSampleTest,
    ::testing::Values(SampleCase{"LinearBeforeFirstKeyHoldsIt", KeyInterpolation::Linear, 0.0f, 0.0f},
                      SampleCase{"LinearQuarter", KeyInterpolation::Linear, 0.75f, 2.5f},
                      SampleCase{"LinearOnKey", KeyInterpolation::Linear, 1.5f, 10.0f},
                      SampleCase{"LinearSecondSegmentHalf", KeyInterpolation::Linear, 2.0f, 20.0f},
                      SampleCase{"LinearAfterLastKeyHoldsIt", KeyInterpolation::Linear, 3.0f, 30.0f},
                      // Smooth eases: a quarter of the way in time is 0.15625 of the way in value.
                      SampleCase{"SmoothQuarter", KeyInterpolation::Smooth, 0.75f, 1.5625f},
                      SampleCase{"SmoothHalf", KeyInterpolation::Smooth, 1.0f, 5.0f},
                      SampleCase{"SmoothThreeQuarters", KeyInterpolation::Smooth, 1.25f, 8.4375f},
                      SampleCase{"StepHoldsUntilNextKey", KeyInterpolation::Step, 1.49f, 0.0f},
                      SampleCase{"StepTakesNextKeyOnIt", KeyInterpolation::Step, 1.5f, 10.0f},
                      SampleCase{"StepLastSegment", KeyInterpolation::Step, 2.4f, 10.0f}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

// The three curves share an empty path and one property. That does not matter here, because each
// is sampled by its index and none is applied to an object.
TEST(ClipRotationTest, RotationKeysAreInterpolatedAsRotationsTheShorterWay) {
    AnimationClip clip;
    clip.length = 1.0f;
    clip.curves.push_back(Curve("", AnimationProperty::LocalRotation,
                                {Key(0, AnimationValue::Of(0, 0, 0)), Key(1, AnimationValue::Of(0, 90, 0))}));
    // 0 to 270 degrees of yaw is a quarter turn the other way.
    clip.curves.push_back(
        Curve("", AnimationProperty::LocalRotation,
              {Key(0, AnimationValue::Of(0, 0, 0)), Key(1, AnimationValue::Of(0, 270, 0))}));
    // A pitch and a yaw together: half way is the slerp of the two rotations, not the half-way Euler angles.
    clip.curves.push_back(
        Curve("", AnimationProperty::LocalRotation,
              {Key(0, AnimationValue::Of(0, 0, 0)), Key(1, AnimationValue::Of(80, 80, 0))}));

    // Keys are given as Euler angles in degrees, but a sampled rotation curve holds the four
    // components of a quaternion, so they are put back together before they are compared.
    auto rotation = [&](size_t curve, float t) {
        const auto& v = clip.SampleCurve(curve, t).v;
        return Quaternion(v[0], v[1], v[2], v[3]);
    };
    EXPECT_NEAR(rotation(0, 0.5f).EulerAngles().y, 45.0f, 1e-3f);
    // 270 is the same turn as -90; half of it the shorter way is -45, read back as 315.
    // Interpolating the plain angles would give 135.
    EXPECT_NEAR(rotation(1, 0.5f).EulerAngles().y, 315.0f, 1e-3f);
    Quaternion expected = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(80, 80, 0), 0.5f);
    EXPECT_NEAR(Quaternion::Angle(rotation(2, 0.5f), expected), 0.0f, 0.05f);
    // Guards the check above: the half-way Euler angles (40, 40, 0) are a clearly different
    // rotation, so a clip that interpolated angles could not pass both.
    EXPECT_GT(Quaternion::Angle(rotation(2, 0.5f), Quaternion::Euler(40, 40, 0)), 1.0f);
}

// The interface properties the clips drive are the interface layer's to register, as its types are.
class ClipOnObjectsTest : public AnimatorTest {
protected:
    // Runs after the base fixture has registered the animation types and before the test body
    // makes curves for these properties.
    ClipOnObjectsTest() { UiProperties::Register(); }
};

TEST_F(ClipOnObjectsTest, EveryPropertyIsWrittenOnTheObjectAtItsPath) {
    // The clip lasts 1 s and nearly all curves have keys at 0 s and 1 s, so at 0.5 s each of those
    // is half way between its two values. Active differs: its second key is at 0.4 s, to put the
    // change between the two moments that are checked.
    AnimationClip& clip =
        MakeClip("All", 1.0f, false,
                 {Curve("Hips", AnimationProperty::LocalPosition,
                        {Key(0, AnimationValue::Of(0, 0, 0)), Key(1, AnimationValue::Of(2, 4, 6))}),
                  Curve("Hips/Leg", AnimationProperty::LocalRotation,
                        {Key(0, AnimationValue::Of(0, 0, 0)), Key(1, AnimationValue::Of(0, 60, 0))}),
                  Curve("", AnimationProperty::LocalScale,
                        {Key(0, AnimationValue::Of(1, 1, 1)), Key(1, AnimationValue::Of(3, 3, 3))}),
                  Curve("Panel", AnimationProperty::AnchoredPosition,
                        {Key(0, AnimationValue::Of(0, 0)), Key(1, AnimationValue::Of(100, -50))}),
                  Curve("Panel", AnimationProperty::SizeDelta,
                        {Key(0, AnimationValue::Of(10, 10)), Key(1, AnimationValue::Of(30, 50))}),
                  Curve("Panel", AnimationProperty::Color,
                        {Key(0, AnimationValue::Of(1, 0, 0)), Key(1, AnimationValue::Of(0, 0, 1, 0))}),
                  Curve("Badge", AnimationProperty::Alpha,
                        {Key(0, AnimationValue::Of(1)), Key(1, AnimationValue::Of(0))}),
                  Curve("Badge", AnimationProperty::GroupAlpha,
                        {Key(0, AnimationValue::Of(0)), Key(1, AnimationValue::Of(0.8f))}),
                  Curve("Light", AnimationProperty::Active,
                        {Key(0, AnimationValue::Of(0)), Key(0.4f, AnimationValue::Of(1))})});
    AnimatorController& controller = MakeController();
    AddState(controller, "All", &clip);
    Figure f = MakeFigure(&controller);
    // These objects are added after the figure but before the first frame. They are direct
    // children of the root, so their paths are just their names.
    SceneObject& panel = world().CreateObject("Panel", &f.root->transform());
    auto& rect = panel.AddComponent<RectTransform>();
    auto& image = panel.AddComponent<Image>();
    SceneObject& badge = world().CreateObject("Badge", &f.root->transform());
    badge.AddComponent<RectTransform>();
    auto& badgeImage = badge.AddComponent<Image>();
    // Three different channel values, so that a write to more than the alpha would show. The
    // starting alpha of 1 is the value of the curve's first key.
    badgeImage.color = {0.2f, 0.4f, 0.6f, 1.0f};
    // The badge has an image and a group, each with its own alpha and its own curve. A mix-up
    // would show, as the two should end at 0.5 and 0.4.
    auto& badgeGroup = badge.AddComponent<InterfaceGroup>();
    SceneObject& light = world().CreateObject("Light", &f.root->transform());
    light.SetActive(false);  // an inactive object is still found by its path

    StepFrames(15);  // 0.25 s
    // A linear reading between the keys at 0 s and 0.4 s would be 0.625 here, yet the object has
    // to stay off: it switches when the second key is reached, not part of the way to it.
    EXPECT_FALSE(light.activeSelf());
    StepFrames(15);  // 0.5 s
    // Half of (2, 4, 6); three different numbers, so swapped axes would be noticed.
    Vector3 p = f.hips->transform().localPosition();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    EXPECT_NEAR(LocalYaw(f.leg->transform()), 30.0f, 1e-2f);
    // Half way from 1 to 3. The empty path means the animator's own object.
    EXPECT_NEAR(f.root->transform().localScale().x, 2.0f, 1e-3f);
    // Half way from (0, 0) to (100, -50); the negative value checks that the sign is kept.
    EXPECT_NEAR(rect.anchoredPosition.x, 50.0f, 1e-2f);
    EXPECT_NEAR(rect.anchoredPosition.y, -25.0f, 1e-2f);
    // Half way from (10, 10) to (30, 50), so neither axis starts at 0 and the first key has to
    // count too.
    EXPECT_NEAR(rect.sizeDelta.x, 20.0f, 1e-2f);
    EXPECT_NEAR(rect.sizeDelta.y, 30.0f, 1e-2f);
    // Red falls from 1 to 0 while blue rises from 0 to 1, so both meet at 0.5.
    EXPECT_NEAR(image.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(image.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-3f);  // a colour without alpha means alpha 1
    EXPECT_NEAR(badgeImage.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(badgeImage.color.g, 0.4f, 1e-6f);  // an alpha curve leaves the colour alone
    EXPECT_NEAR(badgeGroup.alpha, 0.4f, 1e-3f);    // the whole group fades, apart from the image's own
    EXPECT_TRUE(light.activeSelf());
}

TEST_F(ClipOnObjectsTest, AFadeCurveOnAnObjectWithoutAnInterfaceGroupIsSkippedWithOneWarning) {
    // Both curves aim at the figure's root, which has a transform but no InterfaceGroup. One can
    // therefore be applied and the other cannot.
    AnimationClip& clip =
        MakeClip("Fade", 1.0f, false,
                 {Curve("", AnimationProperty::GroupAlpha, {Key(0, AnimationValue::Of(0))}),
                  Curve("", AnimationProperty::LocalScale, {Key(0, AnimationValue::Of(2, 2, 2))})});
    AnimatorController& controller = MakeController();
    AddState(controller, "Fade", &clip);
    // Opened before the figure exists, so a warning given while its curves are being bound is
    // counted as well.
    testing_support::LogCapture log;
    Figure f = MakeFigure(&controller);
    StepFrames(3);
    // Three frames meet the same missing component; the count of 1 shows that it is not reported
    // again in each frame.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(
        log.Contains("the object at '' of clip 'Fade' has no InterfaceGroup; its fade curves are skipped"));
    // The scale curve comes after the skipped one on the same object and must still be applied.
    EXPECT_NEAR(f.root->transform().localScale().x, 2.0f, 1e-6f);
}

}  // namespace
