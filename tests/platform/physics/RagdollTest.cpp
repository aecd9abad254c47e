/*
 * Builds a jointed figure of simulated bodies and checks that it falls without coming apart, and
 * that as a kinematic figure it follows its objects until switched over. Build hangs the parts in
 * a transform hierarchy through Add, which also joints each child to its parent's body, and then
 * records where each joint sits on the parent. EnableRagdoll frees the bodies and pushes them, and
 * WorstJointGap measures drift against those records, so Build has to run first. Two further tests
 * move a character controller against a wall and into a trigger.
 */
#include <gtest/gtest.h>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// A null parent and joint mark the pelvis, from which the chain of joints starts.
struct Part {
    SceneObject* object = nullptr;
    CharacterJoint* joint = nullptr;
    SceneObject* parent = nullptr;
    Vector3 anchorOnParent;  // the joint point in the parent part's own axes, at build time
};

class RagdollTest : public PhysicsTest {
protected:
    // A figure of 11 parts: pelvis, spine, head, two arms and two legs of two parts each.
    void Build(Vector3 at, bool animated) {
        root_ = &world().CreateObject("enemy");
        root_->transform().SetPosition(at);
        SceneObject& pelvis = Add("pelvis", nullptr, {0, 1.1f, 0}, Capsule(0.15f, 0.4f, 0, {}), 3.0f);
        SceneObject& spine =
            Add("spine", &pelvis, {0, 0.2f, 0}, Box({0.4f, 0.4f, 0.25f}, {0, 0.2f, 0}), 3.0f);
        Add("head", &spine, {0, 0.5f, 0}, Sphere(0.12f, {0, 0.1f, 0}), 1.0f);
        for (float side : {-1.0f, 1.0f}) {
            // Arm capsules lie along x (direction 0) and leg capsules along y (direction 1). Each
            // is centred half its height from the object's origin, 0.15 for 0.3 or 0.225 for 0.45,
            // which leaves the origin at the joint end.
            SceneObject& upper = Add("upperArm", &spine, {side * 0.25f, 0.35f, 0},
                                     Capsule(0.06f, 0.3f, 0, {side * 0.15f, 0, 0}), 1.0f);
            Add("lowerArm", &upper, {side * 0.3f, 0, 0}, Capsule(0.05f, 0.3f, 0, {side * 0.15f, 0, 0}), 1.0f);
            SceneObject& thigh = Add("upperLeg", &pelvis, {side * 0.12f, -0.1f, 0},
                                     Capsule(0.07f, 0.45f, 1, {0, -0.225f, 0}), 2.0f);
            Add("lowerLeg", &thigh, {0, -0.45f, 0}, Capsule(0.06f, 0.45f, 1, {0, -0.225f, 0}), 1.5f);
        }
        for (Part& p : parts_) {
            p.object->GetComponent<Collider>()->enabled = !animated;
            p.object->GetComponent<Rigidbody>()->isKinematic = animated;
            if (p.parent) {
                // Taken before any physics step, while the pose is still exact. The pelvis has no
                // joint and keeps a zero anchor.
                p.anchorOnParent =
                    p.parent->transform().InverseTransformPoint(p.object->transform().position());
            }
        }
    }

    void EnableRagdoll(float push) {
        Vector3 d = root_->transform().forward() * -1.0f + root_->transform().up() * 0.4f;
        // All bodies turn dynamic before the second loop pushes any of them. Velocities are
        // cleared first, so that the push alone decides how each part sets off.
        for (Part& p : parts_) {
            p.object->GetComponent<Collider>()->enabled = true;
            Rigidbody& rb = *p.object->GetComponent<Rigidbody>();
            rb.SetVelocity({0, 0, 0});
            rb.isKinematic = false;
        }
        for (Part& p : parts_) {
            p.object->GetComponent<Rigidbody>()->AddForce(d * push, ForceMode::VelocityChange);
        }
    }

