/*
 * Checks how bodies move and how they enter and leave the simulation: velocities, forces,
 * kinematic moves, constraints, teleports, joints, child colliders and the fall limit. A test
 * builds a small scene with the fixture's helpers, advances it with StepPhysics or StepSeconds,
 * and compares transforms, velocities or body counts with figures worked out by hand. One step is
 * 0.02 s, and the expected distances and speeds rest on that. Several tests step once right after
 * building the scene, so that what follows acts on bodies the simulation has already taken in.
 */
#include <gtest/gtest.h>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, VelocitySetEveryStepCarriesABodyTenUnitsInTwoSeconds) {
    SceneObject& bullet = MakeBullet("bullet", {0, 1, 0}, 5.0f);
    StepSeconds(2.0);
    Vector3 p = bullet.transform().position();
    EXPECT_NEAR(p.z, 10.0f, 0.15f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, GravityPullsASimulatedBodyDown) {
    SceneObject& ball = MakeSphere("ball", {0, 10, 0}, 0.5f);
    ball.AddComponent<Rigidbody>();
    StepPhysics(50);  // 1 s: about 4.9 units
    // Half of 9.81 times 1 s squared is 4.905. An integrator that updates velocity before position
    // falls about 0.1 further over 50 steps, which the tolerance of 0.2 covers.
    EXPECT_NEAR(ball.transform().position().y, 10.0f - 4.9f, 0.2f);
}

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedSpeed;  // after one push of 10 along x
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, InstantModesChangeVelocityAtOnce) {
    const ForceCase& c = GetParam();
    SceneObject& o = MakeSphere("ball", {0, 5, 0}, 0.5f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.mass = c.mass;
    rb.useGravity = false;
    StepPhysics();
    rb.AddForce({10, 0, 0}, c.mode);
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f);  // no step needed
    StepPhysics();
    // The same speed after a step shows that the push is spent once: applied again in the step, it
    // would double. Gravity is off, so nothing else changes the velocity.
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f);
}

// VelocityChange ignores mass, so a push of 10 gives 10 at mass 25 as well as at mass 1. Impulse
// is divided by mass: 10 / 4 = 2.5.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::VelocityChange, 1.0f, 10.0f},
                                           ForceCase{ForceMode::VelocityChange, 25.0f, 10.0f},
                                           ForceCase{ForceMode::Impulse, 1.0f, 10.0f},
                                           ForceCase{ForceMode::Impulse, 4.0f, 2.5f}));

TEST_F(PhysicsTest, ContinuousForcesActOverOneStep) {
    SceneObject& o = MakeSphere("ball", {0, 5, 0}, 0.5f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.mass = 2.0f;
    rb.useGravity = false;
    StepPhysics();
    rb.AddForce({10, 0, 0}, ForceMode::Force);  // 5 units/s² for 0.02 s
    // Acceleration ignores the mass of 2: 10 for 0.02 s gives 0.2, while the Force above gives 10
    // / 2 * 0.02 = 0.1. The two pushes use different axes so that each result can be read by
    // itself.
    rb.AddForce({0, 10, 0}, ForceMode::Acceleration);
    StepPhysics();
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 0.2f, 1e-4f);
    StepPhysics();
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-4f);  // forces do not carry over
}

