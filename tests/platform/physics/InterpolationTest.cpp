// Bodies drawn between physics steps: a body with `interpolate` on is reported where it would be at the
// frame's time, one step behind, while its transform keeps the step's pose.

#include <gtest/gtest.h>

#include "platform/core/DrawnPoses.h"
#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class InterpolationTest : public PhysicsTest {
protected:
    // The drawn pose the world's sources give for `o`, if any.
    bool DrawnPoseOf(const SceneObject& o, DrawnPose& pose) {
        std::vector<DrawnPose> poses;
        world().GetSystem<DrawnPoses>().Collect(poses);
        for (const DrawnPose& p : poses) {
            if (p.object == o.id()) {
                pose = p;
                return true;
            }
        }
        return false;
    }
};

TEST_F(InterpolationTest, ABodyAtConstantSpeedIsDrawnInBetweenItsSteps) {
    SceneObject& bullet = MakeBullet("bullet", {0, 1, 0}, 6.0f);  // 0.12 units a step
    bullet.GetComponent<Rigidbody>()->interpolate = true;
    physics();
    // 60 frames a second against 50 steps: some frames step once, one in six steps not at all.
    float lastDrawn = -1.0f;
    int framesChecked = 0;
    for (int frame = 0; frame < 30; ++frame) {
        world().Step(1.0f / 60.0f);
        DrawnPose pose;
        if (!DrawnPoseOf(bullet, pose)) {
            continue;  // before its first step
        }
        // One step behind the frame's time: where the body was 0.02 s before it.
        const double drawnTime = world().time() - world().fixedDeltaTime();
        EXPECT_NEAR(pose.position.z, 6.0 * drawnTime, 1e-3) << "frame " << frame;
        EXPECT_GT(pose.position.z, lastDrawn) << "drawn poses keep moving every frame";
        EXPECT_NEAR(pose.position.y, 1.0f, 1e-4f);
        lastDrawn = pose.position.z;
        ++framesChecked;
        // The transform stays at the step's pose, at or ahead of the drawn one.
        EXPECT_GE(bullet.transform().position().z, pose.position.z - 1e-5f);
    }
    EXPECT_GE(framesChecked, 25);
}

TEST_F(InterpolationTest, FramesBetweenTwoStepsBlendByTheirTime) {
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, 10.0f);  // 0.2 units a step
    bullet.GetComponent<Rigidbody>()->interpolate = true;
    world().Step(world().fixedDeltaTime());  // step 1: velocity set, moves 0.2
    world().Step(world().fixedDeltaTime());  // step 2: 0.2 -> 0.4
    const float afterStep = bullet.transform().position().z;
    struct Case {
        float frameTime;  // a frame without a step, this long
        float expected;   // fraction of the way from the previous step's pose to the last one's
    };
    DrawnPose pose;
    ASSERT_TRUE(DrawnPoseOf(bullet, pose));
    EXPECT_NEAR(pose.position.z, afterStep - 0.2f, 1e-4f) << "right after a step: the previous pose";
    world().Step(0.005f);
    ASSERT_TRUE(DrawnPoseOf(bullet, pose));
    EXPECT_NEAR(pose.position.z, afterStep - 0.15f, 1e-3f) << "a quarter of a step later";
    world().Step(0.01f);
    ASSERT_TRUE(DrawnPoseOf(bullet, pose));
    EXPECT_NEAR(pose.position.z, afterStep - 0.05f, 1e-3f) << "three quarters";
    EXPECT_FLOAT_EQ(bullet.transform().position().z, afterStep) << "no step ran; the transform is untouched";
}

TEST_F(InterpolationTest, OnlyBodiesThatAskAreReportedAndAMoveByGameCodeIsNotBlended) {
    SceneObject& plain = MakeBullet("plain", {0, 0, 0}, 5.0f);
    SceneObject& smooth = MakeBullet("smooth", {2, 0, 0}, 5.0f);
    smooth.GetComponent<Rigidbody>()->interpolate = true;
    StepPhysics(3);
    DrawnPose pose;
    EXPECT_FALSE(DrawnPoseOf(plain, pose));
    ASSERT_TRUE(DrawnPoseOf(smooth, pose));
    // Game code puts the body elsewhere: it is drawn where it is put, not swept there.
    smooth.transform().SetPosition({2, 0, 50});
    EXPECT_FALSE(DrawnPoseOf(smooth, pose));
    StepPhysics(1);
    ASSERT_TRUE(DrawnPoseOf(smooth, pose));
    EXPECT_NEAR(pose.position.z, 50.0f, 1e-3f) << "the blend starts at the new place";
    // A body turned off is not reported.
    smooth.SetActive(false);
    EXPECT_FALSE(DrawnPoseOf(smooth, pose));
}

}  // namespace
}  // namespace physics_test
