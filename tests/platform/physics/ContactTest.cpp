#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BulletAgainstStaticColliderGetsOneBeginThenAStayEveryStep) {
    SceneObject& wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, 5.0f);
    auto& log = bullet.AddComponent<ContactRecorder>();
    StepPhysics(40);  // the contact starts after about 0.38 s (19 steps)

    ASSERT_EQ(log.Count("begin"), 1);
    EXPECT_EQ(log.Count("end"), 0);
    const auto& begin = log.log.front();
    EXPECT_EQ(begin.kind, "begin");
    EXPECT_EQ(begin.other, "wall");
    EXPECT_GE(begin.contacts, 1u);
    EXPECT_LT(begin.normal.z, -0.9f);  // from the wall towards the bullet
    // Then one stay per step, the begin step included, with no gap.
    uint64_t step = begin.step;
    int stays = 0;
    for (const auto& e : log.log) {
        if (e.kind == "stay") {
            EXPECT_EQ(e.step, step++);
            ++stays;
        }
    }
    EXPECT_EQ(stays, static_cast<int>(world().physicsStepCount() - begin.step + 1));
    EXPECT_EQ(wallLog.Count("begin"), 1);
    EXPECT_GT(wallLog.log.front().normal.z, 0.9f);  // the wall sees it from its own side
    EXPECT_LT(bullet.transform().position().z, 1.9f);
}

TEST_F(PhysicsTest, ContactEndsWhenTheBodiesPart) {
    MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, 5.0f);
    auto& log = bullet.AddComponent<ContactRecorder>();
    StepPhysics(30);
    ASSERT_EQ(log.Count("begin"), 1);
    bullet.GetComponent<Flyer>()->speed = -5.0f;
    StepPhysics(10);
    EXPECT_EQ(log.Count("end"), 1);
    EXPECT_EQ(log.log.back().kind, "end");
}

TEST_F(PhysicsTest, AContactsRelativeVelocityIsTheApproachBeforeTheStepStoppedIt) {
    SceneObject& floor = MakeBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    SceneObject& ball = MakeSphere("ball", {0, 3.0f, 0}, 0.5f);  // falls 2.5 units: about 7 a second
    ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    StepPhysics(60);
    ASSERT_GE(ballLog.Count("begin"), 1);
    const float landing = std::sqrt(2.0f * 9.81f * 2.5f);
    const Vector3 begin = ballLog.log.front().relativeVelocity;  // this side's velocity less the other's
    EXPECT_NEAR(begin.y, -landing, 0.5f);
    EXPECT_NEAR(begin.x, 0.0f, 0.01f);
    EXPECT_NEAR(floorLog.log.front().relativeVelocity.y, landing, 0.5f);  // seen from the floor
    EXPECT_LT(ballLog.log.back().relativeVelocity.Length(), 0.5f);        // resting on it by now

    // Two bodies: the speed at which they close, from either side.
    SceneObject& left = MakeSphere("left", {20, 0, 0}, 0.5f);
    SceneObject& right = MakeSphere("right", {20, 0, 2}, 0.5f);
    for (SceneObject* o : {&left, &right}) {
        o->AddComponent<Rigidbody>().useGravity = false;
    }
    auto& leftLog = left.AddComponent<ContactRecorder>();
    auto& rightLog = right.AddComponent<ContactRecorder>();
    StepPhysics(1);
    left.GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    right.GetComponent<Rigidbody>()->SetVelocity({0, 0, -3});
    StepPhysics(30);
    ASSERT_GE(leftLog.Count("begin"), 1);
    ASSERT_GE(rightLog.Count("begin"), 1);
    EXPECT_NEAR(leftLog.log.front().relativeVelocity.z, 6.0f, 0.1f);
    EXPECT_NEAR(rightLog.log.front().relativeVelocity.z, -6.0f, 0.1f);
}

struct TunnelCase {
    float speed;
    float radius;
    float wallThickness;
};

class TunnelTest : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(TunnelTest, FastSmallBodyStopsAtAThinWall) {
    const TunnelCase& c = GetParam();
    MakeBox("wall", {0, 0, 3}, {4, 4, c.wallThickness});
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, c.speed, c.radius);
    auto& log = bullet.AddComponent<ContactRecorder>();
    StepPhysics(50);
    EXPECT_EQ(log.Count("begin"), 1);
    EXPECT_LT(bullet.transform().position().z, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TunnelTest,
                         ::testing::Values(TunnelCase{20.0f, 0.1f, 0.05f}, TunnelCase{20.0f, 0.15f, 0.02f},
                                           TunnelCase{12.0f, 0.1f, 0.01f}));

