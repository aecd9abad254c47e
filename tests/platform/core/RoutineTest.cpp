// Routines: started at once, waits in scaled game time, ended by deactivation
// and destruction but not by disabling.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::WorldTest;

namespace {

// Drives coroutines through a world stepped by hand and checks in which frames they resume and
// what ends them. Several tests start MarkEveryWait on a Host, step the world, then read from a
// Trace how far the routine came. The routine holds its Trace by reference, so the Trace must
// outlive every step in which the routine can still resume. Other tests use small coroutine
// lambdas to stop a behaviour's routines from inside or to throw before or after the first wait.
class Host : public Behaviour {};

struct Trace {
    std::vector<uint64_t> frames;  // frame numbers at which the routine reached each mark
};

// Records one frame number before each wait and one after the last, so a routine that runs to its
// end leaves marks + 1 entries: 3 waits give 4. A single entry means it started and has not come
// back from its first wait.
Routine MarkEveryWait(Trace& t, float seconds, int marks) {
    for (int i = 0; i < marks; ++i) {
        t.frames.push_back(World::Current().frameCount());
        co_await Wait{seconds};
    }
    t.frames.push_back(World::Current().frameCount());
}

using RoutineTest = WorldTest;

TEST_F(RoutineTest, StartingRunsAtOnceUpToTheFirstWait) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    Trace t;
    // Nothing steps the world before the check, so the one entry can only have been written inside
    // StartRoutine.
    host.StartRoutine(MarkEveryWait(t, 1.0f, 1));
    ASSERT_EQ(t.frames.size(), 1u);
    EXPECT_EQ(t.frames[0], 0u);  // before any frame
}

TEST_F(RoutineTest, WaitsCountScaledGameTime) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    Trace t;
    host.StartRoutine(MarkEveryWait(t, 0.5f, 1));
    StepFrames(29);  // 0.483 s
    EXPECT_EQ(t.frames.size(), 1u);
    StepFrames(1);  // 0.5 s
    EXPECT_EQ(t.frames.size(), 2u);
    EXPECT_EQ(host.RunningRoutineCount(), 0);

    // At half speed the same wait takes twice as many frames.
    Trace slow;
    world().SetTimeScale(0.5f);
    host.StartRoutine(MarkEveryWait(slow, 0.5f, 1));
    // 59 frames at half speed are 0.492 s of game time and 61 are 0.508 s, so neither check hangs
    // on rounding at exactly 0.5 s.
    StepFrames(59);
    EXPECT_EQ(slow.frames.size(), 1u);
    StepFrames(2);
    EXPECT_EQ(slow.frames.size(), 2u);
}

TEST_F(RoutineTest, ZeroWaitEndsInALaterFrame) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    StepFrames(3);
    Trace t;
    // A wait of zero still suspends. If it finished on the spot, all three marks would read 3
    // instead of 3, 4 and 5.
    host.StartRoutine(MarkEveryWait(t, 0.0f, 2));
    EXPECT_EQ(t.frames, (std::vector<uint64_t>{3}));
    StepFrames(1);
    EXPECT_EQ(t.frames, (std::vector<uint64_t>{3, 4}));
    StepFrames(1);
    EXPECT_EQ(t.frames, (std::vector<uint64_t>{3, 4, 5}));
}

