// Sequences: placement rules, delays inside, callbacks placed in the timeline, nesting,
// loops, completion with and without inner callbacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::WorldTest;

namespace {

// Tests share one pattern: build tweens over the three floats with Linear, place them in a
// Sequence, step the world, then read the floats and the recorded events. The callbacks capture
// this and references to the floats, so the fixture has to outlive the tweens that are still being
// stepped.
class SequenceTest : public WorldTest {
protected:
    float a = 0, b = 0, c = 0;
    std::vector<std::string> log;
    // Keyed by the entry's text, so a repeated event overwrites its earlier time, while log keeps
    // both entries. Reading a name that was never noted inserts 0.0.
    std::map<std::string, double> at;  // game time of each log entry
    void Note(const std::string& what) {
        log.push_back(what);
        at[what] = world().time();
    }

    // v is captured by reference and name as a bare pointer, so both must outlive the tween; the
    // tests pass string literals as names. The linear ease is set explicitly so that a fraction of
    // the duration equals the same fraction of the change.
    std::shared_ptr<ValueTween<float>> Linear(float& v, float to, float seconds, const char* name) {
        auto t = Tweens::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, to, seconds);
        t->SetEase(Ease::Linear);
        t->OnStart([this, name] { Note(std::string(name) + " start"); });
        t->OnComplete([this, name] { Note(std::string(name) + " complete"); });
        return t;
    }
};

// Timeline: A runs 0 to 1 s, B joins A's start and runs 0 to 0.5 s, and C is appended after the
// end of A at 1 s, giving 2 s.
TEST_F(SequenceTest, AppendJoinAppendAndAnInsertedCallback) {
    auto seq = Tweens::MakeSequence();
    seq->Append(Linear(a, 1.0f, 1.0f, "A"))
        .Join(Linear(b, 1.0f, 0.5f, "B"))
        .Append(Linear(c, 1.0f, 1.0f, "C"))
        .InsertCallback(0.25f, [this] { Note("callback"); });
    EXPECT_FLOAT_EQ(seq->duration(), 2.0f);

    StepFrames(15);  // 0.25 s
    EXPECT_NEAR(a, 0.25f, 0.01f);
    // B lasts half as long as A, so 0.25 s is already half of it.
    EXPECT_NEAR(b, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    StepFrames(75);  // 1.5 s
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 0.5f, 0.01f);
    // 121 frames in total, one more than 2 s needs, so that rounding in the summed frame times
    // cannot leave the sequence just short of its end.
    StepFrames(31);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_TRUE(seq->IsComplete());
    // The shorter B completes before A, and A's completion comes before C's start although both
    // fall at 1 s.
    EXPECT_EQ(log, (std::vector<std::string>{"A start", "B start", "callback", "B complete", "A complete",
                                             "C start", "C complete"}));
    const double frame = 1.0 / 60.0;
    // Starts are noted during the first update, so their time is one frame, not 0. Later events
    // are seen at a frame boundary, hence the tolerance of a whole frame below.
    EXPECT_NEAR(at["A start"], frame, 1e-6);
    EXPECT_NEAR(at["B start"], frame, 1e-6);
    EXPECT_NEAR(at["callback"], 0.25, frame + 1e-6);
    EXPECT_NEAR(at["C start"], 1.0, frame + 1e-6);
    EXPECT_NEAR(at["C complete"], 2.0, frame + 1e-6);
}

TEST_F(SequenceTest, PlacedDelayMovesTheStartAndJoinFollowsIt) {
    auto seq = Tweens::MakeSequence();
    auto delayed = Linear(b, 1.0f, 1.0f, "B");
    delayed->SetDelay(0.5f);
    seq->Append(Linear(a, 1.0f, 1.0f, "A")).Append(delayed).Join(Linear(c, 1.0f, 0.5f, "C"));
    EXPECT_FLOAT_EQ(seq->duration(), 2.5f);
    // At 1.4 s C would be well under way if Join had used the undelayed position of 1 s.
    StepSeconds(1.4);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    StepSeconds(0.35);  // 1.75 s
    EXPECT_NEAR(b, 0.25f, 0.02f);
    EXPECT_NEAR(c, 0.5f, 0.04f);
}

