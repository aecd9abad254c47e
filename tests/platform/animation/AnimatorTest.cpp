// The Animator: its transition table, blends, Play and CrossFade, events, a
// disabled animator, bad names, and its place in the frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationTestSupport.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

using namespace engine;
using namespace animation_test;
using testing_support::kFrame;
using testing_support::LogCapture;

namespace {

/// Records the calls that clip events make on its object.
class EventRecorder : public Behaviour {
public:
    // In call order, so a test can compare the whole sequence and catch a repeat or a swap as well
    // as a missing call.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Note(const std::string& text) { calls.push_back("Note " + text); }
    // The cast keeps the text short: 7 is recorded as "Amount 7", not with six decimals.
    void Amount(float value) { calls.push_back("Amount " + std::to_string(static_cast<int>(value))); }
};

/// Makes a copy of its own object when an event calls it, up to a bound (so a fault cannot run forever).
class SelfCopier : public Behaviour {
public:
    // Static because each copied figure has its own component; the count has to cover them all
    // together.
    static inline int copies = 0;
    static constexpr int kBound = 50;
    void Copy() {
        if (copies < kBound) {
            // Counted before the copy is made, so the bound still holds if making the copy were to
            // lead straight back into Copy.
            ++copies;
            Instantiate(sceneObject());
        }
    }
};

/// A second type with an operation of the same name, to tell "Type.Operation" from a plain name.
class OtherRecorder : public Behaviour {
public:
    int pings = 0;
    void Ping() { ++pings; }
};

// Clip events name their operations as text, so these names have to be registered before a clip
// calls them. The fixture runs this for each of its tests, which means the same types are
// registered repeatedly in one process.
void RegisterRecorders() {
    content::Types()
        .Component<EventRecorder>("AnimatorTestEventRecorder")
        .Operation("Ping", &EventRecorder::Ping)
        .Operation("Note", [](EventRecorder& r, std::string text) { r.Note(text); })
        .Operation("Amount", &EventRecorder::Amount);
    content::Types()
        .Component<OtherRecorder>("AnimatorTestOtherRecorder")
        .Operation("Ping", &OtherRecorder::Ping);
    content::Types().Component<SelfCopier>("AnimatorTestSelfCopier").Operation("Copy", &SelfCopier::Copy);
}

// The threshold matters to the number tests; for True, False and Set it is left at 0.
AnimatorCondition Is(std::string parameter, AnimatorConditionTest test, float threshold = 0.0f) {
    return {std::move(parameter), test, threshold};
}

// The default argument is for operations that take none, such as Ping and Copy.
AnimationEvent Event(float time, std::string call, EventArgument arg = {}) {
    return {time, std::move(call), std::move(arg)};
}

// The kind has to be set along with the text, as it says which field of the argument counts.
EventArgument Text(std::string text) {
    EventArgument a;
    a.kind = EventArgument::Kind::String;
    a.text = std::move(text);
    return a;
}

// The argument holds a double while Amount takes a float, so a call through an event also covers
// that conversion.
EventArgument Number(double value) {
    EventArgument a;
    a.kind = EventArgument::Kind::Number;
    a.number = value;
    return a;
}

// ---------------------------------------------------------------- the transition table

// Idle (loop 1 s, leg yaw 0), Walk (loop 1 s, leg yaw 90), Hit (0.5 s, leg yaw 180), Jump (leg yaw -90):
//   Idle -> Walk   move True          Walk -> Idle   move False
//   any  -> Hit    hit Set            Hit  -> Idle   exit time 1
//   Walk -> Jump   jump Set
class TransitionTest : public AnimatorTest {
protected:
    // Each state holds its own leg yaw, so the leg shows which state wrote the pose. Idle is added
    // first and no default state is named; the tests rely on the animator starting there.
    TransitionTest() {
        AnimationClip& idle = MakeClip("Idle", 1.0f, true, {HoldYaw("Hips/Leg", 0)});
        AnimationClip& walk = MakeClip("Walk", 1.0f, true, {HoldYaw("Hips/Leg", 90)});
        AnimationClip& hit = MakeClip("Hit", 0.5f, false, {HoldYaw("Hips/Leg", 180)});
        AnimationClip& jump = MakeClip("Jump", 1.0f, false, {HoldYaw("Hips/Leg", -90)});
        AddParameter(controller_, "move", AnimatorParameterKind::Bool);
        AddParameter(controller_, "hit", AnimatorParameterKind::Trigger);
        AddParameter(controller_, "jump", AnimatorParameterKind::Trigger);
        AddState(controller_, "Idle", &idle);
        AddState(controller_, "Walk", &walk);
        AddState(controller_, "Hit", &hit);
        AddState(controller_, "Jump", &jump);
        AddTransition(controller_, "Idle", "Walk", {Is("move", AnimatorConditionTest::True)});
        AddTransition(controller_, "Walk", "Idle", {Is("move", AnimatorConditionTest::False)});
        // The empty source name becomes an any-state transition in AddTransition.
        AddTransition(controller_, "", "Hit", {Is("hit", AnimatorConditionTest::Set)});
        // No condition, just an exit time of 1: Hit leaves by itself when its 0.5 s, or 30 frames,
        // have been played.
        AddTransition(controller_, "Hit", "Idle", {}, 1.0f);
        AddTransition(controller_, "Walk", "Jump", {Is("jump", AnimatorConditionTest::Set)});
        figure_ = MakeFigure(&controller_);
    }