/// Moves its object by `step` every frame, as a navigation agent walks an enemy.
class Walker : public Behaviour {
public:
    Vector3 step{0, 0, 0.05f};

protected:
    void OnFrame() override { transform().SetPosition(transform().position() + step); }
};

TEST_F(PhysicsTest, EnemyWalkingIntoATriggerBoxEntersOnceAndExits) {
    SceneObject& trigger = MakeBox("failTrigger", {0, 1, 3}, {6, 2, 1});
    trigger.GetComponent<Collider>()->isTrigger = true;
    auto& triggerLog = trigger.AddComponent<ContactRecorder>();
    SceneObject& enemy = MakeBox("enemy", {0, 1, 0}, {0.6f, 2, 0.6f});
    enemy.SetTag("Enemy");
    enemy.AddComponent<Rigidbody>().isKinematic = true;
    enemy.AddComponent<Walker>();
    auto& enemyLog = enemy.AddComponent<ContactRecorder>();

    StepFrames(120);  // 6 units: in at about z 2.2, out at about 3.8
    ASSERT_EQ(triggerLog.Count("enter"), 1);
    EXPECT_EQ(triggerLog.Count("exit"), 1);
    EXPECT_EQ(triggerLog.log[0].other, "enemy");
    EXPECT_EQ(enemyLog.Count("enter"), 1);
    EXPECT_EQ(enemyLog.log[0].other, "failTrigger");
    EXPECT_EQ(triggerLog.Count("begin") + triggerLog.Count("stay"), 0);  // triggers do not collide
}

struct SidesCase {
    const char* name;
    bool bodyA;
    bool kinematicA;
    bool triggerB;
    bool expectContact;
};

class ContactSidesTest : public PhysicsTest, public ::testing::WithParamInterface<SidesCase> {};

TEST_P(ContactSidesTest, ContactsNeedABodyOnOneSide) {
    const SidesCase& c = GetParam();
    SceneObject& a = MakeBox("a", {0, 0, 0}, {1, 1, 1});
    if (c.bodyA) {
        Rigidbody& rb = a.AddComponent<Rigidbody>();
        rb.isKinematic = c.kinematicA;
        rb.useGravity = false;
    }
    SceneObject& b = MakeBox("b", {0.5f, 0, 0}, {1, 1, 1});
    b.GetComponent<Collider>()->isTrigger = c.triggerB;
    auto& log = b.AddComponent<ContactRecorder>();
    StepPhysics(3);
    EXPECT_EQ(log.Count(c.triggerB ? "enter" : "begin"), c.expectContact ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sides, ContactSidesTest,
                         ::testing::Values(SidesCase{"static-static", false, false, false, false},
                                           SidesCase{"static-static trigger", false, false, true, false},
                                           SidesCase{"kinematic-static", true, true, false, true},
                                           SidesCase{"kinematic-trigger", true, true, true, true},
                                           SidesCase{"simulated-static", true, false, false, true},
                                           SidesCase{"simulated-trigger", true, false, true, true}));

TEST_F(PhysicsTest, LayerMatrixKeepsIgnoredLayersApart) {
    physics().SetLayerCollision(8, 10, false);
    SceneObject& wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});
    wall.SetLayer(10);
    SceneObject& other = MakeBox("otherWall", {3, 0, 2}, {1, 4, 0.2f});
    other.SetLayer(11);
    SceneObject& through = MakeBullet("through", {0, 0, 0}, 10.0f);
    through.SetLayer(8);
    SceneObject& stopped = MakeBullet("stopped", {3, 0, 0}, 10.0f);
    stopped.SetLayer(8);
    auto& log = through.AddComponent<ContactRecorder>();
    StepPhysics(30);
    EXPECT_EQ(log.log.size(), 0u);
    EXPECT_GT(through.transform().position().z, 5.0f);
    EXPECT_LT(stopped.transform().position().z, 2.0f);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 10));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 11));
}

TEST_F(PhysicsTest, IgnoringLayersThatTouchNowSeparatesThem) {
    SceneObject& ground = MakeBox("ground", {0, -0.5f, 0}, {10, 1, 10});
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    SceneObject& crate = MakeBox("crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.SetLayer(8);
    crate.AddComponent<Rigidbody>();
    StepPhysics(30);
    ASSERT_EQ(groundLog.Count("begin"), 1);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);  // resting on the ground

    physics().SetLayerCollision(8, 0, false);
    StepPhysics(20);
    EXPECT_LT(crate.transform().position().y, 0.0f);  // falls through
    EXPECT_EQ(groundLog.Count("end"), 1);
    EXPECT_EQ(groundLog.log.back().kind, "end");
}