// An endless tween would give the sequence no end, so one 0.5 s cycle is counted: 1 s to 1.5 s,
// with the appended callback at 1.5 s.
TEST_F(SequenceTest, InsertAndEndlessLoopsPlayOneCycleInside) {
    auto seq = Tweens::MakeSequence();
    auto endless = Linear(a, 1.0f, 0.5f, "A");
    endless->SetLoops(-1, LoopType::Yoyo);
    seq->Insert(1.0f, endless).AppendCallback([this] { Note("end"); });
    EXPECT_FLOAT_EQ(seq->duration(), 1.5f);
    StepSeconds(1.25);
    EXPECT_NEAR(a, 0.5f, 0.04f);
    StepSeconds(0.5);
    // Still 1 at 1.75 s: the yoyo does not run back inside the sequence.
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_NEAR(at["end"], 1.5, 1.0 / 60.0 + 1e-6);
}

// Timeline of the outer sequence: a gap to 0.5 s, the nested sequence to 1.5 s, then B to 2.5 s.
// At 1 s A is half done, and at 2 s B is.
TEST_F(SequenceTest, NestedSequenceAndTheSequenceEase) {
    auto inner = std::make_shared<Sequence>();
    inner->Append(Linear(a, 1.0f, 1.0f, "A"));
    auto outer = Tweens::MakeSequence();
    outer->AppendInterval(0.5f).Append(inner).Append(Linear(b, 1.0f, 1.0f, "B"));
    // With no ease set a sequence runs linearly, where a single tween would take kDefaultEase;
    // otherwise the timeline would be eased on top of its tweens.
    EXPECT_EQ(outer->EffectiveEase(), Ease::Linear);
    EXPECT_FLOAT_EQ(outer->duration(), 2.5f);
    StepSeconds(1.0);
    EXPECT_NEAR(a, 0.5f, 0.02f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5f, 0.02f);

    // A sequence's own ease maps its whole timeline.
    float v = 0;
    auto eased = Tweens::MakeSequence();
    eased->Append(Linear(v, 1.0f, 1.0f, "V")).SetEase(Ease::InQuad);
    // Half the duration under InQuad gives timeline position 0.5 * 0.5 = 0.25, and the linear
    // tween inside then reads 0.25.
    StepFrames(30);
    EXPECT_NEAR(v, 0.25f, 0.01f);
}

// The flag decides about callbacks inside the sequence; the values and the sequence's own
// OnComplete are the same either way.
TEST_F(SequenceTest, CompleteWithAndWithoutInnerCallbacks) {
    for (bool withCallbacks : {false, true}) {
        a = b = 0;
        log.clear();
        bool completed = false;
        auto seq = Tweens::MakeSequence();
        seq->Append(Linear(a, 1.0f, 1.0f, "A"))
            .AppendCallback([this] { Note("inner"); })
            .Append(Linear(b, 2.0f, 1.0f, "B"));
        seq->OnComplete([&] { completed = true; });
        // 10 frames are enough for A to start but leave the inner callback and B unreached, so
        // whatever they log comes from Complete.
        StepFrames(10);
        seq->Complete(withCallbacks);
        EXPECT_FLOAT_EQ(a, 1.0f);
        EXPECT_FLOAT_EQ(b, 2.0f);
        EXPECT_TRUE(completed);
        bool innerFired = std::find(log.begin(), log.end(), "inner") != log.end();
        EXPECT_EQ(innerFired, withCallbacks);
        // The completion callback of a placed tween counts as an inner callback too.
        EXPECT_EQ(std::find(log.begin(), log.end(), "B complete") != log.end(), withCallbacks);
    }
}