    Animator& animator() { return *figure_.animator; }
    float legYaw() { return LocalYaw(figure_.leg->transform()); }

    // Initialised after the AnimatorTest base and before the constructor body, so the body can
    // fill it. The store owns the controller; this is a reference to it.
    AnimatorController& controller_ = MakeController();
    Figure figure_;
};

TEST_F(TransitionTest, ABoolSwitchesBetweenStatesBothWays) {
    // Lets the animator enter its first state before a parameter changes.
    StepFrames(1);
    EXPECT_TRUE(animator().IsInState("Idle"));
    animator().SetBool("move", true);
    EXPECT_TRUE(animator().GetBool("move"));
    StepFrames(1);
    EXPECT_EQ(animator().currentStateName(), "Walk");
    // The transition has no duration, so the new state's pose is already written in the frame that
    // takes it.
    EXPECT_NEAR(legYaw(), 90.0f, 1e-3f);
    // Set by id this time, to show that the id and the name reach the same parameter.
    animator().SetBool(Animator::StringToHash("move"), false);
    StepFrames(1);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_NEAR(legYaw(), 0.0f, 1e-3f);
}

TEST_F(TransitionTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    StepFrames(1);
    animator().SetTrigger("hit");
    // The frame that takes a transition leaves the new state at time 0. That is why 29 further
    // frames (0.483 s) are still inside Hit and the 30th reaches 0.5 s.
    StepFrames(1);
    EXPECT_EQ(animator().currentStateName(), "Hit");
    EXPECT_FALSE(animator().IsTriggerSet("hit"));
    // Hit ends after 0.5 s and goes back to Idle; the consumed trigger does not bring it back.
    StepFrames(29);
    EXPECT_EQ(animator().currentStateName(), "Hit");
    StepFrames(1);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    // The any-state transition is open from Idle too, so a trigger left set would lead back into
    // Hit during these frames.
    StepFrames(30);
    EXPECT_EQ(animator().currentStateName(), "Idle");
}

TEST_F(TransitionTest, ATriggerStaysSetUntilATransitionUsesItOrItIsReset) {
    StepFrames(1);
    animator().SetTrigger("jump");  // only Walk leaves by "jump"
    // No transition from Idle asks for "jump", so the trigger must neither be used nor expire
    // while it waits.
    StepFrames(20);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_TRUE(animator().IsTriggerSet("jump"));
    animator().SetBool("move", true);
    // One frame takes one transition: Idle to Walk here, although "jump" is already set and Walk
    // could leave at once. The next frame takes Walk to Jump.
    StepFrames(1);
    EXPECT_EQ(animator().currentStateName(), "Walk");
    StepFrames(1);
    EXPECT_EQ(animator().currentStateName(), "Jump");
    EXPECT_FALSE(animator().IsTriggerSet("jump"));

    // "move" is still true, so Walk does not go back to Idle, and the reset trigger is the one
    // thing that could have moved it.
    animator().Play("Walk");
    animator().SetTrigger("jump");
    // Set and reset between two frames, so no transition gets to see the trigger.
    animator().ResetTrigger(Animator::StringToHash("jump"));
    StepFrames(5);
    EXPECT_EQ(animator().currentStateName(), "Walk");
}

TEST_F(TransitionTest, AnyStateTransitionsLeaveEveryStateButDoNotRestartTheirOwn) {
    animator().SetBool("move", true);
    // Walk is a state other than the first one, which shows that the any-state transition does not
    // depend on Idle.
    StepFrames(2);
    ASSERT_EQ(animator().currentStateName(), "Walk");
    animator().SetTrigger("hit");
    StepFrames(1);
    EXPECT_EQ(animator().currentStateName(), "Hit");
    // 15 frames are 0.25 s of the 0.5 s clip, so the normalized time is 0.5.
    StepFrames(15);
    float halfWay = animator().normalizedTime();
    EXPECT_NEAR(halfWay, 0.5f, 0.01f);
    animator().SetTrigger("hit");
    // One more frame gives 16/30, about 0.533. A restart would have put the time back to 0, below
    // halfWay.
    StepFrames(1);
    EXPECT_GT(animator().normalizedTime(), halfWay);  // not restarted
}

TEST_F(TransitionTest, ExitTimeWaitsForThatPointOfALoopingClip) {
    // Walk -> Idle only at half way through a pass of Walk, once "stop" is true.
    controller_.transitions.clear();
    AddParameter(controller_, "stop", AnimatorParameterKind::Bool);
    // The exit time is a fraction of the clip. Walk lasts 1 s, so 0.5 stands for 0.5 s, 1.5 s, 2.5
    // s and so on.
    AddTransition(controller_, "Walk", "Idle", {Is("stop", AnimatorConditionTest::True)}, 0.5f);
    controller_.defaultState = "Walk";
    // The figure has held this controller since the fixture was built. The edited table is
    // therefore announced with Changed() and the animator rebound before the first step, so that
    // it starts in Walk with the new transitions.
    controller_.Changed();
    animator().Rebind();

    StepFrames(42);  // 0.7 s: past this pass's half way point
    // The condition becomes true at 0.7 s. The point at 0.5 s has gone by, so the transition has
    // to wait for 1.5 s, which is frame 90: frame 87 is still Walk and frame 92 is Idle.
    animator().SetBool("stop", true);
    StepFrames(45);  // 1.45 s
    EXPECT_EQ(animator().currentStateName(), "Walk");
    StepFrames(5);  // 1.53 s
    EXPECT_EQ(animator().currentStateName(), "Idle");
}

// The cases sit on both sides of each comparison. A value equal to the threshold passes neither
// Greater nor Less, so both are strict.
TEST_F(TransitionTest, ConditionsOnNumbers) {
    struct Case {
        AnimatorConditionTest test;
        float threshold;
        float value;
        bool taken;
    };
    const Case cases[] = {
        {AnimatorConditionTest::Greater, 0.5f, 0.6f, true},
        {AnimatorConditionTest::Greater, 0.5f, 0.5f, false},
        {AnimatorConditionTest::Less, 0.5f, 0.4f, true},
        {AnimatorConditionTest::Less, 0.5f, 0.5f, false},
        {AnimatorConditionTest::Equals, 2, 2, true},
        {AnimatorConditionTest::Equals, 2, 3, false},
        {AnimatorConditionTest::NotEquals, 2, 3, true},
        {AnimatorConditionTest::NotEquals, 2, 2, false},
    };
    for (const Case& c : cases) {
        // Equality is tested on an Integer parameter and order on a Float, so each value is set
        // through the setter of its own kind.
        bool integer = c.test == AnimatorConditionTest::Equals || c.test == AnimatorConditionTest::NotEquals;
        // A new controller and figure for each case, so no state or parameter value carries over.
        AnimatorController& controller = MakeController();
        AddParameter(controller, "n",
                     integer ? AnimatorParameterKind::Integer : AnimatorParameterKind::Float);
        // Neither state has a clip; the transition must work from its conditions alone.
        AddState(controller, "A", nullptr);
        AddState(controller, "B", nullptr);
        AddTransition(controller, "A", "B", {Is("n", c.test, c.threshold)});
        Figure f = MakeFigure(&controller, "Numbers");
        if (integer) {
            f.animator->SetInteger("n", static_cast<int>(c.value));
        } else {
            f.animator->SetFloat("n", c.value);
        }
        // Steps this one animator directly instead of the world, so figures from earlier cases
        // stay as they are. A single step is enough because the transition has no exit time and no
        // duration.
        f.animator->Animate(kFrame);
        EXPECT_EQ(f.animator->IsInState("B"), c.taken)
            << "test " << static_cast<int>(c.test) << " threshold " << c.threshold << " value " << c.value;
    }
}

// ---------------------------------------------------------------- blends, Play and CrossFade

class BlendTest : public AnimatorTest {
protected:
    // A and B put the hips at x 0 and x 2, so half of hipsX() is the weight of B in a blend
    // between them. C has no curve for the hips, which lets a test see what becomes of a property
    // that the new state does not animate.
    BlendTest() {
        AnimationClip& a = MakeClip("A", 1.0f, true,
                                    {HoldYaw("Hips/Leg", 0), Curve("Hips", AnimationProperty::LocalPosition,
                                                                   {Key(0, AnimationValue::Of(0, 0, 0))})});
        AnimationClip& b = MakeClip("B", 1.0f, true,
                                    {HoldYaw("Hips/Leg", 90), Curve("Hips", AnimationProperty::LocalPosition,
                                                                    {Key(0, AnimationValue::Of(2, 0, 0))})});
        // 170 stays below 180, so the shorter way round from the other yaws is never in doubt.
        AnimationClip& c = MakeClip("C", 1.0f, true, {HoldYaw("Hips/Leg", 170)});
        AddParameter(controller_, "go", AnimatorParameterKind::Bool);
        AddState(controller_, "A", &a);
        AddState(controller_, "B", &b);
        AddState(controller_, "C", &c);
        // Without an exit time the transition is taken as soon as "go" is true, and then blends
        // for 0.5 s, or 30 frames.
        AddTransition(controller_, "A", "B", {Is("go", AnimatorConditionTest::True)}, std::nullopt, 0.5f);
        figure_ = MakeFigure(&controller_);
    }
    float legYaw() { return LocalYaw(figure_.leg->transform()); }
    float hipsX() { return figure_.hips->transform().localPosition().x; }

