// Tween step assets: selective vectors, the timing settings, and what each step builds from its
// target's current values (plain, punch, shake and "from" variants).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/tween/Tweens.h"
#include "platform/ui/UiProperties.h"
#include "support/TestWorld.h"
#include "tween/DOSequence.h"
#include "tween/DOSteps.h"

using bulwark::tween::DOAnchorMover;
using bulwark::tween::DOJumper;
using bulwark::tween::DOMover;
using bulwark::tween::DORotator;
using bulwark::tween::DOScaler;
using bulwark::tween::DOSequence;
using bulwark::tween::DOSizeDelta;
using bulwark::tween::DOTimed;
using bulwark::tween::DOType;
using bulwark::tween::SelectiveVector2;
using bulwark::tween::SelectiveVector3;
using bulwark::tween::ToType;

using namespace engine;
using testing_support::LogCapture;
using testing_support::WorldTest;

namespace {

// The step is registered with the object table before any test uses it. The returned pointer owns
// it, so it dies at the end of the test body, before the fixture and its world are torn down.
template <class T>
std::unique_ptr<T> MakeAsset() {
    auto asset = std::make_unique<T>();
    ObjectTable::Register(*asset);
    return asset;
}

// The tolerance applies to each axis separately, not to the distance between the points. Both
// whole vectors are printed, so a failure on one axis still shows the other two.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

TEST(SelectiveVectorTest, FlaggedAxesKeepTheDefault) {
    SelectiveVector3 v{ToType::ToX | ToType::ToZ, 5, 6, 7};
    // The combined flags are pinned as a number: 10 is 2 + 8, so neither flag uses the lowest bit,
    // which is tried alone at the end of this test.
    EXPECT_EQ(static_cast<int>(v.ToType), 10);
    EXPECT_TRUE(v.HasToX());
    EXPECT_FALSE(v.HasToY());
    // A flagged axis returns the argument and an unflagged one the stored number: x and z come
    // from {1, 2, 3} and y is the stored 6, which gives {1, 6, 3}.
    EXPECT_EQ(v.GetValue({1, 2, 3}), (Vector3{1, 6, 3}));
    SelectiveVector3 all{ToType::ToX | ToType::ToY | ToType::ToZ, 5, 6, 7};
    EXPECT_EQ(all.GetValue({1, 2, 3}), (Vector3{1, 2, 3}));
    SelectiveVector2 none{ToType::None, 4, 5};
    EXPECT_EQ(none.GetValue({9, 9}), (Vector2{4, 5}));
    SelectiveVector2 unusedBit{static_cast<ToType>(1), 4, 5};  // bit 1 means nothing
    EXPECT_EQ(unusedBit.GetValue({9, 9}), (Vector2{4, 5}));
}

class TweenStepTest : public WorldTest {
protected:
    // The rectangle steps drive properties that the interface layer registers with its types.
    TweenStepTest() { engine::UiProperties::Register(); }