TEST_F(PhysicsTest, LettingOverlappingLayersCollideNowBeginsTheirContact) {
    physics().SetLayerCollision(8, 0, false);
    SceneObject& wall = MakeBox("wall", {0, 0, 0}, {1, 1, 1});
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    SceneObject& door = MakeBox("door", {0.5f, 0, 0}, {1, 1, 1});
    door.SetLayer(8);
    door.AddComponent<Rigidbody>().isKinematic = true;
    StepPhysics(5);
    ASSERT_EQ(wallLog.log.size(), 0u);

    physics().SetLayerCollision(8, 0, true);
    StepPhysics(2);
    EXPECT_EQ(wallLog.Count("begin"), 1);
    EXPECT_EQ(wallLog.Count("stay"), 2);
}

struct OwnLayerCase {
    const char* name;
    int bodyLayer;      // layer of the body's object
    int colliderLayer;  // layer of the collider's object (the body's object itself when equal)
    bool stopped;       // by the wall on layer 10, which layer 8 ignores
};

void PrintTo(const OwnLayerCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnLayerTest : public PhysicsTest, public ::testing::WithParamInterface<OwnLayerCase> {};

TEST_P(OwnLayerTest, ContactsAndQueriesFollowTheCollidersOwnLayer) {
    const OwnLayerCase& c = GetParam();
    physics().SetLayerCollision(8, 10, false);
    SceneObject& wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});
    wall.SetLayer(10);
    SceneObject& bullet = world().CreateObject("bullet");
    bullet.SetLayer(c.bodyLayer);
    Rigidbody& rb = bullet.AddComponent<Rigidbody>();
    rb.useGravity = false;
    bullet.AddComponent<Flyer>().speed = 10.0f;
    SceneObject* holder = &bullet;
    if (c.colliderLayer != c.bodyLayer) {
        holder = &world().CreateObject("ball", &bullet.transform());
        holder->SetLayer(c.colliderLayer);
    }
    holder->AddComponent<SphereCollider>().radius = 0.1f;
    StepPhysics(30);
    EXPECT_EQ(bullet.transform().position().z < 2.0f, c.stopped) << c.name;
    // A ray sees the collider on its own layer only.
    Vector3 at = bullet.transform().position();
    EXPECT_TRUE(Physics::Raycast(at + Vector3{0, 2, 0}, {0, -1, 0}, 3.0f, 1u << c.colliderLayer)) << c.name;
    if (c.colliderLayer != c.bodyLayer) {
        EXPECT_FALSE(Physics::Raycast(at + Vector3{0, 2, 0}, {0, -1, 0}, 3.0f, 1u << c.bodyLayer)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, OwnLayerTest,
                         ::testing::Values(OwnLayerCase{"ColliderOnIgnoredLayerUnderBodyOnOther", 0, 8,
                                                        false},
                                           OwnLayerCase{"ColliderOnOtherLayerUnderBodyOnIgnored", 8, 0, true},
                                           OwnLayerCase{"ColliderOnTheBodyObjectOnIgnored", 8, 8, false},
                                           OwnLayerCase{"ColliderOnTheBodyObjectOnOther", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, OnlyTheColliderOfABodyOnACollidingLayerTouches) {
    physics().SetLayerCollision(8, 10, false);
    SceneObject& wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});
    wall.SetLayer(10);
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    SceneObject& raft = world().CreateObject("raft");
    Rigidbody& rb = raft.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.constraints = RigidbodyConstraints::FreezeRotation;
    raft.AddComponent<Flyer>().speed = 5.0f;
    SceneObject& ghost = MakeBox("ghost", {-0.5f, 0, 0.5f}, {0.4f, 0.4f, 0.4f}, &raft.transform());
    ghost.SetLayer(8);
    SceneObject& hull = MakeBox("hull", {0.5f, 0, 0}, {0.4f, 0.4f, 0.4f}, &raft.transform());
    (void)hull;
    StepPhysics(40);
    EXPECT_LT(raft.transform().position().z, 2.0f);  // the hull stops it
    ASSERT_GE(wallLog.Count("begin"), 1);
    for (const auto& e : wallLog.log) {
        EXPECT_EQ(e.other, "hull") << e.kind;  // the ghost, ahead of the hull, on an ignored layer, never
    }
}

/// On its first strike moves its object to layer 9, as a bullet does when it meets the shield.
class Deflect : public Behaviour {
protected:
    void OnCollisionBegin(const Collision&) override { sceneObject().SetLayer(9); }
};

TEST_F(PhysicsTest, MovingABulletToAnIgnoredLayerLetsItPassOn) {
    physics().SetLayerCollision(9, 0, false);
    MakeBox("shield", {0, 0, 1}, {2, 2, 0.1f});
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, 10.0f);
    bullet.AddComponent<Deflect>();
    auto& log = bullet.AddComponent<ContactRecorder>();
    StepPhysics(30);
    EXPECT_EQ(bullet.layer(), 9);
    EXPECT_EQ(log.Count("begin"), 1);
    EXPECT_GT(bullet.transform().position().z, 3.0f);
}