// Gravity is left at its default, which is on, so both influences are present. The position is
// compared exactly, since a kinematic body that is not moved must not drift even by a rounding
// error.
TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndGravity) {
    SceneObject& o = MakeSphere("ball", {0, 5, 0}, 0.5f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    StepPhysics();
    for (ForceMode mode :
         {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
        rb.AddForce({100, 100, 100}, mode);
    }
    StepPhysics(10);
    EXPECT_EQ(o.transform().position(), (Vector3{0, 5, 0}));
}

TEST_F(PhysicsTest, AKinematicBodyTakesTheVelocityOfItsOwnMovesNotOneSetOnIt) {
    SceneObject& o = MakeSphere("ball", {0, 5, 0}, 0.5f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    StepPhysics();
    // On a kinematic body the set value can be read back at once but moves nothing. The next step
    // overwrites it with the distance the body really moved divided by the step time, here zero.
    rb.SetVelocity({0, 0, 3});
    EXPECT_EQ(rb.velocity(), (Vector3{0, 0, 3}));
    StepPhysics();
    EXPECT_EQ(rb.velocity(), (Vector3{0, 0, 0})) << "the step replaced it: the body did not move";
    EXPECT_EQ(o.transform().position(), (Vector3{0, 5, 0}));
    rb.MovePosition({0, 5, 1});
    StepPhysics();
    EXPECT_NEAR(rb.velocity().z, 1.0f / 0.02f, 1e-2f) << "one unit in one step";
    // Set in the same step in which it becomes simulated, the velocity carries it.
    rb.SetVelocity({0, 0, 3});
    // The flag changes after the velocity is set and before the step, so the step must start from
    // 3 and not from the 50 left by the last move. From z = 1 one step then adds 3 * 0.02 = 0.06,
    // giving 1.06.
    rb.isKinematic = false;
    StepPhysics();
    EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().z, 1.06f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyPushesASimulatedOne) {
    MakeBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& pusher = MakeBox("pusher", {-2, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = pusher.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    SceneObject& crate = MakeBox("crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    StepPhysics();
    for (int i = 1; i <= 50; ++i) {
        // Moves 0.05 a step, or 2.5 units a second, from x = -2 to 0.5. The facing sides start 1
        // unit apart, so the crate is met about 20 steps in.
        rb.MovePosition({-2.0f + 0.05f * i, 0.5f, 0});
        StepPhysics();
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-4f);
    // The pusher's front face ends at x = 1, which puts the centre of a crate pushed clear of it
    // at 1.5 or beyond. The lower bound of 1.2 leaves room for some overlap.
    EXPECT_GT(crate.transform().position().x, 1.2f);
}

TEST_F(PhysicsTest, FrozenRotationStaysFrozen) {
    // A box dropped corner-first on a slope would tumble; frozen, it only slides.
    SceneObject& slope = MakeBox("slope", {0, 0, 0}, {20, 1, 20});
    slope.transform().SetEulerAngles({0, 0, 30});
    SceneObject& box = MakeBox("box", {0, 4, 0}, {1, 1, 1});
    box.transform().SetEulerAngles({20, 35, 10});
    Quaternion start = box.transform().rotation();
    Rigidbody& rb = box.AddComponent<Rigidbody>();
    rb.constraints = RigidbodyConstraints::FreezeRotation;
    StepSeconds(2.0);
    EXPECT_LT(box.transform().position().y, 3.0f);  // it did fall and land
    EXPECT_LT(Quaternion::Angle(start, box.transform().rotation()), 0.01f);
    // The constraint also filters velocities set by hand: the spin reads back as zero straight
    // away, with no step between.
    rb.SetAngularVelocity({5, 5, 5});
    EXPECT_EQ(rb.angularVelocity(), (Vector3{0, 0, 0}));
}

TEST_F(PhysicsTest, FrozenPositionAxisStaysPut) {
    SceneObject& o = MakeSphere("ball", {0, 5, 0}, 0.5f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.constraints = RigidbodyConstraints::FreezePositionY;
    // The upward 3 must be dropped while the 1 along x is kept, giving 0.5 units in 25 steps.
    // Gravity is still on, so the frozen axis has to hold against that too. The velocity is set
    // before the body's first step and must survive its entry into the simulation.
    rb.SetVelocity({1, 3, 0});
    StepPhysics(25);
    EXPECT_NEAR(o.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().x, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, GameCodeMovingASimulatedBodyTeleportsIt) {
    SceneObject& o = MakeBullet("bullet", {0, 0, 0}, 5.0f);
    StepPhysics(10);
    o.transform().SetPosition({50, 0, 0});
    StepPhysics();
    EXPECT_NEAR(o.transform().position().x, 50.0f, 1e-4f);
    // The step starts from the position game code wrote: z is 0 + 5 * 0.02 = 0.1, not a
    // continuation of the roughly 1 unit flown before. Nor does the jump of 50 along x turn into
    // speed.
    EXPECT_NEAR(o.transform().position().z, 0.1f, 1e-3f);
}

TEST_F(PhysicsTest, MovePositionPlacesASimulatedBodyInTheNextStep) {
    SceneObject& o = MakeSphere("ball", {0, 0, 0}, 0.2f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = false;
    StepPhysics();
    // Unlike a write to the transform, this is a request that the next step carries out, so the
    // object still reads its old position until then.
    rb.MovePosition({0, 0, 3});
    EXPECT_EQ(o.transform().position(), (Vector3{0, 0, 0}));  // not before the step
    StepPhysics();
    EXPECT_NEAR(o.transform().position().z, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, BodyOnAnInactiveObjectLeavesTheSimulation) {
    SceneObject& o = MakeBullet("bullet", {0, 0, 0}, 5.0f);
    StepPhysics();
    EXPECT_EQ(physics().simulatedBodyCount(), 1);
    o.SetActive(false);
    // Counts are read only after a step, here and below, because the test does not rely on the
    // activity change taking effect before one.
    StepPhysics();
    EXPECT_EQ(physics().simulatedBodyCount(), 0);
    o.SetActive(true);
    StepPhysics();
    EXPECT_EQ(physics().simulatedBodyCount(), 1);
}

TEST_F(PhysicsTest, AKinematicBodyWithoutALiveColliderWaitsOutsideTheSimulation) {
    // A ragdoll part of an animated character: kinematic, its collider off.
    SceneObject& part = MakeBox("part", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    part.GetComponent<BoxCollider>()->enabled = false;
    Rigidbody& rb = part.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    StepPhysics();
    // The object is active and has a body, yet it is not counted: a kinematic body with no enabled
    // collider and no joint has nothing to contribute.
    EXPECT_EQ(physics().simulatedBodyCount(), 0);
    part.transform().SetPosition({0, 2, 0});  // the animation moves it meanwhile
    StepPhysics();
    // The ragdoll takes over: it comes in where the animation left it, and falls.
    part.GetComponent<BoxCollider>()->enabled = true;
    rb.isKinematic = false;
    StepPhysics();
    EXPECT_EQ(physics().simulatedBodyCount(), 1);
    // The body must enter at y = 2, where the transform was moved while it was outside, and not at
    // the 1 it was created with. The tolerance covers the first step of falling, about 0.004.
    EXPECT_NEAR(part.transform().position().y, 2.0f, 0.01f);
    StepPhysics(10);
    EXPECT_LT(part.transform().position().y, 1.95f);
}

TEST_F(PhysicsTest, AJointKeepsAShapelessKinematicBodyInTheSimulationForItsSimulatedPartner) {
    SceneObject& hook = world().CreateObject("hook");
    hook.transform().SetPosition({0, 5, 0});
    hook.AddComponent<Rigidbody>().isKinematic = true;  // no collider at all
    SceneObject& weight = MakeBox("weight", {0, 4.5f, 0}, {0.2f, 0.6f, 0.2f});
    weight.AddComponent<Rigidbody>();
    CharacterJoint& joint = weight.AddComponent<CharacterJoint>();
    joint.anchor = {0, 0.3f, 0};
    joint.connectedBody = hook.GetComponent<Rigidbody>();
    // Two seconds of free fall would take the weight almost 20 units down, so staying within 0.03
    // shows that the joint holds. Without the joint the hook would be left out, as in the test
    // above; the count of 2 includes it.
    StepPhysics(100);
    EXPECT_EQ(physics().simulatedBodyCount(), 2);
    EXPECT_LT(Vector3::Distance(weight.transform().position(), {0, 4.5f, 0}), 0.03f)
        << "it hangs from the hook";
}

TEST_F(PhysicsTest, DestroyedBodiesAndCollidersLeaveNoTrace) {
    SceneObject& a = MakeBullet("a", {0, 0, 0}, 5.0f);
    MakeBox("wall", {0, 0, 1}, {2, 2, 0.1f});
    StepPhysics(5);
    Destroy(a);
    StepPhysics(5);
    EXPECT_EQ(physics().simulatedBodyCount(), 0);
    // The one collider left is the wall's. The wall has no Rigidbody, so it never adds to the body
    // count.
    EXPECT_EQ(physics().activeColliderCount(), 1);
    MakeBullet("b", {0, 0, 0}, 5.0f);  // reuses the freed slots
    StepPhysics(5);
    EXPECT_EQ(physics().simulatedBodyCount(), 1);
}

TEST_F(PhysicsTest, ChildColliderJoinsItsParentsBody) {
    MakeBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& root = world().CreateObject("root");
    root.transform().SetPosition({0, 3, 0});
    Rigidbody& rb = root.AddComponent<Rigidbody>();
    // The position is in world space even with a parent given: the box sits 1 unit below the root
    // at y = 3. With a half height of 0.25 it comes to rest at 0.25, and the root at 1.25.
    SceneObject& foot = MakeBox("foot", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, &root.transform());
    auto& recorder = root.AddComponent<ContactRecorder>();
    StepSeconds(2.0);
    // The body rests on the child's box, 1 unit above the child.
    EXPECT_NEAR(root.transform().position().y, 1.25f, 0.05f);
    EXPECT_NEAR(foot.transform().position().y, 0.25f, 0.05f);
    // The root has no collider of its own, so this begin comes from the child's box: contacts are
    // reported to the object that holds the body as well.
    EXPECT_GE(recorder.Count("begin"), 1);
    EXPECT_EQ(foot.GetComponent<Collider>()->attachedRigidbody(), &rb);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A body that has fallen out of the level (below the fall limit) is put to rest where it is and costs the
// simulation nothing; one still above it, or a world without a limit, keeps falling; a chain of two jointed
// bodies rests only once both have fallen, and game code moving a rested body wakes it.
TEST_F(PhysicsTest, BodiesBelowTheFallLimitAreRestedWhereTheyAre) {
    physics().SetFallLimit(-5.0f);
    // It needs to fall 1 unit to pass the limit, which takes about 0.45 s, or 23 steps. By then it
    // covers about 0.09 a step, so it stops at most that far below -5, within the tolerance of 0.1
    // used further down.
    SceneObject& low = MakeSphere("low", {0, -4, 0}, 0.2f);
    Rigidbody& lowBody = low.AddComponent<Rigidbody>();
    SceneObject& high = MakeSphere("high", {3, 40, 0}, 0.2f);
    Rigidbody& highBody = high.AddComponent<Rigidbody>();
    SceneObject& top = MakeSphere("top", {6, -4, 0}, 0.2f);
    Rigidbody& topBody = top.AddComponent<Rigidbody>();
    SceneObject& tail = MakeSphere("tail", {6, -2, 0}, 0.2f);
    tail.AddComponent<Rigidbody>();
    // After 30 steps the top is past -5 but the tail, begun 2 units higher, is only near -3.8, so
    // the pair must stay awake. The next 30 steps take the tail below as well.
    tail.AddComponent<CharacterJoint>().connectedBody = &topBody;
    StepPhysics(30);  // 0.6 s: about 1.8 m down
    EXPECT_TRUE(lowBody.IsSleeping());
    EXPECT_FALSE(highBody.IsSleeping());
    EXPECT_FALSE(topBody.IsSleeping()) << "its joint partner is still above the limit";
    const float restedAt = low.transform().position().y;
    EXPECT_NEAR(restedAt, -5.0f, 0.1f) << "rested in the step that took it below";
    StepPhysics(30);
    // Compared exactly: a rested body is not moved at all, so even a tiny drift would mean that it
    // is still being simulated.
    EXPECT_EQ(low.transform().position().y, restedAt);
    EXPECT_TRUE(topBody.IsSleeping());
    EXPECT_TRUE(tail.GetComponent<Rigidbody>()->IsSleeping());

    low.transform().SetPosition({0, 10, 0});
    StepPhysics(2);
    EXPECT_LT(low.transform().position().y, 10.0f) << "moved by game code, it falls again";

    physics().SetFallLimit(PhysicsSettings::kNoFallLimit);
    StepPhysics(60);
    EXPECT_FALSE(lowBody.IsSleeping());
}

}  // namespace
}  // namespace physics_test
