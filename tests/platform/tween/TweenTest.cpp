// Single tweens in a world: timing at chosen frames, loops of each kind, delay, "from" tweens,
// callbacks, kill and complete, and the end of a tween whose target is destroyed.

#include <gtest/gtest.h>

#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Tests create tweens that read and write the one shared float, step the world a chosen number of
// frames at 1/60 s, and compare the float with the value worked out by hand. Since the tweens
// share it, a test that checks the number lets earlier tweens end or be killed before it starts
// the next.
class TweenTest : public WorldTest {
protected:
    float value = 0.0f;
    // The start value comes from the getter when the tween starts, not here, so a test may still
    // change value before then. The returned pointer may be dropped; the tween runs on.
    std::shared_ptr<ValueTween<float>> Linear(float to, float seconds) {
        auto t =
            Tweens::To<float>([this] { return value; }, [this](const float& v) { value = v; }, to, seconds);
        t->SetEase(Ease::Linear);
        return t;
    }
};

// InQuad squares the elapsed fraction: 0.5 gives 2.5 of 10, 0.75 gives 5.625. After the 60th frame
// the value is exact and the manager no longer counts the tween.
TEST_F(TweenTest, ValueFollowsTheEaseAtChosenTimes) {
    auto t = Tweens::To<float>([this] { return value; }, [this](const float& v) { value = v; }, 10.0f, 1.0f);
    t->SetEase(Ease::InQuad);
    StepFrames(30);
    EXPECT_NEAR(value, 2.5f, 0.01f);
    StepFrames(15);
    EXPECT_NEAR(value, 10.0f * 0.75f * 0.75f, 0.01f);
    StepFrames(15);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, UnsetEaseUsesTheDefaultEase) {
    auto t = Tweens::To<float>([this] { return value; }, [this](const float& v) { value = v; }, 1.0f, 1.0f);
    EXPECT_EQ(t->EffectiveEase(), kDefaultEase);
    StepFrames(30);
    // The tween goes from 0 to 1, so the value is the eased fraction itself.
    EXPECT_NEAR(value, EvaluateEase(kDefaultEase, 0.5f), 0.01f);
}

// 60 frames at half speed advance game time by 0.5 s, half of the tween.
TEST_F(TweenTest, RunsOnScaledTime) {
    world().SetTimeScale(0.5f);
    Linear(1.0f, 1.0f);
    StepFrames(60);
    EXPECT_NEAR(value, 0.5f, 0.01f);
}

TEST_F(TweenTest, LoopKinds) {
    struct Case {
        LoopType type;
        float at1_25;  // value 1.25 s into a 1 s tween from 0 to 1 with 3 loops
        float at2_5;
        float end;
    };
    // At 2.5 s the third loop is half done: Restart and Yoyo both read 0.5, since the third yoyo
    // loop runs forwards, while Incremental has two whole loops beneath it and reads 2.5.
    const Case cases[] = {
        {LoopType::Restart, 0.25f, 0.5f, 1.0f},
        {LoopType::Yoyo, 0.75f, 0.5f, 1.0f},
        {LoopType::Incremental, 1.25f, 2.5f, 3.0f},
    };
    for (const Case& c : cases) {
        value = 0.0f;
        auto t = Linear(1.0f, 1.0f);
        t->SetLoops(3, c.type);
        StepFrames(75);
        EXPECT_NEAR(value, c.at1_25, 0.01f) << static_cast<int>(c.type);
        EXPECT_EQ(t->CompletedLoops(), 1);
        StepFrames(75);
        EXPECT_NEAR(value, c.at2_5, 0.01f) << static_cast<int>(c.type);
        // 190 frames in total, past the 180 that three loops take.
        StepFrames(40);
        EXPECT_FLOAT_EQ(value, c.end) << static_cast<int>(c.type);
        EXPECT_TRUE(t->IsComplete());
    }
}

TEST_F(TweenTest, YoyoWithAnEvenCountEndsAtTheStart) {
    // Forwards, then back: the second loop ends where the first began, and the tween still counts
    // as complete.
    auto t = Linear(1.0f, 1.0f);
    t->SetLoops(2, LoopType::Yoyo);
    StepFrames(130);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_TRUE(t->IsComplete());
}

