// The path follower: its walk in scaled time, the follow flag, path triggers (order, several in one frame,
// the start, a trigger that stops it), the three end modes, orientation and turn rate, and moves made from
// outside.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/splines/PathFollower.h"
#include "platform/splines/PathSpline.h"
#include "platform/splines/SplineTestSupport.h"
#include "platform/splines/SplineTypes.h"
#include "support/TestWorld.h"

using namespace engine;
using splines_test::CallLog;
using testing_support::kFrame;
using testing_support::WorldTest;

namespace {

using Notes = std::vector<std::string>;

// Drives path followers through a simulated world and checks where they stand, which way they face
// and what their triggers called. The fixture puts path and walker on separate objects, and
// triggers write names into one shared log, so the order of the notes is the order of the calls.
// The usual sequence is to set fields, step the world by frames, seconds or one long step, and
// then read distance, transform and notes. Tests that loop over cases clear the log and destroy
// both objects before the next round, or old walkers would add notes to it. Positions are compared
// axis by axis, with a tolerance for the rounding of many summed frames.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ": " << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ": " << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << ": " << actual;
}

class PathFollowerTest : public WorldTest {
protected:
    // gtest builds a new fixture for each test, so both registrations must bear being repeated
    // when several tests run in one process.
    PathFollowerTest() {
        RegisterSplineTypes();
        CallLog::Register();
    }

    /// A straight path along +z from the origin, `length` long, and a walker on it.
    PathFollower& Walker(float length, float speed, PathEndMode mode = PathEndMode::Stop) {
        // The braced pair of points cannot become a float, so this picks the overload below rather
        // than calling itself.
        return Walker({{0, 0, 0}, {0, 0, length}}, speed, mode);
    }
    PathFollower& Walker(std::vector<Vector3> points, float speed, PathEndMode mode = PathEndMode::Stop,
                         bool closed = false) {
        PathSpline& path = world().CreateObject("Path").AddComponent<PathSpline>();
        path.points = std::move(points);
        path.closed = closed;
        // Straight segments make a path's length the plain sum of its legs, so the tests can work
        // out expected places by hand.
        path.interpolation = PathInterpolation::Linear;
        PathFollower& follower = world().CreateObject("Walker").AddComponent<PathFollower>();
        follower.path = &path;
        follower.speed = speed;
        follower.endMode = mode;
        return follower;
    }
    /// A trigger at `distance` that notes `name`.
    PathTrigger& Trigger(PathFollower& follower, float distance, const std::string& name) {
        // Triggers are appended in call order, which is the authored order that some tests rely
        // on. The tests finish with the returned reference before they add the next trigger; keep
        // to that, as growing a container may move its elements.
        PathTrigger& trigger = follower.triggers.emplace_back();
        trigger.distance = distance;
        trigger.onPass.Add(log_, "Note", name);
        return trigger;
    }

    // A member initialiser runs after the WorldTest base is built but before the constructor body,
    // so the log object exists before the types are registered.
    CallLog& log_ = world().CreateObject("Log").AddComponent<CallLog>();
};

TEST_F(PathFollowerTest, WalksAtItsSpeedInScaledTime) {
    PathFollower& walker = Walker(10, 2);
    StepSeconds(1.0);
    EXPECT_NEAR(walker.distance, 2.0f, 1e-3f);
    ExpectNear(walker.transform().position(), {0, 0, 2}, 1e-3f);

    world().SetTimeScale(0.5f);
    StepFrames(60);
    // 60 frames are 1 s of real time but 0.5 s scaled: 2 + 2 * 0.5 = 3.
    EXPECT_NEAR(walker.distance, 3.0f, 1e-3f) << "half speed at time scale 0.5";
}

TEST_F(PathFollowerTest, APausedGameStandsStill) {
    PathFollower& walker = Walker(10, 2);
    Trigger(walker, 0, "start");
    world().SetTimeScale(0.0f);
    StepFrames(30);
    EXPECT_EQ(walker.distance, 0.0f);
    EXPECT_TRUE(log_.notes.empty()) << "nothing passes while time stands still";

    world().SetTimeScale(1.0f);
    StepFrames(1);
    EXPECT_NEAR(walker.distance, 2.0f * kFrame, 1e-5f);
    EXPECT_EQ(log_.notes, Notes{"start"});
}