// No frame is stepped before the kill, so the end value must be applied even to a sequence that
// has never been updated.
TEST_F(SequenceTest, KillCompletingSkipsInnerCallbacks) {
    int inner = 0;
    auto seq = Tweens::MakeSequence();
    seq->Append(Linear(a, 1.0f, 1.0f, "A")).AppendCallback([&] { ++inner; });
    seq->Kill(true);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(inner, 0);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, RestartAndYoyoLoops) {
    int calls = 0;
    auto seq = Tweens::MakeSequence();
    seq->Append(Linear(a, 1.0f, 1.0f, "A")).InsertCallback(0.5f, [&] { ++calls; });
    seq->SetLoops(2, LoopType::Restart);
    StepSeconds(1.25);
    // 0.25 s into the second loop: Restart has put the value back to 0 first.
    EXPECT_NEAR(a, 0.25f, 0.02f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(a, 1.0f);
    // The callback at 0.5 s fires once in each of the two loops.
    EXPECT_EQ(calls, 2);

    float y = 0;
    auto yoyo = Tweens::MakeSequence();
    yoyo->Append(Linear(y, 1.0f, 1.0f, "Y"));
    yoyo->SetLoops(2, LoopType::Yoyo);
    StepSeconds(1.25);
    // On the way back, 0.25 s after the turn: 1 - 0.25.
    EXPECT_NEAR(y, 0.75f, 0.02f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(y, 0.0f);
}

// Refused are a tween that has already run on its own, a null pointer, and a tween that another
// sequence holds. Each refusal leaves the element count unchanged.
TEST_F(SequenceTest, RefusesTweensThatCannotBePlaced) {
    LogCapture capture;
    auto running = Linear(a, 1.0f, 1.0f, "A");
    StepFrames(1);
    auto seq = Tweens::MakeSequence();
    seq->Append(running).Append(nullptr);
    EXPECT_EQ(seq->elementCount(), 0u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    auto other = Tweens::MakeSequence();
    auto fresh = Linear(b, 1.0f, 1.0f, "B");
    seq->Append(fresh);
    other->Append(fresh);
    EXPECT_EQ(other->elementCount(), 0u);
}

// The sequence has zero length, so its single callback and its completion both fall in the first
// update.
TEST_F(SequenceTest, CallbacksAtTimeZeroAndAnEmptySequence) {
    int calls = 0;
    auto seq = Tweens::MakeSequence();
    seq->AppendCallback([&] { ++calls; });
    StepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seq->IsComplete());
}

// ---- Loops: every cycle plays whole, whatever it holds and however many pass in one frame ----

TEST_F(SequenceTest, NestedSequenceReplaysWholeInEveryLoop) {
    auto inner = std::make_shared<Sequence>();
    inner->Append(Linear(a, 1.0f, 0.5f, "A")).AppendCallback([this] { Note("inner callback"); });
    auto outer = Tweens::MakeSequence();
    outer->Append(inner).Append(Linear(b, 1.0f, 0.5f, "B"));
    outer->SetLoops(3, LoopType::Restart);
    StepSeconds(1.25);  // half-way through the nested sequence of the second loop
    EXPECT_NEAR(a, 0.5f, 0.04f);
    EXPECT_FLOAT_EQ(b, 0.0f);  // rewound with the loop
    StepSeconds(2.0);
    EXPECT_TRUE(outer->IsComplete());
    // The completion callbacks of tweens inside the nested sequence are counted too: one for each
    // of the three loops.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A complete"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner callback"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B complete"), 3);
}

TEST_F(SequenceTest, IncrementalLoopsContinueFromWhereTheLastEnded) {
    // Two steps on one value: each loop adds the whole sequence's change (0 -> 2), not each step's own.
    auto seq = Tweens::MakeSequence();
    seq->Append(Linear(a, 1.0f, 0.5f, "A")).Append(Linear(a, 2.0f, 0.5f, "A2"));
    seq->SetLoops(3, LoopType::Incremental);
    StepSeconds(1.25);  // half-way through the first step of the second loop
    // The second loop starts from 2, and half of the first step adds 0.5.
    EXPECT_NEAR(a, 2.5f, 0.05f);
    StepSeconds(2.0);
    EXPECT_TRUE(seq->IsComplete());
    // Three loops of +2 each.
    EXPECT_FLOAT_EQ(a, 6.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A complete"), 3);

    // Completing jumps through every loop.
    b = 0;
    auto jumped = Tweens::MakeSequence();
    jumped->Append(Linear(b, 1.0f, 1.0f, "B"));
    jumped->SetLoops(3, LoopType::Incremental);
    jumped->Complete();
    EXPECT_FLOAT_EQ(b, 3.0f);
}

// The turns at 1 s and 2 s are shared by two loops, yet a callback lying on a turn must fire once
// there, not once for each loop.
TEST_F(SequenceTest, YoyoFiresEachCallbackOnceAtEveryTurn) {
    auto seq = Tweens::MakeSequence();
    seq->InsertCallback(0.0f, [this] { Note("at start"); })
        .Append(Linear(a, 1.0f, 1.0f, "A"))
        .AppendCallback([this] { Note("at end"); });
    seq->SetLoops(3, LoopType::Yoyo);  // forwards, back, forwards
    std::vector<std::string> callbacks;
    StepSeconds(3.1);
    for (const std::string& entry : log) {
        // Matches entries that begin with "at ", which leaves out the "A start" and "A complete"
        // entries of the tween.
        if (entry.rfind("at ", 0) == 0) {
            callbacks.push_back(entry);
        }
    }
    EXPECT_EQ(callbacks, (std::vector<std::string>{"at start", "at end", "at start", "at end"}));
    EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, ManyCyclesInOneFrameEachPlayWhole) {
    int callbacks = 0;
    int completions = 0;
    auto step = Tweens::To<float>([this] { return c; }, [this](const float& x) { c = x; }, 1.0f, 0.005f);
    step->OnComplete([&] { ++completions; });
    auto seq = Tweens::MakeSequence();
    seq->Append(step).AppendCallback([&] { ++callbacks; });
    seq->SetLoops(30, LoopType::Restart);  // 5 ms a cycle: three or four cycles a frame
    // 30 cycles need 0.15 s, and 0.2 s is 12 frames, so one callback per frame could never reach
    // 30.
    StepSeconds(0.2);
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_EQ(callbacks, 30);
    EXPECT_EQ(completions, 30);
}

// The fifth cycle ends at 25 ms, inside the second frame, which reaches 33 ms. A sixth would fit
// in that same update, so the kill must be noticed between cycles, not at the next frame.
TEST_F(SequenceTest, ACallbackThatKillsTheSequenceStopsItsCyclesAtOnce) {
    int callbacks = 0;
    std::shared_ptr<Sequence> seq = Tweens::MakeSequence();
    seq->AppendInterval(0.005f).AppendCallback([&] {
        if (++callbacks == 5) {
            seq->Kill();
        }
    });
    seq->SetLoops(30, LoopType::Restart);
    StepSeconds(0.2);
    EXPECT_EQ(callbacks, 5);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_FALSE(seq->IsComplete());
}

TEST_F(SequenceTest, CyclesFarShorterThanAFrameAreBoundedPerUpdate) {
    int callbacks = 0;
    auto seq = Tweens::MakeSequence();
    seq->AppendInterval(1e-7f).AppendCallback([&] { ++callbacks; });
    seq->SetLoops(-1);
    StepFrames(1);  // about 166,000 cycles
    EXPECT_GT(callbacks, 0);
    // The cap keeps one update from running an unbounded number of cycles; the check allows one
    // callback beyond it.
    EXPECT_LE(callbacks, kMaxCyclesPerUpdate + 1);
    EXPECT_TRUE(seq->IsActive());
}

// Both curves rise above 1 before settling there, so the timeline is asked for a position past its
// end and the last tween must go beyond its target instead of stopping at 1.
TEST_F(SequenceTest, TheSequenceEaseOvershootsLikeATweens) {
    for (Ease ease : {Ease::OutBack, Ease::OutElastic}) {
        a = 0;
        auto seq = Tweens::MakeSequence();
        seq->AppendInterval(0.5f).Append(Linear(a, 1.0f, 0.5f, "A"));
        seq->SetEase(ease);
        float highest = 0.0f;
        // The peak lies between start and end, so the value is sampled after each frame. 61 frames
        // go one past the 1 s duration.
        for (int i = 0; i < 61; ++i) {
            StepFrames(1);
            highest = std::max(highest, a);
        }
        EXPECT_GT(highest, 1.05f) << static_cast<int>(ease);
        EXPECT_FLOAT_EQ(a, 1.0f) << static_cast<int>(ease);
        EXPECT_TRUE(seq->IsComplete());
    }
}

}  // namespace
