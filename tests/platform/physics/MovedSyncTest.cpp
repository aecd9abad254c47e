// The sync brings into Bullet only what moved since the last one: these cases move, destroy or write a
// collider's or body's transform chain only at a distance (through an ancestor, from a callback, by the
// step itself) and check that Bullet sees exactly what the scene holds.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

/// holder -> arm -> box (a unit box 5 ahead of the arm), synced once before anything moves.
struct AncestorCase {
    const char* name;
    bool inKinematicBody;  // the holder carries a kinematic body, which the box is part of
    void (*change)(Transform& holder, Transform& arm);
    Vector3 rayOrigin;  // a ray along `rayDirection` from here hits the moved box `distance` away
    Vector3 rayDirection;
    float distance;
};

void PrintTo(const AncestorCase& c, std::ostream* os) {
    *os << c.name;
}

class AncestorMoveTest : public PhysicsTest, public ::testing::WithParamInterface<AncestorCase> {};

TEST_P(AncestorMoveTest, AColliderMovedOnlyThroughAnAncestorIsWhereTheSceneHasIt) {
    const AncestorCase& c = GetParam();
    SceneObject& holder = world().CreateObject("holder");
    if (c.inKinematicBody) {
        holder.AddComponent<Rigidbody>().isKinematic = true;
    }
    SceneObject& arm = world().CreateObject("arm", &holder.transform());
    MakeBox("box", {0, 0, 5}, {1, 1, 1}, &arm.transform());
    StepFrames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << c.name;
    ASSERT_NEAR(hit.distance, 4.5f, 1e-3f);

    c.change(holder.transform(), arm.transform());
    physics().SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.6f)) << c.name << ": still where it was";
    ASSERT_TRUE(Physics::Raycast(c.rayOrigin, c.rayDirection, hit)) << c.name;
    EXPECT_EQ(hit.sceneObject()->name(), "box");
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    // And the frames after it keep it there.
    StepFrames(2);
    ASSERT_TRUE(Physics::Raycast(c.rayOrigin, c.rayDirection, hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
}

void RaiseHolder(Transform& holder, Transform&) {
    holder.SetPosition({0, 10, 0});
}
void TurnHolder(Transform& holder, Transform&) {
    holder.SetEulerAngles({0, 90, 0});
}
void ScaleHolder(Transform& holder, Transform&) {
    holder.SetLocalScale({3, 3, 3});
}
void ShiftArm(Transform&, Transform& arm) {
    arm.SetLocalPosition({4, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AncestorMoveTest,
    ::testing::Values(
        AncestorCase{"the grandparent moved up", false, RaiseHolder, {0, 10, 0}, {0, 0, 1}, 4.5f},
        AncestorCase{"the grandparent turned", false, TurnHolder, {0, 0, 0}, {1, 0, 0}, 4.5f},
        AncestorCase{"the grandparent scaled", false, ScaleHolder, {0, 0, 0}, {0, 0, 1}, 13.5f},
        AncestorCase{"the parent moved aside", false, ShiftArm, {4, 0, 0}, {0, 0, 1}, 4.5f},
        AncestorCase{"the parent moved aside within its body", true, ShiftArm, {4, 0, 0}, {0, 0, 1}, 4.5f},
        AncestorCase{"the body itself moved up", true, RaiseHolder, {0, 10, 0}, {0, 0, 1}, 4.5f},
        AncestorCase{"the body itself turned", true, TurnHolder, {0, 0, 0}, {1, 0, 0}, 4.5f}));

/// In the chosen callback: casts a ray at the box, destroys the box's grandparent, casts again.
class Demolisher : public Behaviour {
public:
    enum class When { OnFrame, OnTriggerEnter };
    When when = When::OnFrame;
    SceneObject* target = nullptr;
    int acts = 0;
    bool hitBefore = false;
    bool hitAfter = false;
    size_t overlapsAfter = 99;

protected:
    void OnFrame() override {
        if (when == When::OnFrame && world().frameCount() == 3) {
            Act();
        }
    }
    void OnTriggerEnter(Collider&) override {
        if (when == When::OnTriggerEnter) {
            Act();
        }
    }

private:
    void Act() {
        ++acts;
        hitBefore = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
        world().Destroy(*target);
        hitAfter = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
        overlapsAfter = Physics::OverlapSphere({0, 0, 5}, 1.0f).size();
    }
};

void PrintTo(Demolisher::When w, std::ostream* os) {
    *os << (w == Demolisher::When::OnFrame ? "OnFrame" : "OnTriggerEnter");
}

class DestroyedAncestorTest : public PhysicsTest, public ::testing::WithParamInterface<Demolisher::When> {};

TEST_P(DestroyedAncestorTest, AColliderUnderAnAncestorDestroyedInACallbackIsOutOfQueriesAtOnce) {
    SceneObject& holder = world().CreateObject("holder");
    SceneObject& arm = world().CreateObject("arm", &holder.transform());
    MakeBox("box", {0, 0, 5}, {1, 1, 1}, &arm.transform());
    // A trigger off to the side that a bullet flies into: its callback is where the contact case acts.
    SceneObject& gate = MakeBox("gate", {10, 0, 1}, {1, 1, 0.2f});
    gate.GetComponent<Collider>()->isTrigger = true;
    auto& demolisher = gate.AddComponent<Demolisher>();
    demolisher.when = GetParam();
    demolisher.target = &holder;
    MakeBullet("bullet", {10, 0, 0}, 10.0f);
    ASSERT_TRUE(StepUntil(1.0, [&] { return demolisher.acts > 0; }));
    EXPECT_TRUE(demolisher.hitBefore);
    EXPECT_FALSE(demolisher.hitAfter);
    EXPECT_EQ(demolisher.overlapsAfter, 0u);
    StepFrames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
}

INSTANTIATE_TEST_SUITE_P(Callbacks, DestroyedAncestorTest,
                         ::testing::Values(Demolisher::When::OnFrame, Demolisher::When::OnTriggerEnter));

// The step's own poses are not moves by game code: a body resting on the floor falls asleep (a move by game
// code would wake it at every step), wherever it stands in the tree.
TEST_F(PhysicsTest, ABodyWrittenByTheStepIsNotTakenForTeleportedAndFallsAsleep) {
    MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& holder = world().CreateObject("holder");
    holder.transform().SetPosition({3, 0, 0});
    SceneObject& root = MakeBox("root crate", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    SceneObject& held = MakeBox("held crate", {3, 1, 0}, {0.5f, 0.5f, 0.5f}, &holder.transform());
    Rigidbody& rootBody = root.AddComponent<Rigidbody>();
    Rigidbody& heldBody = held.AddComponent<Rigidbody>();
    StepSeconds(5.0);
    EXPECT_NEAR(root.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(held.transform().position().y, 0.25f, 0.02f);
    EXPECT_TRUE(rootBody.IsSleeping());
    EXPECT_TRUE(heldBody.IsSleeping());
    // A move by game code is still one: it wakes the body where it is put.
    held.transform().SetPosition({3, 2, 0});
    StepPhysics();
    EXPECT_FALSE(heldBody.IsSleeping());
    EXPECT_GT(held.transform().position().y, 1.9f);
}

}  // namespace
}  // namespace physics_test