    AnimatorController& controller_ = MakeController();
    Figure figure_;
};

TEST_F(BlendTest, ATransitionBlendsOverItsDurationWithRotationsSlerped) {
    StepFrames(1);
    figure_.animator->SetBool("go", true);
    StepFrames(1);  // taken: the blend starts at the pose of A
    EXPECT_TRUE(figure_.animator->IsInTransition());
    // The state blended to is the current one from the start of the blend, even while its weight
    // is still 0.
    EXPECT_EQ(figure_.animator->currentStateName(), "B");
    EXPECT_NEAR(legYaw(), 0.0f, 1e-3f);
    // Half of the duration gives weight 0.5: yaw 0.5 * 90 = 45 and x 0.5 * 2 = 1.
    StepFrames(15);  // 0.25 s of 0.5
    EXPECT_NEAR(legYaw(), 45.0f, 0.1f);
    EXPECT_NEAR(hipsX(), 1.0f, 1e-2f);
    // 30 frames after the start the full duration is reached, and the pose is that of B alone.
    StepFrames(15);
    EXPECT_FALSE(figure_.animator->IsInTransition());
    EXPECT_NEAR(legYaw(), 90.0f, 1e-3f);
    EXPECT_NEAR(hipsX(), 2.0f, 1e-3f);
}

TEST_F(BlendTest, PlayEntersAStateAtOnce) {
    StepFrames(10);
    figure_.animator->Play("C");
    // Checked before another frame runs: Play changes the state during the call, not at the next
    // step.
    EXPECT_EQ(figure_.animator->currentStateName(), "C");
    EXPECT_FLOAT_EQ(figure_.animator->normalizedTime(), 0.0f);
    StepFrames(1);
    EXPECT_FALSE(figure_.animator->IsInTransition());
    EXPECT_NEAR(legYaw(), 170.0f, 1e-3f);
}

TEST_F(BlendTest, CrossFadeBlendsAndAnInterruptingCrossFadeStartsFromThePoseReached) {
    StepFrames(1);
    // Called between frames, so the next step already moves the blend on: 30 frames are 0.5 s of 1
    // s. A transition taken inside a frame spends that frame at weight 0 instead.
    figure_.animator->CrossFade("B", 1.0f);
    StepFrames(30);  // half way: 45 degrees
    ASSERT_NEAR(legYaw(), 45.0f, 0.2f);
    figure_.animator->CrossFade("C", 0.5f);
    // 15 frames are half of the 0.5 s fade: 45 + 0.5 * (170 - 45) = 107.5. Starting from the full
    // pose of B would give 90 + 0.5 * 80 = 130, so the two are easy to tell apart.
    StepFrames(15);  // half way from 45 to 170
    EXPECT_NEAR(legYaw(), 107.5f, 0.3f);
    // B animated the hips and C does not: they blend back to where they stood when C began.
    EXPECT_NEAR(hipsX(), 1.0f, 0.02f);
    // 35 frames in all, past the 30 of the fade, so nothing of the earlier pose remains.
    StepFrames(20);
    EXPECT_NEAR(legYaw(), 170.0f, 1e-3f);
}

TEST_F(BlendTest, ADisabledAnimatorLeavesTheLastPoseAndContinuesWhenEnabled) {
    figure_.animator->Play("B");
    StepFrames(10);
    // Kept to prove that no time passes while the animator is disabled.
    float before = figure_.animator->normalizedTime();
    figure_.animator->SetEnabled(false);
    // A pitch that no clip contains: if the animator still wrote poses, its yaw curve would
    // replace it.
    figure_.leg->transform().SetLocalEulerAngles({30, 0, 0});  // a ragdoll moves the bone
    StepFrames(10);
    EXPECT_NEAR(figure_.leg->transform().localEulerAngles().x, 30.0f, 1e-3f);
    EXPECT_NEAR(hipsX(), 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(figure_.animator->normalizedTime(), before);

    figure_.animator->SetEnabled(true);
    // The clip takes the leg back from the outside change in the first enabled frame, and the time
    // moves on by that one frame. The ten frames spent disabled are not made up.
    StepFrames(1);
    EXPECT_NEAR(legYaw(), 90.0f, 1e-3f);
    // The clip is 1 s long, so a frame's seconds can be added straight to the normalized time.
    EXPECT_NEAR(figure_.animator->normalizedTime(), before + kFrame, 1e-4f);
}

TEST_F(BlendTest, PausedTimeHoldsTheAnimatorUnlessItPlaysInUnscaledTime) {
    StepFrames(6);
    float before = figure_.animator->normalizedTime();
    // With a time scale of 0 the world still steps its frames, but they bring no scaled time.
    world().SetTimeScale(0.0f);
    StepFrames(10);
    EXPECT_FLOAT_EQ(figure_.animator->normalizedTime(), before);
    world().SetTimeScale(1.0f);
    figure_.animator->speed = 2.0f;
    // Three frames at speed 2 count as six. The total stays well inside the 1 s clip, so no loop
    // comes into the sum.
    StepFrames(3);
    EXPECT_NEAR(figure_.animator->normalizedTime(), before + 6 * kFrame, 1e-4f);

    // A screen's animator may play on while the game is paused.
    before = figure_.animator->normalizedTime();
    world().SetTimeScale(0.0f);
    // Back to 1, so that the three unscaled frames below count as exactly three.
    figure_.animator->speed = 1.0f;
    figure_.animator->unscaledTime = true;
    StepFrames(3);
    EXPECT_NEAR(figure_.animator->normalizedTime(), before + 3 * kFrame, 1e-4f);
}

// ---------------------------------------------------------------- events

class EventTest : public AnimatorTest {
protected:
    // Registers the operations before a test builds a clip whose events call them by name.
    EventTest() { RegisterRecorders(); }

    // Builds a one-state controller for the clip and a figure with a recorder. recorder_ is
    // replaced on each call, so after two figures it belongs to the second.
    Figure FigureWith(AnimationClip& clip, std::string name = "Figure") {
        AnimatorController& controller = MakeController();
        AddState(controller, "Play", &clip);
        Figure f = MakeFigure(&controller, std::move(name));
        recorder_ = &f.root->AddComponent<EventRecorder>();
        return f;
    }
    EventRecorder* recorder_ = nullptr;
};

// The events are listed out of time order (0.75, 0, 0.25) and must still fire by time.
TEST_F(EventTest, EachEventFiresOncePerPassOfALoop) {
    AnimationClip& clip = MakeClip("Loop", 1.0f, true, {},
                                   {Event(0.75f, "Note", Text("b")), Event(0.0f, "Note", Text("start")),
                                    Event(0.25f, "Note", Text("a"))});
    FigureWith(clip);
    // 120 frames are 2.0 s, which is just the start of the third pass. Its event at 0 makes the
    // seventh call, after two passes of three.
    StepFrames(120);  // two passes, and the start of a third
    std::vector<std::string> expected = {"Note start", "Note a", "Note b",    "Note start",
                                         "Note a",     "Note b", "Note start"};
    EXPECT_EQ(recorder_->calls, expected);
}

TEST_F(EventTest, AnAnimatorMadeByAnEventStartsInTheNextFrame) {
    // An event at time 0 that copies its own figure: the copy's first event belongs to the next frame,
    // else each copy would make another in the same pass without end.
    AnimationClip& clip = MakeClip("Loop", 1.0f, true, {}, {Event(0.0f, "Copy")});
    AnimatorController& controller = MakeController();
    AddState(controller, "Play", &clip);
    MakeFigure(&controller).root->AddComponent<SelfCopier>();
    for (int frame = 1; frame <= 3; ++frame) {
        StepFrames(1);
        // Frame 1: the original makes one copy. Frame 2: the original is past its event and will
        // not meet it again until its 1 s loop ends, so the first copy alone makes one. Frame 3
        // goes the same way with the second copy.
        EXPECT_EQ(SelfCopier::copies, frame) << "one new figure a frame: the one made in the frame before";
        // The original plus one copy for each frame so far.
        EXPECT_EQ(world().FindAll<Animator>().size(), static_cast<size_t>(frame + 1));
    }
}

TEST_F(EventTest, AFrameThatPassesOverEventsFiresEachOnceInOrder) {
    AnimationClip& clip =
        MakeClip("Loop", 1.0f, true, {}, {Event(0.25f, "Note", Text("a")), Event(0.75f, "Note", Text("b"))});
    FigureWith(clip);
    // A single long step passes both 0.25 s and 0.75 s; neither may be lost, and the earlier one
    // comes first.
    world().Step(0.9f);
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"Note a", "Note b"}));
    recorder_->calls.clear();
    // Between 0.9 s and 2.9 s the event times met are 1.25, 1.75, 2.25 and 2.75, which makes four
    // calls.
    world().Step(2.0f);  // 0.9 s to 2.9 s: the rest of the first pass, a whole pass, most of a third
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"Note a", "Note b", "Note a", "Note b"}));
}