TEST_F(PhysicsTest, SettingsAssetSetsGravityAndMatrix) {
    PhysicsSettings settings;
    settings.gravity = {0, -1, 0};
    settings.SetLayerCollision(9, 9, false);
    EXPECT_FALSE(settings.LayersCollide(9, 9));
    EXPECT_TRUE(settings.LayersCollide(9, 8));
    physics().ApplySettings(settings);
    EXPECT_FALSE(physics().LayersCollide(9, 9));
    EXPECT_TRUE(physics().LayersCollide(0, 31));
    SceneObject& ball = MakeSphere("ball", {0, 10, 0}, 0.5f);
    ball.AddComponent<Rigidbody>();
    StepPhysics(50);
    EXPECT_NEAR(ball.transform().position().y, 9.5f, 0.05f);
}

/// Disables (or destroys) the other side's collider on the first begin and looks for it with a ray.
class Breaker : public Behaviour {
public:
    bool destroy = false;
    bool rayStillHits = true;

protected:
    void OnCollisionBegin(const Collision& c) override {
        if (destroy) {
            Destroy(*c.sceneObject);
        } else {
            c.collider->enabled = false;
        }
        rayStillHits =
            Physics::Raycast({0, 0, -2}, {0, 0, 1}, 3.75f);  // ends inside the bullet, short of the wall
    }
};

class BreakInCallbackTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BreakInCallbackTest, DisablingOrDestroyingInsideACallbackTakesEffectAtOnce) {
    SceneObject& wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});  // created first: delivered first
    auto& breaker = wall.AddComponent<Breaker>();
    breaker.destroy = GetParam();
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, 5.0f);
    auto& bulletLog = bullet.AddComponent<ContactRecorder>();
    Ref<SceneObject> bulletRef(bullet);
    StepPhysics(40);
    EXPECT_FALSE(breaker.rayStillHits);
    // The breaker ran first; the wall's next behaviour still hears of the strike, and nothing after it.
    ASSERT_EQ(wallLog.log.size(), 1u);
    EXPECT_EQ(wallLog.log[0].kind, "begin");
    if (GetParam()) {
        EXPECT_FALSE(bulletRef);
    } else {
        EXPECT_EQ(bulletLog.log.size(), 0u);
        EXPECT_GT(bullet.transform().position().z, 3.0f);  // it flew on through
    }
}

INSTANTIATE_TEST_SUITE_P(DisableOrDestroy, BreakInCallbackTest, ::testing::Bool());

/// On the first begin removes the other side's object at once and makes a new body in its place, which
/// may take over the table slots the removed one had.
class Replacer : public Behaviour {
public:
    Ref<SceneObject> newcomer;

protected:
    void OnCollisionBegin(const Collision& c) override {
        if (newcomer) {
            return;
        }
        world().DestroyImmediate(*c.sceneObject);
        SceneObject& o = world().CreateObject("newcomer");
        o.transform().SetPosition({20, 0, 0});
        o.AddComponent<SphereCollider>().radius = 0.1f;
        o.AddComponent<Rigidbody>().useGravity = false;
        o.AddComponent<ContactRecorder>();
        newcomer = Ref<SceneObject>(o);
    }
};

/// Switches off the collider of the object named `struck` when it begins to touch.
class Switcher : public Behaviour {
public:
    std::string struck;

protected:
    void OnCollisionBegin(const Collision& c) override {
        if (c.sceneObject->name() == struck) {
            c.collider->enabled = false;
        }
    }
};