TEST_F(PathFollowerTest, StoppingAndFollowingAgainGoesOnFromWhereItStood) {
    PathFollower& walker = Walker(10, 3);
    walker.follow = false;
    StepFrames(10);
    EXPECT_EQ(walker.distance, 0.0f) << "moves only while following";

    walker.follow = true;
    StepSeconds(1.0);
    // The measured distance is kept, not the ideal 3, so the check after standing still can be
    // exact: not even rounding may creep in while the flag is off.
    float stoppedAt = walker.distance;
    EXPECT_NEAR(stoppedAt, 3.0f, 1e-3f);
    walker.follow = false;
    StepSeconds(2.0);
    EXPECT_EQ(walker.distance, stoppedAt);
    ExpectNear(walker.transform().position(), {0, 0, stoppedAt}, 1e-4f);

    walker.follow = true;
    StepFrames(1);
    EXPECT_NEAR(walker.distance, stoppedAt + 3.0f * kFrame, 1e-4f) << "no jump on starting again";
}

TEST_F(PathFollowerTest, TriggersFireInOrderAlsoWhenOneFramePassesThemAll) {
    // The same 2 s are walked once in small frames and once in a single step; both must give the
    // same notes and distance.
    for (float frame : {kFrame, 2.0f}) {
        SCOPED_TRACE(frame == kFrame ? "frames of 1/60 s" : "one frame of 2 s");
        PathFollower& walker = Walker(12, 5);
        // Authored out of order: they fire in the order of travel; equal distances in authored order.
        Trigger(walker, 7, "seven");
        Trigger(walker, 2, "two");
        Trigger(walker, 0, "start");
        Trigger(walker, 7, "seven again");
        Trigger(walker, 11, "not reached");
        // The margin of 1e-4 absorbs rounding in the summed time. Without it, 120 frames adding up
        // to slightly under 2 would allow one more step, and the walker would end near 10.083
        // instead of 10.
        for (float t = 0.0f; t < 2.0f - 1e-4f; t += frame) {
            world().Step(frame);
        }
        EXPECT_EQ(log_.notes, (Notes{"start", "two", "seven", "seven again"}));
        EXPECT_NEAR(walker.distance, 10.0f, 1e-3f);
        log_.notes.clear();
        // The next line still reads the path through the walker, so this order counts on the
        // component outliving the call to Destroy.
        world().Destroy(walker.sceneObject());
        world().Destroy(walker.path->sceneObject());
        StepFrames(1);
    }
}

TEST_F(PathFollowerTest, ATriggerAtTheStartFiresOnTheFirstFrameOfFollowing) {
    PathFollower& walker = Walker(10, 1);
    walker.follow = false;
    Trigger(walker, 0, "start");
    StepFrames(5);
    EXPECT_TRUE(log_.notes.empty());
    walker.follow = true;
    StepFrames(1);
    EXPECT_EQ(log_.notes, Notes{"start"});
    StepFrames(5);
    EXPECT_EQ(log_.notes, Notes{"start"}) << "once";
}

TEST_F(PathFollowerTest, ATriggerThatClearsTheFlagStopsTheFollowerRightThere) {
    PathFollower& walker = Walker(10, 5);
    PathTrigger& stop = Trigger(walker, 3, "stop");
    // Added after the note, so this trigger both logs its name and clears the flag.
    stop.onPass.Add(walker, "StopFollowing");
    Trigger(walker, 3, "same place");
    Trigger(walker, 4, "later");

    world().Step(1.0f);  // would carry it to 5
    EXPECT_FALSE(walker.follow);
    EXPECT_FLOAT_EQ(walker.distance, 3.0f);
    ExpectNear(walker.transform().position(), {0, 0, 3}, 1e-5f);
    EXPECT_EQ(log_.notes, (Notes{"stop", "same place"})) << "a trigger at the same place still fires";

    StepFrames(30);
    EXPECT_FLOAT_EQ(walker.distance, 3.0f);
    walker.follow = true;
    // Half a second at speed 5 adds 2.5 to the 3 where it stood, giving 5.5 and passing the
    // trigger at 4 on the way.
    StepSeconds(0.5);
    EXPECT_EQ(log_.notes, (Notes{"stop", "same place", "later"})) << "the stop does not fire twice";
    EXPECT_NEAR(walker.distance, 5.5f, 1e-3f);
}