    SceneObject& object = world().CreateObject("Target");
    // Bound through object, so it must stay declared after it: members are initialised in
    // declaration order.
    Transform& t = object.transform();
};

TEST_F(TweenStepTest, TimingSettingsAndTheLoopRule) {
    auto mover = MakeAsset<DOMover>();
    mover->Duration = 1.0f;
    mover->Delay = 0.25f;
    mover->Ease = Ease::InQuad;
    mover->LoopType = LoopType::Yoyo;
    // Each pair is the LoopCount set on the step and the count its tween reports. 0 is raised to 1
    // and -2 to -1, while 1, 3 and -1 pass through unchanged.
    for (auto [given, stored] : {std::pair{0, 1}, {1, 1}, {3, 3}, {-1, -1}, {-2, -1}}) {
        mover->LoopCount = given;
        TweenPtr tween = mover->PlayTween(&object);
        ASSERT_TRUE(tween);
        EXPECT_EQ(tween->loops(), stored);
        EXPECT_EQ(tween->loopType(), LoopType::Yoyo);
        EXPECT_FLOAT_EQ(tween->delay(), 0.25f);
        EXPECT_EQ(tween->ease(), Ease::InQuad);
        // Ended before the next pair, so that two rounds never drive the same transform at once.
        tween->Kill();
    }
    // Unset ease: the default ease on a step, linear on a sequence.
    mover->Ease = Ease::Unset;
    EXPECT_EQ(mover->PlayTween(&object)->EffectiveEase(), kDefaultEase);
    auto seq = MakeAsset<DOSequence>();
    // The sequence accepts a null target here, whereas a mover given one returns null, as the last
    // test in this group checks.
    EXPECT_EQ(seq->PlayTween(nullptr)->EffectiveEase(), Ease::Linear);
}

TEST_F(TweenStepTest, MoverKeepsFlaggedAxes) {
    t.SetPosition({3, 1, 2});
    auto mover = MakeAsset<DOMover>();
    mover->Duration = 1.0f;
    mover->Ease = Ease::Linear;
    // Only y is flagged, so its 10 is ignored and the current 1 is kept: the move ends at {0, 1,
    // 0}.
    mover->TargetPosition = {ToType::ToY, 0, 10, 0};
    mover->PlayTween(&t.sceneObject());
    StepFrames(30);
    // Thirty frames are half of the one-second move, and halfway from {3, 1, 2} to {0, 1, 0} is
    // {1.5, 1, 1}. The tolerance equals one frame of travel in x, 3 / 60 = 0.05.
    ExpectNear(t.position(), {1.5f, 1, 1}, 0.05f);
    // 61 frames in all, one more than the 60 that the move lasts.
    StepFrames(31);
    ExpectNear(t.position(), {0, 1, 0}, 1e-5f);
}

TEST_F(TweenStepTest, MoverFromOptions) {
    auto mover = MakeAsset<DOMover>();
    mover->Duration = 1.0f;
    mover->Delay = 0.5f;
    mover->Ease = Ease::Linear;
    mover->TargetPosition = {ToType::None, 4, 0, 0};
    mover->From = true;
    mover->SetFromPosition = true;
    mover->FromPosition = {0, 0, 8};
    mover->PlayTween(&object);
    ExpectNear(t.position(), {0, 0, 8}, 1e-6f);  // at once, before the delay
    // The delay uses up the first 0.5 s, so the move itself is half done: midway between {0, 0, 8}
    // and {4, 0, 0} is {2, 0, 4}.
    StepSeconds(1.0);
    ExpectNear(t.position(), {2, 0, 4}, 0.1f);
    // 1.6 s in all, past the 1.5 s of delay and duration together.
    StepSeconds(0.6);
    ExpectNear(t.position(), {4, 0, 0}, 1e-5f);

    // Reversed: at the end value at once, then back to where it was.
    t.SetPosition({1, 1, 1});
    // From stays true, so without an explicit start the two ends swap: the move runs from the
    // target {5, 1, 1} to the position held when PlayTween was called, {1, 1, 1}.
    mover->SetFromPosition = false;
    mover->Delay = 0.0f;
    mover->TargetPosition = {ToType::None, 5, 1, 1};
    mover->PlayTween(&object);
    ExpectNear(t.position(), {5, 1, 1}, 1e-6f);
    StepSeconds(1.05);
    ExpectNear(t.position(), {1, 1, 1}, 1e-5f);
}

TEST_F(TweenStepTest, MoverShakeUsesTheCurrentCoordinateOfFlaggedAxes) {
    t.SetPosition({0, 5, 0});
    auto mover = MakeAsset<DOMover>();
    mover->Duration = 1.0f;
    mover->Type = DOType::Shake;
    // The stored y of 0 is not used: the flag replaces it with the target's current y, 5, which
    // then serves as the strength on that axis.
    mover->TargetPosition = {ToType::ToY, 0, 0, 0};  // strength (0, 5, 0)
    mover->PlayTween(&object);
    float reach = 0.0f;
    // Stops one frame short of the full 60, so every sample is taken while the shake is still
    // running.
    for (int i = 0; i < 59; ++i) {
        StepFrames(1);
        Vector3 p = t.localPosition();
        EXPECT_FLOAT_EQ(p.x, 0.0f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        // The offset from the start height may not exceed the strength, so y stays between 0 and
        // 10 apart from rounding.
        EXPECT_LE(std::fabs(p.y - 5.0f), 5.0f + 1e-4f);
        reach = std::max(reach, std::fabs(p.y - 5.0f));
    }
    // Without this lower bound, an object that never moved would pass every check in the loop.
    EXPECT_GT(reach, 1.0f);
}

TEST_F(TweenStepTest, MoverPunchActsOnTheLocalPosition) {
    auto& parent = world().CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    // With false the local position is kept, so the object sits at local {0, 0, 0} and world {10,
    // 0, 0}. A mix-up of the two spaces would show as a local x other than 0.
    t.SetParent(&parent.transform(), false);
    auto mover = MakeAsset<DOMover>();
    mover->Duration = 0.5f;
    mover->Type = DOType::Punch;
    mover->TargetPosition = {ToType::None, 0, 1, 0};
    mover->PlayTween(&object);
    float reach = 0.0f;
    // Twenty frames are a third of a second, inside the 0.5 s punch, so the peak is caught while
    // it swings.
    for (int i = 0; i < 20; ++i) {
        StepFrames(1);
        reach = std::max(reach, std::fabs(t.localPosition().y));
        EXPECT_FLOAT_EQ(t.localPosition().x, 0.0f);
    }
    EXPECT_GT(reach, 0.3f);
    // Carries the punch past its end, where it must have returned to the local position it started
    // from.
    StepSeconds(0.5);
    ExpectNear(t.localPosition(), {0, 0, 0}, 1e-5f);
}

TEST_F(TweenStepTest, LocalJumpTakesFlaggedAxesFromTheWorldPosition) {
    auto& parent = world().CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    t.SetParent(&parent.transform(), false);
    t.SetLocalPosition({1, 0, 0});
    auto jumper = MakeAsset<DOJumper>();
    jumper->Duration = 1.0f;
    jumper->IsLocal = true;
    jumper->JumpPower = 2.0f;
    jumper->JumpCount = 1;
    // The parent is at x = 10 and the local x is 1, so the flagged x resolves to the world value
    // 11. That number is then used as a local coordinate, which makes the end {11, 0, 5} in the
    // parent's space.
    jumper->EndPosition = {ToType::ToX, 0, 0, 5};
    TweenPtr tween = jumper->PlayTween(&object);
    EXPECT_TRUE(tween->IsSequence());
    // Halfway through the only hop. Start and end are both at y = 0, so the height there is the
    // jump power itself, 2.
    StepFrames(30);
    EXPECT_NEAR(t.localPosition().y, 2.0f, 0.01f);  // top of the hop
    StepFrames(31);
    ExpectNear(t.localPosition(), {11, 0, 5}, 1e-4f);
}

TEST_F(TweenStepTest, RotatorDrivesOnlyTheUnflaggedAxes) {
    t.SetRotation(Quaternion::Euler(20, 0, 30));
    auto rotator = MakeAsset<DORotator>();
    rotator->Duration = 0.5f;
    // x and z are read from the current angles, 20 and 30, and only y comes from the step, so the
    // rotation ends at {20, 90, 30}.
    rotator->TargetRotation = {ToType::ToX | ToType::ToZ, 0, 90, 0};
    rotator->PlayTween(&object);
    StepSeconds(0.6);
    ExpectNear(t.eulerAngles(), {20, 90, 30}, 0.05f);
}

TEST_F(TweenStepTest, UnnamedTypeNumbersBuildThePlainTween) {
    auto scaler = MakeAsset<DOScaler>();
    scaler->Duration = 0.5f;
    // A type number that the step has no special case for is not refused: the step scales plainly
    // to its target.
    scaler->Type = static_cast<DOType>(5);
    scaler->TargetScale = {ToType::None, 2, 2, 2};
    scaler->PlayTween(&object);
    StepSeconds(0.6);
    ExpectNear(t.localScale(), {2, 2, 2}, 1e-5f);
}

TEST_F(TweenStepTest, RectangleStepsAndTheirFromOptions) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = {100, 100};
    auto size = MakeAsset<DOSizeDelta>();
    size->Duration = 1.0f;
    // The flagged y keeps the current height of 100, so the end value is {300, 100}. From then
    // runs it backwards, starting there and finishing at the original {100, 100}.
    size->TargetSizeDelta = {ToType::ToY, 300, 0};
    size->From = true;
    size->PlayTween(&rect);
    EXPECT_EQ(rect.sizeDelta, (Vector2{300, 100}));  // at the end value at once
    StepSeconds(1.05);
    EXPECT_EQ(rect.sizeDelta, (Vector2{100, 100}));

    auto anchor = MakeAsset<DOAnchorMover>();
    anchor->Duration = 0.5f;
    anchor->TargetPosition = {ToType::None, 40, 60};
    anchor->PlayTween(&object);  // the scene object works too: its layout rectangle is used
    StepSeconds(0.6);
    EXPECT_EQ(rect.anchoredPosition, (Vector2{40, 60}));
}

TEST_F(TweenStepTest, OneStepServesManyTargets) {
    auto& other = world().CreateObject("Other");
    other.transform().SetPosition({0, 0, 10});
    auto mover = MakeAsset<DOMover>();
    mover->Duration = 1.0f;
    mover->Ease = Ease::Linear;
    // The flag is resolved for each target at each play, so one asset yields the end {4, 0, 0} for
    // the first object and {4, 0, 10} for the other.
    mover->TargetPosition = {ToType::ToZ, 4, 0, 0};
    TweenPtr a = mover->PlayTween(&object);
    TweenPtr b = mover->PlayTween(&other);
    EXPECT_NE(a, b);
    StepSeconds(1.05);
    ExpectNear(t.position(), {4, 0, 0}, 1e-5f);
    ExpectNear(other.transform().position(), {4, 0, 10}, 1e-5f);
}

TEST_F(TweenStepTest, WrongTargetsAndTheIntermediateKind) {
    // Created before the refused plays, so that the warnings of both are counted.
    LogCapture capture;
    auto anchor = MakeAsset<DOAnchorMover>();
    EXPECT_EQ(anchor->PlayTween(&object), nullptr);  // no layout rectangle
    auto mover = MakeAsset<DOMover>();
    EXPECT_EQ(mover->PlayTween(nullptr), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);

    // This kind can be created like any other step, but playing it throws instead of returning
    // null as a wrong target does.
    auto timed = MakeAsset<DOTimed>();
    try {
        timed->PlayTween(&object);
        FAIL() << "a plain timed step must not play";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The method or operation is not implemented.");
    }
}

}  // namespace
