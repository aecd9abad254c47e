// Transform tweens: world and local moves with snapping, rotate modes, punch and shake,
// the jump arc, paths of each kind and look-at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Steps a test world frame by frame, 60 frames to the second, and compares a child object's
// transform with values worked out by hand. Most tests set a start, create a tween through the
// Tweens functions, choose a linear ease so that half the time means half the way, and sample the
// transform in mid-course and after the end. They step one frame more than the duration needs, so
// that rounding in the summed time cannot leave the tween just short of its end. Vector
// comparisons go axis by axis, so a failure shows which axis is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// The parent stands at x 10, so the child's world and local positions differ and a tween that
// mixes up the two spaces shows it. The members depend on their order: the child needs the
// parent's transform, and t refers to the child's.
class MotionTweenTest : public WorldTest {
protected:
    SceneObject& parent = world().CreateObject("Parent");
    SceneObject& child = world().CreateObject("Child", &parent.transform());
    Transform& t = child.transform();
    void SetUp() override { parent.transform().SetPosition({10, 0, 0}); }
};

TEST_F(MotionTweenTest, WorldAndLocalMovesWithSnapping) {
    auto world = Tweens::Move(t, {20, 4, 0}, 1.0f);
    world->SetEase(Ease::Linear);
    StepFrames(30);
    ExpectNear(t.position(), {15, 2, 0}, 0.05f);
    StepFrames(31);
    ExpectNear(t.position(), {20, 4, 0}, 1e-4f);

    // World (20, 4, 0) is local (10, 4, 0) under the parent, and the local move starts from there.
    // A third of the way x is about 6.7 before snapping, so a whole number can only come from the
    // snapping.
    auto local = Tweens::LocalMove(t, {0, 0, 3}, 1.0f, true);
    local->SetEase(Ease::Linear);
    StepFrames(20);  // a third of the way: z would be 1 + (3 - 0) / 3 unsnapped... snapped to whole units
    Vector3 p = t.localPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.z, std::round(p.z));
    StepFrames(41);
    ExpectNear(t.localPosition(), {0, 0, 3}, 1e-5f);
}

TEST_F(MotionTweenTest, RotateModes) {
    struct Case {
        RotateMode mode;
        Vector3 startEuler;
        Vector3 end;
        float midYaw;  // yaw half-way
        float endYaw;
    };
    // Fast takes 350 to 10 as a turn of 20 through 0, while FastBeyond360 keeps the full 540, so
    // half-way is 270 and the end shows as 180. In the add modes the end value is a turn added to
    // the start: 90 + 90 passes 135 and ends at 180.
    const Case cases[] = {
        {RotateMode::Fast, {0, 350, 0}, {0, 10, 0}, 0.0f, 10.0f},             // shortest way through 0
        {RotateMode::FastBeyond360, {0, 0, 0}, {0, 540, 0}, 270.0f, 180.0f},  // one and a half turns
        {RotateMode::WorldAxisAdd, {0, 90, 0}, {0, 90, 0}, 135.0f, 180.0f},
        {RotateMode::LocalAxisAdd, {0, 90, 0}, {0, -90, 0}, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        t.SetRotation(Quaternion::Euler(c.startEuler));
        auto r = Tweens::Rotate(t, c.end, 1.0f, c.mode);
        r->SetEase(Ease::Linear);
        StepFrames(30);
        // DeltaAngle compares round the circle, so a yaw of 359.9 counts as close to 0.
        EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, c.midYaw), 0.0f, 1.0f) << static_cast<int>(c.mode);
        StepFrames(31);
        EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, c.endYaw), 0.0f, 0.05f) << static_cast<int>(c.mode);
    }
}