TEST_F(PathFollowerTest, APauseStandsStillAndThenGoesOn) {
    PathFollower& walker = Walker(20, 2);
    PathTrigger& stop = Trigger(walker, 2, "stop");
    stop.onPass.Add(walker, "PauseFor", 1.5f);
    StepSeconds(2.0);  // 1 s to the stop, then standing
    EXPECT_FLOAT_EQ(walker.distance, 2.0f);
    EXPECT_TRUE(walker.paused());
    StepSeconds(1.0);  // 1.5 s after the stop it walks on
    // The stop comes at 1 s and the pause ends at 2.5 s, which leaves 0.5 s of walking by 3 s: 2 +
    // 0.5 * 2 = 3. One frame covers about 0.033, so the tolerance allows the pause to end a frame
    // early or late.
    EXPECT_NEAR(walker.distance, 3.0f, 0.05f);
    EXPECT_FALSE(walker.paused());

    // Stopped on purpose during a pause, it stays stopped.
    walker.PauseFor(0.5f);
    walker.SetFollow(false);
    // One second outlasts the pause of 0.5 s, so the pause running out must not set the flag
    // again.
    StepSeconds(1.0);
    EXPECT_FALSE(walker.follow);
}

TEST_F(PathFollowerTest, EndModes) {
    // A path 4 long walked at 1 unit a second for 10.5 s, with a trigger at 1.
    const struct {
        const char* name;
        PathEndMode mode;
        // Where 10.5 units of travel end. On a length of 4 that is two whole lengths and 2.5 more:
        // Loop is at 2.5 on its third lap, while BackAndForth has gone out and back in 8 and is at
        // 2.5 heading forwards again, so its backwards is false too.
        float distance;
        bool backwards;
        int ends;
        int passes;  // of the trigger at 1
    } cases[] = {
        {"stop stays at the end", PathEndMode::Stop, 4.0f, false, 1, 1},
        {"loop starts again at each end", PathEndMode::Loop, 2.5f, false, 2, 3},  // passes at 1, 5, 9 s
        {"back and forth turns at each end", PathEndMode::BackAndForth, 2.5f, false, 2, 3},  // 1, 7, 9 s
    };
    // One step of 10.5 s must cross both ends inside a single frame and still count the same ends
    // and passes as frame by frame.
    for (bool oneFrame : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (oneFrame ? ", in one frame" : ", frame by frame"));
            PathFollower& walker = Walker(4, 1, c.mode);
            Trigger(walker, 1, "one");
            walker.onEnd.Add(log_, "Note", std::string("end"));
            if (oneFrame) {
                world().Step(10.5f);
            } else {
                StepSeconds(10.5);
            }
            EXPECT_NEAR(walker.distance, c.distance, 1e-3f);
            EXPECT_EQ(walker.movingBackwards(), c.backwards);
            EXPECT_EQ(std::count(log_.notes.begin(), log_.notes.end(), "end"), c.ends);
            EXPECT_EQ(std::count(log_.notes.begin(), log_.notes.end(), "one"), c.passes);
            // Only Stop ever finishes; the other two modes go on from each end.
            EXPECT_EQ(walker.finished(), c.mode == PathEndMode::Stop);
            log_.notes.clear();
            world().Destroy(walker.sceneObject());
            world().Destroy(walker.path->sceneObject());
            StepFrames(1);
        }
    }
}

TEST_F(PathFollowerTest, WalkingBackFiresTriggersInTheOrderOfTravel) {
    PathFollower& walker = Walker(4, 1, PathEndMode::BackAndForth);
    Trigger(walker, 1, "one");
    Trigger(walker, 3, "three");
    walker.onEnd.Add(log_, "Note", std::string("end"));
    // Out past 1 and 3 to the end at 4 s, then back past 3 at 5 s and 1 at 7 s to the start at 8
    // s. Arriving at the start counts as an end too. Stopping at 8.5 s leaves out the next pass of
    // 1, due at 9 s.
    StepSeconds(8.5);
    EXPECT_EQ(log_.notes, (Notes{"one", "three", "end", "three", "one", "end"}));
    EXPECT_FALSE(walker.movingBackwards());
}

