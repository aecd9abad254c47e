// Character joints: the rest place they hold a body at, and their twist and
// swing limits, each driven to its end.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

/// Keeps its body turning about a world axis every physics step, pushing it against its joint's limit.
class Spinner : public Behaviour {
public:
    Vector3 worldAxis{1, 0, 0};
    float speed = 1.0f;  // radians per second

protected:
    void OnPhysicsStep() override { GetComponent<Rigidbody>()->SetAngularVelocity(worldAxis * speed); }
};

/// The signed angle in degrees that `q` turns about the unit axis `axis`, for a turn about that axis alone.
float AngleAbout(Quaternion q, Vector3 axis) {
    float along = q.x * axis.x + q.y * axis.y + q.z * axis.z;
    return 2.0f * std::atan2(along, q.w) * Mathf::kRad2Deg;
}

TEST_F(PhysicsTest, JointWithoutConnectedBodyPinsItsBodyAtItsRestPlace) {
    SceneObject& lamp = MakeBox("lamp", {0, 5, 0}, {0.2f, 1, 0.2f});
    lamp.AddComponent<Rigidbody>();
    CharacterJoint& joint = lamp.AddComponent<CharacterJoint>();
    joint.anchor = {0, 0.5f, 0};  // hangs from its top end
    StepPhysics(100);
    EXPECT_LT(Vector3::Distance(lamp.transform().position(), {0, 5, 0}), 0.02f);
    EXPECT_LT(Vector3::Distance(lamp.transform().TransformPoint(joint.anchor), {0, 5.5f, 0}), 0.02f);
}

TEST_F(PhysicsTest, AJointBetweenKinematicBodiesWaitsOutsideTheSimulationWithItsRestPose) {
    // An animated limb: both bodies kinematic, as a ragdoll's parts are until the ragdoll takes over.
    SceneObject& parent = MakeBox("parent", {0, 5, 0}, {0.3f, 0.3f, 0.3f});
    parent.AddComponent<Rigidbody>().isKinematic = true;
    SceneObject& limb = MakeBox("limb", {0, 4.5f, 0}, {0.2f, 0.6f, 0.2f});
    Rigidbody& body = limb.AddComponent<Rigidbody>();
    body.isKinematic = true;
    CharacterJoint& joint = limb.AddComponent<CharacterJoint>();
    joint.anchor = {0, 0.3f, 0};
    joint.connectedBody = parent.GetComponent<Rigidbody>();
    StepPhysics(2);
    EXPECT_EQ(physics().simulatedJointCount(), 0) << "nothing to hold between two kinematic bodies";

    // The animation swings the limb aside; then the limb is let go and hangs from its joint again.
    limb.transform().SetPositionAndRotation({0.2f, 4.6f, 0}, Quaternion::Euler(0, 0, 30));
    StepPhysics(2);
    body.isKinematic = false;
    StepPhysics(150);
    EXPECT_EQ(physics().simulatedJointCount(), 1);
    EXPECT_LT(Vector3::Distance(limb.transform().TransformPoint(joint.anchor), {0, 4.8f, 0}), 0.03f)
        << "held at the joint point it was made with";
    body.isKinematic = true;
    StepPhysics(1);
    EXPECT_EQ(physics().simulatedJointCount(), 0);
}

struct LimitCase {
    const char* name;
    Vector3 localAxis;  // driven axis in the joint object's own axes
    float sign;
    float expected;  // degrees the body ends turned about that axis
    bool connected;  // to a kinematic body rather than to the world
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class JointLimitTest : public PhysicsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(JointLimitTest, DrivenJointStopsAtItsLimit) {
    const LimitCase& c = GetParam();
    physics().SetGravity({0, 0, 0});
    const Quaternion rest = Quaternion::Euler(0, 30, 0);  // limits count from the rest pose, in own axes
    SceneObject* parent = nullptr;
    if (c.connected) {
        parent = &MakeBox("parent", {0, 2, 0}, {0.3f, 0.3f, 0.3f});
        parent->transform().SetRotation(rest);
        parent->AddComponent<Rigidbody>().isKinematic = true;
    }
    SceneObject& limb = MakeBox("limb", {0, 1.5f, 0}, {0.2f, 0.6f, 0.2f});
    limb.transform().SetRotation(rest);
    limb.AddComponent<Rigidbody>();
    CharacterJoint& joint = limb.AddComponent<CharacterJoint>();
    joint.anchor = {0, 0.3f, 0};
    joint.axis = {0, 1, 0};       // twist along the limb
    joint.swingAxis = {1, 0, 0};  // first swing about x, second about cross(y, x) = -z
    joint.lowTwistLimit = -20.0f;
    joint.highTwistLimit = 70.0f;
    joint.swing1Limit = 40.0f;
    joint.swing2Limit = 15.0f;
    if (parent) {
        joint.connectedBody = parent->GetComponent<Rigidbody>();
    }
    Spinner& spinner = limb.AddComponent<Spinner>();
    spinner.worldAxis = rest * c.localAxis * c.sign;
    StepPhysics(100);
    const Quaternion turned = Quaternion::Inverse(rest) * limb.transform().rotation();
    EXPECT_NEAR(AngleAbout(turned, c.localAxis), c.expected, 2.0f) << c.name;
    // The joint point stays where it was.
    EXPECT_LT(Vector3::Distance(limb.transform().TransformPoint(joint.anchor), {0, 1.8f, 0}), 0.03f)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Limits, JointLimitTest,
                         ::testing::Values(LimitCase{"TwistToHighLimit", {0, 1, 0}, 1, 70, false},
                                           LimitCase{"TwistToLowLimit", {0, 1, 0}, -1, -20, false},
                                           LimitCase{"FirstSwingForward", {1, 0, 0}, 1, 40, false},
                                           LimitCase{"FirstSwingBack", {1, 0, 0}, -1, -40, false},
                                           LimitCase{"SecondSwingForward", {0, 0, -1}, 1, 15, false},
                                           LimitCase{"SecondSwingBack", {0, 0, -1}, -1, -15, false},
                                           LimitCase{"ConnectedTwistToHighLimit", {0, 1, 0}, 1, 70, true},
                                           LimitCase{"ConnectedTwistToLowLimit", {0, 1, 0}, -1, -20, true},
                                           LimitCase{"ConnectedFirstSwing", {1, 0, 0}, 1, 40, true},
                                           LimitCase{"ConnectedSecondSwing", {0, 0, -1}, -1, -15, true}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace physics_test