TEST_F(MotionTweenTest, FromRotationInTheAddModesIsAddedToTheStartRotation) {
    struct Case {
        const char* name;
        RotateMode mode;
        Vector3 add;
        Vector3 from;
        float shownYaw;  // at once, when From is applied
        float endYaw;
    };
    // The target starts at yaw 90 in every case.
    const Case cases[] = {
        {"world add", RotateMode::WorldAxisAdd, {0, 90, 0}, {0, 45, 0}, 135.0f, 180.0f},
        {"local add", RotateMode::LocalAxisAdd, {0, -90, 0}, {0, -45, 0}, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        t.SetRotation(Quaternion::Euler({0, 90, 0}));
        auto r = Tweens::Rotate(t, c.add, 1.0f, c.mode);
        r->SetEase(Ease::Linear);
        // From gives an offset from the start rotation, not an absolute one, and it is shown
        // before any frame is stepped. In the world case the yaw jumps from 90 to 90 + 45 = 135,
        // and the end stays at 90 + 90 = 180, not 135 + 90.
        r->From(c.from);
        EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, c.shownYaw), 0.0f, 0.05f) << c.name;
        StepSeconds(1.05);
        EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, c.endYaw), 0.0f, 0.05f) << c.name;
    }
}

TEST_F(MotionTweenTest, PunchMovesAndReturnsToItsStart) {
    t.SetLocalPosition({1, 2, 3});
    auto punch = Tweens::PunchPosition(t, {0, 2, 0}, 1.0f, 4, 1.0f);
    punch->SetEase(Ease::Linear);
    float highest = 0.0f, lowest = 0.0f;
    // 59 frames keep every sample inside the one-second punch; the two frames after the loop
    // finish it, and the position must then be back at its start.
    for (int i = 0; i < 59; ++i) {
        StepFrames(1);
        float dy = t.localPosition().y - 2.0f;
        highest = std::max(highest, dy);
        lowest = std::min(lowest, dy);
        EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f);
    }
    EXPECT_GT(highest, 1.5f);  // the first swing gets close to the full punch
    EXPECT_LT(highest, 2.0f);
    EXPECT_LT(lowest, -1.0f);  // elasticity 1 swings past the start
    StepFrames(2);
    ExpectNear(t.localPosition(), {1, 2, 3}, 1e-5f);

    // Elasticity 0 never goes past the start.
    auto soft = Tweens::PunchScale(t, {1, 1, 1}, 1.0f, 5, 0.0f);
    // The scale starts at 1, so a value below 1 would be a swing past the start.
    soft->SetEase(Ease::Linear);
    for (int i = 0; i < 61; ++i) {
        StepFrames(1);
        EXPECT_GE(t.localScale().x, 1.0f - 1e-5f);
    }
    ExpectNear(t.localScale(), {1, 1, 1}, 1e-5f);
}

TEST_F(MotionTweenTest, ShakeStaysWithinItsStrengthAndReturns) {
    // Both settings must obey the same limits and end at the start, so without the fade the return
    // to the start still has to happen. Each round finishes its shake before the next one resets
    // the position.
    for (bool fadeOut : {true, false}) {
        t.SetLocalPosition({0, 0, 0});
        Tweens::ShakePosition(t, 1.0f, {1, 0.5f, 0}, 10, 90, false, fadeOut);
        float reach = 0.0f;
        for (int i = 0; i < 59; ++i) {
            StepFrames(1);
            Vector3 p = t.localPosition();
            // Strength counts per axis: 1 in x, half of that in y, and none in z, which must not
            // move at all.
            EXPECT_LE(std::fabs(p.x), 1.0f + 1e-5f);
            EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
            EXPECT_FLOAT_EQ(p.z, 0.0f);
            reach = std::max(reach, p.Length());
        }
        EXPECT_GT(reach, 0.2f);  // it did shake
        StepFrames(2);
        ExpectNear(t.localPosition(), {0, 0, 0}, 1e-5f);
    }
}