TEST_F(PathFollowerTest, AClosedLoopFiresItsStartTriggerOnEveryLap) {
    PathFollower& walker = Walker({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}}, 4, PathEndMode::Loop, true);
    Trigger(walker, 0, "start");
    // At speed 4 this is 16.4 units, so the trigger at 0 fires at distances 0, 8 and 16: once on
    // setting out and once for each completed lap.
    StepSeconds(4.1);  // two laps of 8 and a little
    EXPECT_EQ(std::count(log_.notes.begin(), log_.notes.end(), "start"), 3);
}

TEST_F(PathFollowerTest, FacesTheWayItWalks) {
    // Along +z, then round a corner towards +x.
    PathFollower& walker = Walker({{0, 0, 0}, {0, 0, 2}, {4, 0, 2}}, 1);
    StepSeconds(1.0);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 0.0f, 1e-3f);
    // 2.5 units in all, half a unit beyond the corner at 2.
    StepSeconds(1.5);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 90.0f, 1e-3f) << "a turn rate of 0 turns at once";

    PathFollower& slow = Walker({{0, 0, 0}, {0, 0, 2}, {4, 0, 2}}, 1);
    slow.turnRate = 45;
    StepSeconds(3.0);  // one second past the corner
    // The tolerance of 1 degree covers a turn that starts one frame off, as a frame turns 0.75
    // degrees.
    EXPECT_NEAR(slow.transform().eulerAngles().y, 45.0f, 1.0f) << "45 degrees a second";
    StepSeconds(2.0);
    EXPECT_NEAR(slow.transform().eulerAngles().y, 90.0f, 1e-3f);

    PathFollower& still = Walker({{0, 0, 0}, {0, 0, 2}, {4, 0, 2}}, 1);
    still.orientation = PathOrientation::None;
    still.transform().SetRotation(Quaternion::Euler(0, 30, 0));
    // By 3 s the walker is past the corner, so any steering would have replaced the 30 degrees set
    // above.
    StepSeconds(3.0);
    EXPECT_NEAR(still.transform().eulerAngles().y, 30.0f, 1e-3f);
}

// The slope is a 3-4-5 triangle, so its direction is (0, 0.6, 0.8). Heading drops the climb and
// keeps only +z, while Full keeps the whole direction.
TEST_F(PathFollowerTest, HeadingStaysUprightOnASlopeAndFullFollowsIt) {
    PathFollower& upright = Walker({{0, 0, 0}, {0, 3, 4}}, 1);
    PathFollower& full = Walker({{0, 0, 0}, {0, 3, 4}}, 1);
    full.orientation = PathOrientation::Full;
    StepSeconds(1.0);
    ExpectNear(upright.transform().forward(), {0, 0, 1}, 1e-4f, "heading");
    ExpectNear(upright.transform().up(), {0, 1, 0}, 1e-4f, "heading");
    ExpectNear(full.transform().forward(), {0, 0.6f, 0.8f}, 1e-4f, "full");
}