TEST_F(RoutineTest, NextFrameAndNextPhysicsStep) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    std::vector<std::string> marks;
    // The vector is passed as a parameter, not captured: a coroutine reaches captures through the
    // lambda object, while its parameters are kept in its own frame.
    auto routine = [](std::vector<std::string>& m) -> Routine {
        co_await NextFrame{};
        m.push_back("frame " + std::to_string(World::Current().frameCount()));
        co_await NextPhysicsStep{};
        m.push_back(World::Current().inPhysicsStep() ? "in physics step" : "outside");
    };
    host.StartRoutine(routine(marks));
    EXPECT_TRUE(marks.empty());
    // Each Step is as long as one default physics step. The wait for physics that begins during
    // frame 1 is not met in that frame, so its mark appears only after the second Step.
    world().Step(0.02f);
    EXPECT_EQ(marks, (std::vector<std::string>{"frame 1"}));
    world().Step(0.02f);
    EXPECT_EQ(marks, (std::vector<std::string>{"frame 1", "in physics step"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesButDisablingDoesNot) {
    struct Case {
        const char* name;
        void (*act)(World&, SceneObject&, Host&);
        bool keepsRunning;
    };
    const Case cases[] = {
        {"disable component", [](World&, SceneObject&, Host& h) { h.SetEnabled(false); }, true},
        {"deactivate object", [](World&, SceneObject& o, Host&) { o.SetActive(false); }, false},
        {"deactivate parent",
         [](World&, SceneObject& o, Host&) { o.transform().parent()->sceneObject().SetActive(false); },
         false},
        {"destroy object", [](World& w, SceneObject& o, Host&) { w.Destroy(o); }, false},
        {"destroy object at once", [](World& w, SceneObject& o, Host&) { w.DestroyImmediate(o); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = world().CreateObject("Parent");
        SceneObject& o = world().CreateObject("Host", &parent.transform());
        auto& host = o.AddComponent<Host>();
        Trace t;
        // 100 waits of 0.1 s last about 10 s, so within the 0.5 s stepped below the routine cannot
        // end by itself.
        host.StartRoutine(MarkEveryWait(t, 0.1f, 100));
        c.act(world(), o, host);
        StepSeconds(0.5);
        // An ended routine has only the mark made at its start, while a running one has about five
        // more, so 3 separates the two. After the destroying cases o and host no longer refer to
        // live objects, and only the trace is read.
        EXPECT_EQ(t.frames.size() > 3, c.keepsRunning);
        // Takes the host that is still running along with its parent, before the trace its routine
        // writes to goes out of scope.
        world().Destroy(parent);
        StepFrames(1);
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    SceneObject& o = world().CreateObject("Host");
    auto& host = o.AddComponent<Host>();
    o.SetActive(false);
    testing_support::LogCapture log;
    Trace t;
    // The empty trace shows that the body did not run even up to its first wait, and the returned
    // handle tests false.
    EXPECT_FALSE(host.StartRoutine(MarkEveryWait(t, 0.1f, 1)));
    EXPECT_TRUE(t.frames.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(RoutineTest, MadeWithoutStartingAndStartedLaterOnAnotherBehaviour) {
    auto& a = world().CreateObject("A").AddComponent<Host>();
    auto& b = world().CreateObject("B").AddComponent<Host>();
    Trace t;
    // Calling the coroutine only makes it. The body waits for StartRoutine, however many frames
    // pass in between.
    Routine r = MarkEveryWait(t, 0.1f, 3);
    StepFrames(2);
    EXPECT_TRUE(t.frames.empty());  // not started yet
    b.StartRoutine(std::move(r));
    EXPECT_EQ(t.frames.size(), 1u);
    world().Destroy(a.sceneObject());  // the maker's object going away does not matter
    StepSeconds(1.0);
    EXPECT_EQ(t.frames.size(), 4u);
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    Trace kept;
    Trace stopped;
    host.StartRoutine(MarkEveryWait(kept, 0.1f, 5));
    RoutineHandle h = host.StartRoutine(MarkEveryWait(stopped, 0.1f, 5));
    host.StopRoutine(h);
    StepSeconds(1.0);
    // Five waits of 0.1 s fit in the second, giving 5 + 1 marks. The stopped routine keeps just
    // the mark from its start.
    EXPECT_EQ(kept.frames.size(), 6u);
    EXPECT_EQ(stopped.frames.size(), 1u);
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnBehaviour) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    int after = 0;
    auto routine = [](Host& h, int& after) -> Routine {
        co_await Wait{0.1f};
        // The routine is itself among those stopped, while it is running. It must not be resumed
        // from the wait that follows, so the counter stays 0.
        h.StopAllRoutines();
        co_await Wait{0.1f};
        ++after;
    };
    host.StartRoutine(routine(host, after));
    StepSeconds(1.0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(host.RunningRoutineCount(), 0);
}

// A routine's error leaves the frame as a callback's does (DestroyTest): it ends that routine, passes out
// of the step to whoever runs the world, and the world, with the other routines, goes on afterwards.
TEST_F(RoutineTest, AnErrorEndsThatRoutineAndLeavesTheFrameAsACallbackErrorDoes) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    auto failing = []() -> Routine {
        co_await Wait{0.1f};
        throw std::runtime_error("boom");
    };
    Trace t;
    testing_support::LogCapture log;
    host.StartRoutine(failing());
    host.StartRoutine(MarkEveryWait(t, 0.1f, 3));
    EXPECT_EQ(host.RunningRoutineCount(), 2);
    int frames = 0;
    try {
        // The limit of 60 frames ends the loop if no error comes. The throwing step skips the
        // increment, so frames holds the number completed before it; a wait of 0.1 s is due after
        // about six.
        for (; frames < 60; ++frames) {
            StepFrames(1);
        }
        ADD_FAILURE() << "the error stayed inside the world";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
    EXPECT_LT(frames, 10);
    EXPECT_FALSE(world().inFrame());
    // Both routines wait 0.1 s and fall due together, so this also checks that the error does not
    // lose the other one.
    EXPECT_EQ(host.RunningRoutineCount(), 1) << "only the failing routine ended";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "reported once, by whoever catches it";
    StepSeconds(1.0);
    EXPECT_EQ(t.frames.size(), 4u) << "the other routine ran to its end";
    EXPECT_EQ(host.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, AnErrorBeforeTheFirstWaitPassesOutOfStartRoutine) {
    auto& host = world().CreateObject("Host").AddComponent<Host>();
    auto failing = []() -> Routine {
        throw std::runtime_error("at once");
        // Never reached, but it makes the lambda a coroutine. Without it the error would be thrown
        // by the call to failing() and not by StartRoutine.
        co_return;
    };
    EXPECT_THROW(host.StartRoutine(failing()), std::runtime_error);
    EXPECT_EQ(host.RunningRoutineCount(), 0);
    EXPECT_NO_THROW(StepFrames(2));
}

}  // namespace