TEST_F(MotionTweenTest, ShakeWithoutRandomnessStaysOnOneLine) {
    // The getter and setter are dummies, because the offsets are read straight from the tween. It
    // still has to be added and stepped once so that it has started before it is sampled.
    auto shake = VibrateTween::Shake([] { return Vector3{}; }, [](const Vector3&) {}, {1, 1, 1}, 1.0f, 6,
                                     0.0f, false, false);
    TweenManager::Current().Add(shake);
    StepFrames(1);
    Vector3 first = shake->OffsetAt(1.0f / 7.0f).Normalized();
    // The samples lie at the sevenths strictly inside the one-second shake. Swings may point
    // either way along the line, so the absolute value of the dot product of the unit vectors is
    // what must be 1.
    for (int k = 2; k <= 6; ++k) {
        Vector3 d = shake->OffsetAt(static_cast<float>(k) / 7.0f).Normalized();
        EXPECT_NEAR(std::fabs(Vector3::Dot(first, d)), 1.0f, 1e-4f);
    }
}

TEST_F(MotionTweenTest, JumpArcPeaksAtItsHeight) {
    t.SetPosition({0, 1, 0});
    // Two hops share the second and the 4 units, so each lasts 0.5 s and covers 2. The first peaks
    // at 0.25 s at x 1, with y at the ground height 1 plus the jump height 2.
    auto jump = Tweens::Jump(t, {4, 1, 0}, 2.0f, 2, 1.0f);
    EXPECT_TRUE(jump->IsSequence());
    EXPECT_EQ(jump->EffectiveEase(), Ease::Linear);
    float highest = 0.0f;
    for (int i = 0; i < 61; ++i) {
        StepFrames(1);
        highest = std::max(highest, t.position().y);
        if (i == 14) {  // 0.25 s: top of the first hop
            ExpectNear(t.position(), {1, 3, 0}, 0.05f);
        }
        if (i == 29) {  // 0.5 s: landing between hops
            ExpectNear(t.position(), {2, 1, 0}, 0.1f);
        }
    }
    EXPECT_NEAR(highest, 3.0f, 0.01f);
    ExpectNear(t.position(), {4, 1, 0}, 1e-5f);
}

TEST_F(MotionTweenTest, IncrementalJumpsCarryOnFromEachLanding) {
    t.SetPosition({0, 0, 0});
    auto jump = Tweens::Jump(t, {1, 0, 0}, 1.0f, 1, 1.0f);
    // Each loop starts from the last landing and moves 1 further. After 1.5 s one hop is done and
    // the second is half-way, at x 1.5 and height 1, and three loops end at x 3.
    jump->SetLoops(3, LoopType::Incremental);
    StepSeconds(1.5);  // top of the second hop
    ExpectNear(t.position(), {1.5f, 1, 0}, 0.05f);
    StepSeconds(1.55);
    ExpectNear(t.position(), {3, 0, 0}, 1e-4f);
}

TEST_F(MotionTweenTest, AnEasedJumpOvershootsItsLanding) {
    t.SetPosition({0, 0, 0});
    auto jump = Tweens::Jump(t, {1, 0, 0}, 1.0f, 1, 1.0f);
    jump->SetEase(Ease::OutBack);
    float farthest = 0.0f;
    for (int i = 0; i < 61; ++i) {
        StepFrames(1);
        farthest = std::max(farthest, t.position().x);
        EXPECT_GE(t.position().y, -1e-4f);  // the overshoot is along the ground, not below it
    }
    EXPECT_GT(farthest, 1.05f);
    ExpectNear(t.position(), {1, 0, 0}, 1e-4f);
}