// Zero is stored as 1, and any negative count as -1, the endless value.
TEST_F(TweenTest, LoopCountRule) {
    struct Case {
        int given;
        int stored;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{-1, -1}, Case{-2, -1}, Case{-100, -1}}) {
        // These tweens stay in the world and write the same float as the two below, so the rest of
        // the test looks at state and loop counts, not at value.
        auto t = Linear(1.0f, 1.0f);
        t->SetLoops(c.given);
        EXPECT_EQ(t->loops(), c.stored) << c.given;
    }
    // 0 plays one cycle; endless keeps going.
    auto once = Linear(1.0f, 0.5f);
    once->SetLoops(0);
    auto endless = Linear(1.0f, 0.5f);
    endless->SetLoops(-2);
    StepSeconds(5.0);
    EXPECT_TRUE(once->IsComplete());
    EXPECT_TRUE(endless->IsActive());
    // 5 s hold ten cycles of 0.5 s; nine are demanded, which leaves room for rounding at the last
    // boundary.
    EXPECT_GE(endless->CompletedLoops(), 9);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartCallback) {
    int starts = 0;
    value = 3.0f;
    auto t = Linear(5.0f, 1.0f);
    t->SetDelay(0.5f).OnStart([&] { ++starts; });
    // One frame short of the 30 that the delay takes.
    StepFrames(29);
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(value, 3.0f);
    value = 1.0f;  // the start value is read when the delay is over
    StepFrames(1);
    EXPECT_EQ(starts, 1);
    StepFrames(30);
    // Half-way from 1 to 5. Had the start been read when the tween was made, at 3, this would be
    // 4.
    EXPECT_NEAR(value, 3.0f, 0.02f);
    StepFrames(40);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, FromTweens) {
    // Reversed: the value jumps to the end at once, then goes back to where it was.
    value = 2.0f;
    auto back = Linear(10.0f, 1.0f);
    back->SetDelay(1.0f);
    back->From();
    EXPECT_FLOAT_EQ(value, 10.0f);
    StepSeconds(1.5);
    // The delay uses 1 s, leaving 0.5 s of the way from 10 back to 2, which is 6. One frame moves
    // the value by about 0.13, hence the wide tolerance.
    EXPECT_NEAR(value, 6.0f, 0.15f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(value, 2.0f);

    // From a given value, set at once, even before a delay.
    auto from = Linear(4.0f, 1.0f);
    from->SetDelay(0.5f);
    // The given start replaces the current value, and the target of 4 stays: 0.5 s after the delay
    // ends, the value is 2.
    from->From(0.0f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    StepSeconds(1.0);
    EXPECT_NEAR(value, 2.0f, 0.1f);
}

// OnKill runs for a tween that ends by itself as well, after OnComplete. The 30 updates are the
// frames of its 0.5 s, the finishing one included; the 30 frames after that add none.
TEST_F(TweenTest, CallbacksRunInOrderAndOnce) {
    std::vector<std::string> calls;
    int updates = 0;
    auto t = Linear(1.0f, 0.5f);
    t->OnStart([&] { calls.push_back("start"); })
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { calls.push_back("complete"); })
        .OnKill([&] { calls.push_back("kill"); });
    StepFrames(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
    EXPECT_EQ(updates, 30);
}

TEST_F(TweenTest, ParameterSetReplacesTimingAndClearsCallbacks) {
    bool called = false;
    auto t = Linear(1.0f, 1.0f);
    t->OnComplete([&] { called = true; });
    // The set carries no callbacks, so the OnComplete given above is dropped. Its loop count
    // passes through the same rule as SetLoops: 0 becomes 1.
    t->SetAs(TweenParams{}.SetEase(Ease::InCubic).SetLoops(0, LoopType::Yoyo).SetDelay(0.25f));
    EXPECT_EQ(t->ease(), Ease::InCubic);
    EXPECT_EQ(t->loops(), 1);
    EXPECT_EQ(t->loopType(), LoopType::Yoyo);
    EXPECT_FLOAT_EQ(t->delay(), 0.25f);
    StepSeconds(2.0);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompletingJumpsToTheEnd) {
    int completes = 0;
    auto a = Linear(1.0f, 1.0f);
    a->OnComplete([&] { ++completes; });
    StepFrames(30);
    a->Kill();
    float stopped = value;
    StepFrames(30);
    EXPECT_FLOAT_EQ(value, stopped);
    EXPECT_EQ(completes, 0);

    value = 0.0f;
    auto b = Linear(1.0f, 1.0f);
    b->SetDelay(1.0f).OnComplete([&] { ++completes; });
    StepFrames(10);
    // Still within the delay: the tween has not started, yet it jumps to its end value and reports
    // completion.
    b->Kill(true);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completes, 1);
    b->Kill(true);  // already ended: nothing more
    b->Complete();
    EXPECT_EQ(completes, 1);
}

// An endless tween has no last loop to jump to, so Complete changes nothing and it keeps running.
TEST_F(TweenTest, CompleteLeavesEndlessTweensAlone) {
    auto t = Linear(1.0f, 1.0f);
    t->SetLoops(-1);
    StepFrames(10);
    t->Complete();
    EXPECT_TRUE(t->IsActive());
}

TEST_F(TweenTest, KillByTargetTouchesOnlyThatTarget) {
    auto& a = world().CreateObject("A");
    auto& b = world().CreateObject("B");
    auto ta = Tweens::Move(a.transform(), {1, 0, 0}, 1.0f);
    auto ta2 = Tweens::Scale(a.transform(), 2.0f, 1.0f);
    auto tb = Tweens::Move(b.transform(), {1, 0, 0}, 1.0f);
    StepFrames(1);
    // Tweens made on the transform are found through the scene object as well, and the result is
    // the number ended. Further down, the transform itself serves as the key.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(ta->IsActive());
    EXPECT_FALSE(ta2->IsActive());
    EXPECT_TRUE(tb->IsActive());
    EXPECT_EQ(Tweens::Kill(b.transform(), true), 1);
    EXPECT_EQ(b.transform().position(), (Vector3{1, 0, 0}));
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
    auto& o = world().CreateObject("Gone");
    bool completed = false;
    auto t = Tweens::Move(o.transform(), {5, 0, 0}, 1.0f);
    t->OnComplete([&] { completed = true; });
    StepFrames(10);
    world().Destroy(o);
    // Steps on so that the manager can find the target gone and drop the tween; this is an end
    // without completion, so OnComplete stays silent.
    StepFrames(2);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
    EXPECT_FALSE(completed);
    t->Complete();  // no target: harmless
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsAtTheNextUpdate) {
    auto& o = world().CreateObject("Shield");
    // The shield punch chain: to 0.9 over 0.1 s, then to 0.8 over 0.1 s.
    std::shared_ptr<ValueTween<Vector3>> second;
    Tweens::Scale(o.transform(), 0.9f, 0.1f)->OnComplete([&] {
        second = Tweens::Scale(o.transform(), 0.8f, 0.1f);
    });
    // 0.1 s is six frames: the first tween completes in the sixth, and its callback makes the
    // second during that same update. Starting it there would give it a frame too many.
    StepFrames(6);
    ASSERT_TRUE(second);
    EXPECT_NEAR(o.transform().localScale().x, 0.9f, 1e-5f);
    EXPECT_FALSE(second->IsStarted());
    StepFrames(1);
    EXPECT_LT(o.transform().localScale().x, 0.9f);
    // With the frame above this makes six, the full 0.1 s of the second tween.
    StepFrames(5);
    EXPECT_NEAR(o.transform().localScale().x, 0.8f, 1e-5f);
}

TEST_F(TweenTest, IntegerAndColourValues) {
    int n = 0;
    auto ti = Tweens::To<int>([&] { return n; }, [&](const int& v) { n = v; }, 1500, 1.0f);
    ti->SetEase(Ease::Linear);
    Color c = Color::Red();
    auto tc = Tweens::To<Color>([&] { return c; }, [&](const Color& v) { c = v; }, Color{1, 0, 0, 0}, 1.0f);
    tc->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    StepFrames(30);
    EXPECT_NEAR(n, 750, 2);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    // The integer tween ended at 1 s and holds 1500, while alpha has gone from 1 to 0 and climbed
    // back by 0.25.
    StepFrames(45);  // 1.25 s: the yoyo runs back
    EXPECT_EQ(n, 1500);
    EXPECT_NEAR(c.a, 0.25f, 0.01f);
}

}  // namespace