TEST_F(EventTest, AnEventAtTheEndOfAClipThatStopsFiresOnce) {
    AnimationClip& clip = MakeClip("Show", 0.3f, false, {}, {Event(0.3f, "Ping")});
    FigureWith(clip);
    // 17 frames are 0.283 s, just short of the event; the 18th reaches 0.3 s, the event and the
    // end of the clip together.
    StepFrames(17);
    EXPECT_TRUE(recorder_->calls.empty());
    StepFrames(1);  // 0.3 s
    // The clip does not loop and stays at its end. Standing on the event's time must not fire it
    // again.
    StepFrames(30);
    EXPECT_EQ(recorder_->calls, std::vector<std::string>{"Ping"});
}

TEST_F(EventTest, EventsCallEveryComponentWithTheOperationOrOnlyTheNamedType) {
    AnimationClip& clip = MakeClip("Calls", 1.0f, false, {},
                                   {Event(0.1f, "Ping"), Event(0.2f, "AnimatorTestOtherRecorder.Ping"),
                                    Event(0.3f, "Amount", Number(7))});
    Figure f = FigureWith(clip);
    auto& other = f.root->AddComponent<OtherRecorder>();
    // 0.5 s covers all three events. The plain "Ping" reaches both components and the one with a
    // type name just OtherRecorder, so the recorder has one Ping and the other two.
    StepFrames(30);
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"Ping", "Amount 7"}));
    EXPECT_EQ(other.pings, 2);
}