    /// Largest distance between a joint's point on its own part and on its parent part.
    float WorstJointGap() const {
        float worst = 0.0f;
        for (const Part& p : parts_) {
            if (p.parent) {
                // A part's origin is its joint point, since Add places the origin there and
                // offsets only the collider's centre.
                Vector3 own = p.object->transform().position();
                Vector3 onParent = p.parent->transform().TransformPoint(p.anchorOnParent);
                worst = std::max(worst, Vector3::Distance(own, onParent));
            }
        }
        return worst;
    }

    // Describes a collider for Add. The three factories below fill in what their kind uses and
    // leave the other numbers at zero or their default.
    struct Shape {
        int kind;  // 0 box, 1 sphere, 2 capsule
        Vector3 size;
        float radius = 0, height = 0;
        int direction = 1;
        Vector3 center;
    };
    static Shape Box(Vector3 size, Vector3 center) { return {0, size, 0, 0, 1, center}; }
    static Shape Sphere(float r, Vector3 center) { return {1, {}, r, 0, 1, center}; }
    static Shape Capsule(float r, float h, int dir, Vector3 center) { return {2, {}, r, h, dir, center}; }

    // Parents must be added before their children, because the joint needs the parent's Rigidbody.
    // A null parent hangs the part under root_ without a joint. The returned reference is to the
    // world's object, not to an element of parts_, so it stays usable while that vector grows.
    SceneObject& Add(const char* name, SceneObject* parent, Vector3 local, Shape shape, float mass) {
        SceneObject& o = world().CreateObject(name, parent ? &parent->transform() : &root_->transform());
        o.transform().SetLocalPosition(local);
        switch (shape.kind) {
            case 0: {
                auto& c = o.AddComponent<BoxCollider>();
                c.size = shape.size;
                c.center = shape.center;
                break;
            }
            case 1: {
                auto& c = o.AddComponent<SphereCollider>();
                c.radius = shape.radius;
                c.center = shape.center;
                break;
            }
            default: {
                auto& c = o.AddComponent<CapsuleCollider>();
                c.radius = shape.radius;
                c.height = shape.height;
                c.direction = shape.direction;
                c.center = shape.center;
                break;
            }
        }
        o.AddComponent<Rigidbody>().mass = mass;
        // The anchor stays zero here; Build fills it in once the figure is complete.
        Part part{&o, nullptr, parent, {}};
        if (parent) {
            part.joint = &o.AddComponent<CharacterJoint>();
            part.joint->connectedBody = parent->GetComponent<Rigidbody>();
        }
        parts_.push_back(part);
        return o;
    }

    SceneObject* root_ = nullptr;
    std::vector<Part> parts_;
};

TEST_F(RagdollTest, RagdollOfCapsulesAndJointsFallsAndStaysJoined) {
    MakeBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    Build({0, 0.5f, 0}, false);
    // Later lines index parts_ by creation order: 0 is the pelvis, 2 the head.
    ASSERT_EQ(parts_.size(), 11u);
    Vector3 start = parts_[0].object->transform().position();
    EnableRagdoll(3.0f);
    float worstGap = 0.0f;
    for (int i = 0; i < 150; ++i) {
        StepPhysics();
        // Sampled after every step, so a joint that stretches briefly and recovers still fails the
        // test.
        worstGap = std::max(worstGap, WorstJointGap());
    }
    Vector3 pelvis = parts_[0].object->transform().position();
    // The pelvis starts at 0.5 + 1.1 = 1.6, so it has to end below 0.8.
    EXPECT_LT(pelvis.y, start.y - 0.8f);  // it collapsed
    EXPECT_GT(pelvis.y, 0.0f);            // onto the ground, not through it
    EXPECT_LT(worstGap, 0.05f);
    for (const Part& p : parts_) {
        EXPECT_LT(Vector3::Distance(p.object->transform().position(), pelvis), 1.5f) << p.object->name();
        EXPECT_GT(p.object->transform().position().y, -0.05f) << p.object->name();
    }
}