TEST_F(MotionTweenTest, PathsPassTheirWaypoints) {
    struct Case {
        PathType type;
        std::vector<Vector3> waypoints;
        Vector3 end;
    };
    // A path starts from the current position, here the origin, which is not among the waypoints.
    // The Linear path is therefore 10 + 10 = 20 long, so a quarter of the time reaches x 5 and
    // half of it the corner at (10, 0, 0).
    const Case cases[] = {
        {PathType::Linear, {{10, 0, 0}, {10, 0, 10}}, {10, 0, 10}},
        {PathType::CatmullRom, {{10, 0, 0}, {10, 0, 10}}, {10, 0, 10}},
        {PathType::CubicBezier, {{0, 0, 5}, {10, 0, 5}, {10, 0, 10}}, {10, 0, 10}},
    };
    for (const Case& c : cases) {
        t.SetPosition({0, 0, 0});
        auto path = Tweens::Path(t, c.waypoints, 1.0f, c.type, PathMode::Full3D, 20);
        path->SetEase(Ease::Linear);
        StepFrames(15);
        Vector3 quarter = t.position();
        StepFrames(15);
        Vector3 half = t.position();
        StepFrames(31);
        ExpectNear(t.position(), c.end, 1e-3f);
        if (c.type == PathType::Linear) {
            ExpectNear(quarter, {5, 0, 0}, 0.2f);  // straight segments at constant speed
            ExpectNear(half, {10, 0, 0}, 0.2f);
        } else {
            // Curves leave the straight segments.
            EXPECT_GT(std::fabs(quarter.z), 0.3f) << static_cast<int>(c.type);
        }
        // The curve passes every waypoint of a Catmull-Rom path.
        if (c.type == PathType::CatmullRom) {
            // The sampled polyline must hold a point equal to the waypoint; one that merely comes
            // close does not count.
            const auto& pts = path->polyline();
            EXPECT_NE(std::find(pts.begin(), pts.end(), Vector3{10, 0, 0}), pts.end());
        }
    }
}

TEST_F(MotionTweenTest, LocalPathUsesLocalCoordinates) {
    // The child starts at local zero, so local (0, 0, 4) becomes world (10, 0, 4) under the
    // parent.
    Tweens::LocalPath(t, {{0, 0, 4}}, 0.5f);
    StepSeconds(0.6);
    ExpectNear(t.position(), {10, 0, 4}, 1e-4f);
}

TEST_F(MotionTweenTest, LookAtTurnsToThePointWithConstraints) {
    t.SetPosition({0, 0, 0});
    Tweens::LookAt(t, {5, 0, 5}, 0.1f);
    StepFrames(7);
    EXPECT_NEAR(t.eulerAngles().y, 45.0f, 0.05f);

    // Limited to y, a point above only turns the heading.
    t.SetRotation(Quaternion::Identity());
    // The point lies behind and above. Without the constraint the object would also pitch up by 45
    // degrees; with it only the yaw of 180 remains.
    Tweens::LookAt(t, {0, 10, -10}, 0.1f, AxisConstraint::Y);
    StepFrames(7);
    Vector3 e = t.eulerAngles();
    EXPECT_NEAR(e.y, 180.0f, 0.05f);
    EXPECT_NEAR(Mathf::DeltaAngle(e.x, 0.0f), 0.0f, 0.05f);
}

TEST_F(MotionTweenTest, StartValuesAreReadWhenTheTweenStarts) {
    // A chain in a sequence: the second move starts where the first one ended.
    t.SetPosition({0, 0, 0});
    auto seq = Tweens::MakeSequence();
    seq->Append(Tweens::Move(t, {10, 0, 0}, 0.5f)).Append(Tweens::Move(t, {10, 10, 0}, 0.5f));
    // Appended tweens run only through their sequence, so after the kill neither may move the
    // object by itself.
    seq->Kill();  // killing the sequence stops both
    StepFrames(10);
    ExpectNear(t.position(), {0, 0, 0}, 1e-6f);

    auto chain = Tweens::MakeSequence();
    auto second = Tweens::Move(t, {10, 10, 0}, 0.5f);
    second->SetEase(Ease::Linear);
    chain->Append(Tweens::Move(t, {10, 0, 0}, 0.5f)).Append(second);
    // At 0.75 s the second move is half done. Had it read its start when it was created, at the
    // origin, x would be 5 here and not 10.
    StepSeconds(0.75);
    ExpectNear(t.position(), {10, 5, 0}, 0.2f);
}

}  // namespace