// Uses its own controller, as FigureWith builds just one state.
TEST_F(EventTest, OnlyTheStateBlendedToFiresEvents) {
    AnimationClip& from = MakeClip("From", 1.0f, true, {}, {Event(0.5f, "Note", Text("from"))});
    AnimationClip& to = MakeClip("To", 1.0f, true, {}, {Event(0.5f, "Note", Text("to"))});
    AnimatorController& controller = MakeController();
    AddState(controller, "From", &from);
    AddState(controller, "To", &to);
    Figure f = MakeFigure(&controller);
    auto& recorder = f.root->AddComponent<EventRecorder>();
    StepFrames(6);
    // The fade lasts 2 s, so both states are still in the blend when the test ends.
    f.animator->CrossFade("To", 2.0f);
    // "From" started at 0.1 s and would be at about 0.77 s, "To" is at about 0.67 s. Both have
    // passed 0.5 s, yet one event is recorded.
    StepFrames(40);  // "From" passes 0.5 s during the blend
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"Note to"});
}

// Two ways to fail: an operation that no component has, and one that exists but takes no argument
// while the event brings a text.
TEST_F(EventTest, AnEventThatNothingAnswersWarnsOncePerAnimator) {
    // Opened before the figures are made, so that no warning is missed.
    LogCapture log;
    AnimationClip& clip =
        MakeClip("Loop", 0.5f, true, {}, {Event(0.1f, "NoSuchOperation"), Event(0.2f, "Ping", Text("x"))});
    FigureWith(clip, "First");
    FigureWith(clip, "Second");
    StepFrames(90);  // three passes each
    // Two faulty events in three passes on two figures are 12 failed calls, but each animator
    // reports each event once: 2 * 2 = 4.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    EXPECT_TRUE(
        log.Contains("Animator on 'First': no component of its object has the operation 'NoSuchOperation'"));
    EXPECT_TRUE(log.Contains(
        "Animator on 'Second': the event 'Ping' has an argument that its operation does not take"));
}