TEST_F(PhysicsTest, SwitchingOffWhatItStruckEndsOnlyThatContact) {
    // A box resting on the floor switches off the bullet that strikes it; in the same step another bullet
    // strikes a wall elsewhere.
    MakeBox("floor", {0, -0.5f, 0}, {30, 1, 10});
    SceneObject& box = MakeBox("box", {0, 0.5f, 2}, {1, 1, 1});
    box.AddComponent<Rigidbody>();
    box.AddComponent<Switcher>().struck = "bullet";
    auto& boxLog = box.AddComponent<ContactRecorder>();  // after the switcher
    SceneObject& bullet = MakeBullet("bullet", {0, 0.5f, 0}, 5.0f);
    auto& bulletLog = bullet.AddComponent<ContactRecorder>();
    SceneObject& wall = MakeBox("wall", {10, 0.5f, 1.6f}, {4, 4, 0.2f});  // its face as far as the box's
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    SceneObject& other = MakeBullet("other bullet", {10, 0.5f, 0}, 5.0f);
    auto& otherLog = other.AddComponent<ContactRecorder>();
    StepPhysics(40);

    EXPECT_TRUE(bulletLog.log.empty());  // switched off before its own turn: nothing more for it
    std::vector<std::string> strikes;
    uint64_t strikeStep = 0;
    uint64_t lastFloorStay = 0;
    for (const auto& e : boxLog.log) {
        if (e.other == "bullet") {
            strikes.push_back(e.kind);
            strikeStep = e.step;
        } else if (e.kind == "stay") {
            EXPECT_TRUE(lastFloorStay == 0 || e.step == lastFloorStay + 1) << "a step without the floor";
            lastFloorStay = e.step;
        }
    }
    // The box's behaviour after the switcher still hears of the strike, once; the pair ends there.
    EXPECT_EQ(strikes, std::vector<std::string>{"begin"});
    EXPECT_EQ(lastFloorStay, world().physicsStepCount());
    // The other pair, struck in the same step, is delivered on both sides.
    ASSERT_EQ(wallLog.Count("begin"), 1);
    ASSERT_EQ(otherLog.Count("begin"), 1);
    EXPECT_EQ(otherLog.log.front().step, strikeStep);
    EXPECT_EQ(wallLog.log.front().other, "other bullet");
    EXPECT_GT(otherLog.Count("stay"), 5);
}

TEST_F(PhysicsTest, ObjectRemovedAtOnceInsideACallbackGetsNoFurtherCallbacks) {
    SceneObject& wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f});  // created first: delivered first
    auto& replacer = wall.AddComponent<Replacer>();
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, 5.0f);
    bullet.AddComponent<ContactRecorder>();
    Ref<SceneObject> bulletRef(bullet);
    StepPhysics(40);
    ASSERT_TRUE(replacer.newcomer);
    EXPECT_FALSE(bulletRef);
    EXPECT_EQ(wallLog.log.size(), 0u);  // the pair ended with its bullet; nothing reached the later receiver
    EXPECT_EQ(replacer.newcomer->GetComponent<ContactRecorder>()->log.size(), 0u);  // far from the wall
    StepPhysics(5);
    EXPECT_EQ(wallLog.log.size(), 0u);
}

TEST_F(PhysicsTest, ContactsReachTheColliderObjectAndTheBodyObject) {
    SceneObject& root = world().CreateObject("enemy");
    Rigidbody& rb = root.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    auto& rootLog = root.AddComponent<ContactRecorder>();
    SceneObject& part = MakeBox("part", {0, 0, 2}, {1, 1, 1}, &root.transform());
    auto& partLog = part.AddComponent<ContactRecorder>();
    SceneObject& ball = MakeBullet("ball", {0, 0, 0}, 5.0f);
    StepPhysics(30);
    EXPECT_EQ(rootLog.Count("begin"), 1);
    EXPECT_EQ(partLog.Count("begin"), 1);
    EXPECT_EQ(partLog.log[0].other, "ball");
    (void)ball;
}

/// Pushes every "Box" it touches with an impulse each step of the contact.
class Pusher : public Behaviour {
public:
    int pushes = 0;

protected:
    void OnCollisionStay(const Collision& c) override {
        if (c.sceneObject->CompareTag("Box") && c.rigidbody) {
            c.rigidbody->AddForce({0, 2, 2}, ForceMode::Impulse);
            ++pushes;
        }
    }
};

TEST_F(PhysicsTest, ImpulsesEveryStepOfAContactMoveTheOtherBody) {
    SceneObject& floor = MakeBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& pusher = floor.AddComponent<Pusher>();
    SceneObject& box = MakeBox("box", {0, 0.5f, 0}, {1, 1, 1});
    box.SetTag("Box");
    box.AddComponent<Rigidbody>();
    StepPhysics(3);
    EXPECT_GE(pusher.pushes, 1);
    StepPhysics(20);
    EXPECT_GT(box.transform().position().z, 0.5f);
}

}  // namespace
}  // namespace physics_test