TEST_F(PathFollowerTest, WalkingBackFacesBack) {
    PathFollower& walker = Walker(4, 1, PathEndMode::BackAndForth);
    // Four units out and one back, so it is on the return leg and faces -z.
    StepSeconds(5.0);
    EXPECT_TRUE(walker.movingBackwards());
    EXPECT_NEAR(walker.transform().eulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(PathFollowerTest, StandsOnItsPathFromTheStartAlsoWhenNotFollowing) {
    PathFollower& walker = Walker({{1, 0, 0}, {1, 0, 4}, {5, 0, 4}}, 1);
    walker.follow = false;
    walker.distance = 5.0f;
    // Far off the path on purpose: the next frame must put it back by its distance even though the
    // flag is off. 5 units are the first leg of 4 plus 1 along +x, hence (2, 0, 4).
    walker.transform().SetPosition({9, 9, 9});
    StepFrames(1);
    ExpectNear(walker.transform().position(), {2, 0, 4}, 1e-4f);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PathFollowerTest, MovesMadeFromOutsideAreTakenUpAndRestartArmsEveryTrigger) {
    PathFollower& walker = Walker(10, 1);
    Trigger(walker, 6, "six");
    walker.onEnd.Add(log_, "Note", std::string("end"));
    StepSeconds(0.5);
    walker.distance = 6.0f;  // put on a trigger: it fires as the walk goes on from there
    StepFrames(1);
    EXPECT_EQ(log_.notes, Notes{"six"});
    EXPECT_NEAR(walker.distance, 6.0f + kFrame, 1e-4f);

    // Only about 4 s are left to the end at 10, so the rest is spent finished, and "end" must
    // still be noted just once.
    StepSeconds(5.0);
    EXPECT_TRUE(walker.finished());
    EXPECT_EQ(log_.notes, (Notes{"six", "end"}));

    walker.Restart();
    EXPECT_FALSE(walker.finished());
    // Checked before any frame is stepped, so Restart itself has to place the object.
    ExpectNear(walker.transform().position(), {0, 0, 0}, 1e-5f);
    StepSeconds(10.5);
    EXPECT_EQ(log_.notes, (Notes{"six", "end", "six", "end"}));
}

TEST_F(PathFollowerTest, ATriggerThatSwitchesTheWalkerOffEndsTheWalk) {
    PathFollower& walker = Walker(10, 5);
    PathTrigger& off = Trigger(walker, 2, "off");
    off.onPass.Add(walker.sceneObject(), "SetActive", false);
    Trigger(walker, 3, "after");
    // Would carry it to 5, past both triggers. Going inactive at 2 must cut the walk short within
    // the frame, so the trigger at 3 stays silent.
    world().Step(1.0f);
    EXPECT_FALSE(walker.sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(walker.distance, 2.0f);
    EXPECT_EQ(log_.notes, Notes{"off"});
}

TEST_F(PathFollowerTest, AValueThatIsNotFiniteIsRefusedWithOneWarningAndTheObjectStays) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        // Run only after a second of good walking, so there is a sound place to stay at and an
        // already used path has to be checked again after the edit.
        std::function<void(PathFollower&)> spoil;
    } cases[] = {
        {"speed", [&](PathFollower& w) { w.speed = nan; }},
        {"speed", [&](PathFollower& w) { w.speed = inf; }},
        {"distance", [&](PathFollower& w) { w.distance = nan; }},
        {"distance", [&](PathFollower& w) { w.distance = -inf; }},
        {"turnRate", [&](PathFollower& w) { w.turnRate = inf; }},
        {"control point 1",
         [&](PathFollower& w) {
             w.path->points[1] = {0, 0, inf};
         }},
        {"control point 0",
         [&](PathFollower& w) {
             w.path->points[0] = {nan, 0, 0};
         }},
        {"the length of its path",
         [&](PathFollower& w) {
             // The coordinate is finite, but its square overflows a float, so it is the length and
             // not the point that must be refused.
             w.path->points[1] = {0, 0, 3e38f};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PathFollower& walker = Walker(10, 2);
        StepSeconds(1.0);
        ExpectNear(walker.transform().position(), {0, 0, 2}, 1e-3f);
        // Capturing starts here, so only warnings that follow the spoiling are counted.
        testing_support::LogCapture log;
        c.spoil(walker);
        StepFrames(30);
        // Snapping is a second way to reach the bad value; together with 60 frames it must still
        // give a single warning and no move.
        walker.SnapToPath();
        StepFrames(30);
        ExpectNear(walker.transform().position(), {0, 0, 2}, 1e-3f, "left where it stood");
        // ASSERT rather than EXPECT: without exactly one warning the test ends here, before the
        // message below could index an empty list of lines.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("PathFollower on 'Walker': " + std::string(c.what))) << log.lines()[0].text;
        world().Destroy(walker.sceneObject());
        world().Destroy(walker.path->sceneObject());
        StepFrames(1);
    }
}

TEST_F(PathFollowerTest, WithoutAPathNothingHappens) {
    PathFollower& walker = world().CreateObject("Lost").AddComponent<PathFollower>();
    walker.transform().SetPosition({1, 2, 3});
    StepFrames(10);
    // A tolerance of 0 demands that the position is left exactly as set, not merely close.
    ExpectNear(walker.transform().position(), {1, 2, 3}, 0.0f);
    EXPECT_EQ(walker.distance, 0.0f);
}

}  // namespace
