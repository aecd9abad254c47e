// The shield rotator: half a turn per view width, always on, and its limit
// fixed in the world at headings 90 and 270.

#include <gtest/gtest.h>

#include <cmath>

#include "combat/CombatTestSupport.h"
#include "combat/ShieldRotator.h"
#include "platform/animation/RotationConstraint.h"
#include "platform/content/ContentError.h"

using bulwark::combat::ShieldRotator;

using namespace engine;
using combat_test::CombatTest;
using combat_test::Json;

namespace {

// Plays pointer drags into a loaded scene and checks the heading and position of the pivot that
// the rotator turns. A drag of d pixels is worth d / 540 * 180 degrees, so this width has to agree
// with the view the input is measured in. The pivot receives the turn, while the heading of the
// carrier, which holds the rotator, decides whether a limit applies. The tests therefore set the
// carrier by hand, or let it follow the pivot through a constraint.
constexpr float kViewWidth = 540.0f;

class ShieldRotatorTest : public CombatTest {
protected:
    void SetUp() override {
        Json camera = combat_test::Node("Camera", {0, 10, -10});
        camera["components"] = {{{"type", "Camera"}}};
        Json carrier = combat_test::Node("Carrier");
        carrier["components"] = {{{"type", "ShieldRotator"},
                                  {"cam", combat_test::Ref("Camera", "Camera")},
                                  {"target", combat_test::Ref("Pivot")},
                                  {"parentObj", combat_test::Ref("Carrier")},
                                  {"distanceToTarget", 4}}};
        // The pivot starts 4 behind the origin, equal to distanceToTarget, so it already stands
        // where heading 0 puts it and a drag only moves it round the circle.
        Load(Json::array({camera, carrier, combat_test::Node("Pivot", {0, 0, -4})}));
    }
    Transform& pivot() { return Find("Pivot").transform(); }
    // The frame between press and move gives the rotator a first sample to measure from. The
    // pointer stays down afterwards, so a caller that drags again must inject the release itself.
    void Drag(float fromX, float toX) {
        input().InjectDown({fromX, 480});
        StepFrames(1);
        input().InjectMove({toX, 480});
        StepFrames(1);
    }
};

TEST_F(ShieldRotatorTest, AHalfWidthRightwardDragTurnsThePivot90DegreesWithoutAnyStop) {
    // 270 of 540 pixels is half the width, hence 90 degrees. At that heading, 4 behind the origin
    // is x = -4 and z = 0. The carrier stays at heading 0 throughout, so no limit comes into play.
    Drag(50, 50 + kViewWidth / 2);
    EXPECT_NEAR(pivot().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(pivot().position().x, -4.0f, 1e-3f);
    EXPECT_NEAR(pivot().position().z, 0.0f, 1e-3f);
}

TEST_F(ShieldRotatorTest, ItsOwnHeadingOutsideMinus90To90SetsThePivotToAWorldLimit) {
    const struct {
        float carrierHeading;
        float pivotHeading;
    } cases[] = {{100, 90}, {250, 270}, {80, 9}, {280, 9}};  // 9: the drag's own turn, left alone
    for (auto c : cases) {
        SCOPED_TRACE(c.carrierHeading);
        Find("Carrier").transform().SetEulerAngles({0, c.carrierHeading, 0});
        pivot().SetEulerAngles({0, 0, 0});
        Drag(100, 100 + kViewWidth * 9.0f / 180.0f);
        EXPECT_NEAR(pivot().eulerAngles().y, c.pivotHeading, 1e-2f);
        // Ends this drag so that the press of the next case starts a new one.
        input().InjectUp({0, 480});
        StepFrames(1);
    }
}

TEST_F(ShieldRotatorTest, ACarrierThatFollowsThePivotNeverShowsPastTheLimitUnderASteadyDrag) {
    // With the constraint, the heading that is tested against the limit is itself a result of the
    // pivot's turn. Ten steps of 15 degrees ask for 150, so the drag keeps pushing well after 90
    // is reached, and no finished frame may show the overshoot.
    auto& follow = Find("Carrier").AddComponent<RotationConstraint>();
    follow.source = &Find("Pivot");
    follow.mode = RotationConstraintMode::CopyHeading;
    // 15 degrees a frame (45 px of a 540 px view at half a turn per view width) for 10 frames, from
    // heading 0 each way.
    for (const float step : {45.0f, -45.0f}) {
        SCOPED_TRACE(step);
        pivot().SetEulerAngles({0, 0, 0});
        Find("Carrier").transform().SetEulerAngles({0, 0, 0});
        // Ten steps cover 450 pixels, so x runs from 40 to 490 or from 500 to 50 and stays within
        // the view.
        float x = step > 0 ? 40.0f : 500.0f;
        input().InjectDown({x, 480});
        StepFrames(1);
        for (int frame = 0; frame < 10; ++frame) {
            x += step;
            input().InjectMove({x, 480});
            StepFrames(1);
            // Wrapping makes the two directions comparable: a heading of 270 counts as -90, so one
            // bound on the absolute value serves both.
            EXPECT_LE(std::abs(ShieldRotator::WrapAngle(Find("Carrier").transform().eulerAngles().y)),
                      90.0f + 1e-3f)
                << "frame " << frame;
        }
        input().InjectUp({x, 480});
        StepFrames(1);
        EXPECT_NEAR(ShieldRotator::WrapAngle(Find("Carrier").transform().eulerAngles().y),
                    step > 0 ? 90.0f : -90.0f, 1e-3f);
    }
}

TEST_F(ShieldRotatorTest, AFingerAlreadyHeldStartsFromTheLeftEdge) {
    // previousPosition starts at 0: the first held sample turns by the distance from x = 0.
    Find("Carrier").GetComponent<ShieldRotator>()->SetEnabled(false);
    // The rotator is disabled during the press and so misses it. Once enabled, its first sample is
    // x = 135 measured from 0, and 135 / 540 * 180 = 45 degrees.
    input().InjectDown({kViewWidth / 4, 480});
    StepFrames(1);
    Find("Carrier").GetComponent<ShieldRotator>()->SetEnabled(true);
    StepFrames(1);
    EXPECT_NEAR(pivot().eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(ShieldRotatorTest, AnEmptyReferenceIsRefusedAtLoad) {
    Json carrier = combat_test::Node("Other");
    // Both cam and parentObj are left out here, and the expected message names cam alone.
    carrier["components"] = {{{"type", "ShieldRotator"}, {"target", combat_test::Ref("Other")}}};
    try {
        Load(Json::array({carrier}));
        ADD_FAILURE() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "test.scene.json: /objects/0/components/0: ShieldRotator.cam: the reference is empty");
    }
}

}  // namespace