TEST_F(RagdollTest, AnimatedPartsFollowTheirObjectsUntilSwitchedToRagdoll) {
    MakeBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    Build({0, 0, 0}, true);
    StepPhysics(20);
    Vector3 head = parts_[2].object->transform().position();
    EXPECT_NEAR(head.y, 1.1f + 0.2f + 0.5f, 1e-4f);               // kinematic: gravity does nothing
    // The ray ends at y = 0.5, short of the ground's top at 0, so only the figure itself could be
    // hit.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.5f));  // colliders off: rays pass
    root_->transform().SetPosition({0, 0, 2});
    // The step shows that the kinematic bodies take up the new place instead of putting the
    // objects back at the old one.
    StepPhysics();
    EXPECT_NEAR(parts_[2].object->transform().position().z, 2.0f, 1e-4f);

    // The kill: every part gets the same push at once, whatever its mass.
    EnableRagdoll(10.0f);
    // Backwards plus 0.4 up, times 10, gives {0, 4, -10}. It is read before any step, so gravity
    // and joints have not changed it yet.
    for (const Part& p : parts_) {
        Vector3 v = p.object->GetComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(Vector3::Distance(v, {0, 4, -10}), 0.0f, 1e-4f) << p.object->name();
    }
    StepPhysics();
    for (const Part& p : parts_) {
        EXPECT_LT(p.object->transform().position().z, 1.9f) << p.object->name();
    }
    StepPhysics(100);
    EXPECT_LT(WorstJointGap(), 0.05f);
    EXPECT_LT(parts_[2].object->transform().position().y, 1.0f);
}

TEST_F(PhysicsTest, CharacterMoverStopsAtWallsAndSlidesAlongThem) {
    MakeBox("wall", {0, 1, 3}, {10, 2, 0.2f});
    SceneObject& walker = world().CreateObject("walker");
    walker.transform().SetPosition({0, 1, 0});
    auto& mover = walker.AddComponent<CharacterController>();
    mover.radius = 0.4f;
    mover.height = 1.8f;
    EXPECT_EQ(mover.kind(), ColliderKind::CharacterMover);
    // False means that nothing was in the way. The move takes effect at once, without a physics
    // step.
    EXPECT_FALSE(mover.Move({0, 0, 1}));
    EXPECT_NEAR(walker.transform().position().z, 1.0f, 1e-4f);
    // Unhindered, this would end at z = 5, beyond the wall; the true result reports the contact.
    EXPECT_TRUE(mover.Move({2, 0, 4}));
    Vector3 p = walker.transform().position();
    EXPECT_NEAR(p.z, 3.0f - 0.1f - 0.4f - mover.skinWidth, 0.02f);  // stopped at the wall's face
    EXPECT_NEAR(p.x, 2.0f, 0.05f);                                  // but kept its sideways motion
}

TEST_F(PhysicsTest, CharacterMoverCountsAsABodyForTriggers) {
    SceneObject& trigger = MakeBox("finish", {0, 1, 3}, {4, 2, 1});
    trigger.GetComponent<Collider>()->isTrigger = true;
    auto& log = trigger.AddComponent<ContactRecorder>();
    SceneObject& walker = world().CreateObject("walker");
    walker.transform().SetPosition({0, 1, 0});
    auto& mover = walker.AddComponent<CharacterController>();
    // This step runs with the walker still at z = 0, outside the trigger's span of 2.5 to 3.5, so
    // the enter counted below comes from the move.
    StepPhysics();
    mover.Move({0, 0, 3});  // triggers do not block
    EXPECT_NEAR(walker.transform().position().z, 3.0f, 1e-4f);
    StepPhysics();
    EXPECT_EQ(log.Count("enter"), 1);
}

}  // namespace
}  // namespace physics_test