// ---------------------------------------------------------------- bad names

TEST_F(AnimatorTest, UnknownNamesWarnOncePerAnimatorAndName) {
    // The figure has no "Gun". Two curves share that path, to show that the warning belongs to the
    // path and not to the curve.
    AnimationClip& clip = MakeClip("Walk", 1.0f, true,
                                   {HoldYaw("Hips/Leg", 10), HoldYaw("Hips/Gun", 5), HoldYaw("Hips/Gun", 6)});
    AnimatorController& controller = MakeController();
    AddParameter(controller, "move", AnimatorParameterKind::Bool);
    AddState(controller, "Walk", &clip);
    // The same clip in a second state must not repeat the warning about its path either.
    AddState(controller, "Again", &clip);
    LogCapture log;
    Figure first = MakeFigure(&controller, "First");
    Figure second = MakeFigure(&controller, "Second");
    // The same mistakes three times over, with a frame after each round, so a warning given per
    // call or per frame would break the count.
    for (int i = 0; i < 3; ++i) {
        first.animator->SetBool("mvoe", true);
        // Reading an unknown parameter gives false, and shares its one warning with the SetBool
        // above.
        EXPECT_FALSE(first.animator->GetBool("mvoe"));
        // An id cannot be turned back into a name, so this covers an unknown parameter for which
        // only the number is at hand.
        first.animator->SetTrigger(Animator::StringToHash("nothing"));
        first.animator->SetFloat("move", 1.0f);  // the wrong kind
        first.animator->Play("Nowhere");
        StepFrames(1);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 6) << "mvoe, the id, move as a Float, Nowhere, Hips/Gun twice";
    EXPECT_TRUE(log.Contains("Animator on 'First': no parameter named 'mvoe'; ignored"));
    EXPECT_TRUE(log.Contains("Animator on 'First': the parameter 'move' is a Bool, not a Float; ignored"));
    EXPECT_TRUE(log.Contains("Animator on 'First': no state named 'Nowhere'; ignored"));
    EXPECT_TRUE(
        log.Contains("Animator on 'Second': the curve path 'Hips/Gun' of clip 'Walk' resolves to nothing"));
    // The curves that do resolve still play.
    EXPECT_NEAR(LocalYaw(first.leg->transform()), 10.0f, 1e-3f);
    EXPECT_NEAR(LocalYaw(second.leg->transform()), 10.0f, 1e-3f);
}

TEST_F(AnimatorTest, StringToHashIsStableAndTellsNamesApart) {
    // The second text is put together at run time: the hash must depend on the characters, not on
    // which string object holds them.
    EXPECT_EQ(Animator::StringToHash("Showing"), Animator::StringToHash(std::string("Show") + "ing"));
    EXPECT_NE(Animator::StringToHash("Showing"), Animator::StringToHash("Hiding"));
    // FNV-1a: fixed values, so ids computed once stay right across runs and builds.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
    // Ids are signed 32-bit values. This hash has its top bit set, so the cast gives a negative id
    // with the same bits.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
}

TEST_F(AnimatorTest, WithoutAControllerNothingHappens) {
    LogCapture log;
    Figure f = MakeFigure(nullptr);
    // A pose that no clip would give, to show that an animator without a controller writes
    // nothing, not even a default.
    f.hips->transform().SetLocalPosition({1, 2, 3});
    f.animator->SetBool("move", true);
    f.animator->Play("Walk");
    StepFrames(3);
    EXPECT_EQ(f.animator->currentStateName(), "");
    EXPECT_EQ(f.hips->transform().localPosition(), (Vector3{1, 2, 3}));
    // One warning for SetBool and one for Play; the three frames add none of their own.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

// ---------------------------------------------------------------- the frame

/// Reads the leg's yaw in OnFrame and OnLateFrame.
class PoseProbe : public Behaviour {
public:
    // Set by the test before the first frame, because both callbacks use it without a null check.
    Transform* leg = nullptr;
    // One entry per frame in each list, so the same index in both means the same frame.
    std::vector<float> frame, late;

protected:
    void OnFrame() override { frame.push_back(LocalYaw(*leg)); }
    void OnLateFrame() override { late.push_back(LocalYaw(*leg)); }
};

TEST_F(AnimatorTest, PosesAreWrittenAfterOnFrameAndBeforeOnLateFrame) {
    AnimationClip& clip = MakeClip("Turn", 1.0f, false, {HoldYaw("Hips/Leg", 40)});
    AnimatorController& controller = MakeController();
    AddState(controller, "Turn", &clip);
    Figure f = MakeFigure(&controller);
    auto& probe = f.root->AddComponent<PoseProbe>();
    probe.leg = &f.leg->transform();
    StepFrames(1);
    // An ASSERT, as the lines below read element 0 and must not run on an empty list.
    ASSERT_EQ(probe.frame.size(), 1u);
    // In the first frame OnFrame still sees the leg as it was created. The clip's 40 degrees
    // appear later in that same frame, in time for OnLateFrame.
    EXPECT_NEAR(probe.frame[0], 0.0f, 1e-4f);
    EXPECT_NEAR(probe.late[0], 40.0f, 1e-3f);
}

TEST_F(AnimatorTest, AnEventMayDeactivateItsOwnObjectWhileAnimatorsAreStepped) {
    // This test uses the plain AnimatorTest fixture, which does not register the recorders itself.
    RegisterRecorders();
    AnimationClip& clip =
        MakeClip("Off", 1.0f, false, {HoldYaw("Hips/Leg", 20)}, {Event(0.0f, "SetHiddenForTest")});
    // Adds one more operation to the recorder type under the name it already has. The clip above
    // refers to it by name only, so it is enough that this happens before the first frame.
    content::Types()
        .Component<EventRecorder>("AnimatorTestEventRecorder")
        .Operation("SetHiddenForTest", [](EventRecorder& r) { r.sceneObject().SetActive(false); });
    AnimatorController& controller = MakeController();
    AddState(controller, "Off", &clip);
    // Made before "Second", so that deactivating it happens with another animator still waiting
    // for its turn.
    Figure first = MakeFigure(&controller, "First");
    // "Second" gets no recorder, so the same event finds nothing to call there and that figure
    // stays active.
    first.root->AddComponent<EventRecorder>();
    Figure second = MakeFigure(&controller, "Second");
    StepFrames(2);
    EXPECT_FALSE(first.root->activeSelf());
    EXPECT_NEAR(LocalYaw(second.leg->transform()), 20.0f, 1e-3f);  // the next animator still ran
}

}  // namespace
