// Colliders and bodies that are switched off wait outside the Bullet world without being brought up to
// date. Switched on again, they must come back where they were moved meanwhile and touch again.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Which side of a bullet striking a wall is switched off, and how.
enum class Switch {
    WallCollider,  // the wall's collider component
    WallObject,    // the wall's own active flag
    WallParent,    // the active flag of the object the wall hangs under
    BulletObject,  // the bullet's own active flag (its body and collider leave together)
    BulletParent,  // the bullet's parent's active flag
};

struct SwitchCase {
    const char* name;
    Switch what;
    bool trigger;  // the wall is a trigger the bullet flies through
};

class SwitchTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, ComesBackWhereItWasMovedAndTouchesAgain) {
    const SwitchCase& c = GetParam();
    constexpr float kSpeed = 5.0f;
    SceneObject& wallHolder = world().CreateObject("wallHolder");
    SceneObject& wall = MakeBox("wall", {0, 0, 2}, {4, 4, 0.2f}, &wallHolder.transform());
    wall.GetComponent<Collider>()->isTrigger = c.trigger;
    auto& wallLog = wall.AddComponent<ContactRecorder>();
    SceneObject& bulletHolder = world().CreateObject("bulletHolder");
    SceneObject& bullet = MakeBullet("bullet", {0, 0, 0}, kSpeed);
    bullet.transform().SetParent(&bulletHolder.transform());
    auto& bulletLog = bullet.AddComponent<ContactRecorder>();
    const char* touch = c.trigger ? "enter" : "begin";
    StepPhysics(30);  // a first touch after about 19 steps
    ASSERT_EQ(bulletLog.Count(touch), 1);

    auto setOn = [&](bool on) {
        switch (c.what) {
            case Switch::WallCollider:
                wall.GetComponent<Collider>()->enabled = on;
                break;
            case Switch::WallObject:
                wall.SetActive(on);
                break;
            case Switch::WallParent:
                wallHolder.SetActive(on);
                break;
            case Switch::BulletObject:
                bullet.SetActive(on);
                break;
            case Switch::BulletParent:
                bulletHolder.SetActive(on);
                break;
        }
    };
    const bool wallOff =
        c.what == Switch::WallCollider || c.what == Switch::WallObject || c.what == Switch::WallParent;
    setOn(false);
    StepPhysics(10);
    const int wallTouches = wallLog.Count(touch);
    // Moved while off: the one switched off is put 1.5 units from the other, in the bullet's way.
    if (wallOff) {
        wall.transform().SetPosition({0, 0, bullet.transform().position().z + 1.5f});
    } else {
        bullet.transform().SetPosition({0, 0, wall.transform().position().z - 1.5f});
    }
    StepPhysics(3);
    EXPECT_EQ(bulletLog.Count(touch), 1) << "no touch while switched off";
    setOn(true);
    const uint64_t onAt = world().physicsStepCount();
    StepPhysics(30);

    ASSERT_EQ(bulletLog.Count(touch), 2);
    EXPECT_EQ(wallLog.Count(touch), wallTouches + 1);
    // 1.3 units between the surfaces at 5 units a second: 13 steps from where each was put.
    uint64_t touchedAt = 0;
    for (const auto& e : bulletLog.log) {
        if (e.kind == touch) {
            touchedAt = e.step;
        }
    }
    EXPECT_NEAR(static_cast<double>(touchedAt - onAt), 13.0, 2.0);
    if (!c.trigger) {
        EXPECT_LT(bullet.transform().position().z, wall.transform().position().z - 0.15f) << "stopped by it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(SwitchCase{"WallCollider", Switch::WallCollider, false},
                      SwitchCase{"WallObject", Switch::WallObject, false},
                      SwitchCase{"WallParent", Switch::WallParent, false},
                      SwitchCase{"BulletObject", Switch::BulletObject, false},
                      SwitchCase{"BulletParent", Switch::BulletParent, false},
                      SwitchCase{"TriggerCollider", Switch::WallCollider, true},
                      SwitchCase{"TriggerParent", Switch::WallParent, true},
                      SwitchCase{"BulletThroughTriggerParent", Switch::BulletParent, true}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// A kinematic body whose object is switched off while it stands in a trigger, walked out and back in
// meanwhile, is seen entering again once on.
TEST_F(PhysicsTest, AKinematicBodySwitchedOffInATriggerEntersItAgainWhenOn) {
    SceneObject& zone = MakeBox("zone", {0, 1, 0}, {2, 2, 2});
    zone.GetComponent<Collider>()->isTrigger = true;
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    SceneObject& enemy = MakeBox("enemy", {0, 1, 0}, {0.5f, 2, 0.5f});
    enemy.AddComponent<Rigidbody>().isKinematic = true;
    StepPhysics(2);
    ASSERT_EQ(zoneLog.Count("enter"), 1);

    enemy.SetActive(false);
    StepPhysics(2);
    enemy.transform().SetPosition({10, 1, 0});
    StepPhysics(2);
    enemy.transform().SetPosition({0.5f, 1, 0});
    enemy.SetActive(true);
    StepPhysics(2);
    EXPECT_EQ(zoneLog.Count("enter"), 2);
    EXPECT_EQ(physics().simulatedBodyCount(), 1);

    enemy.SetActive(false);  // out of reach this time: it comes back outside and enters nothing
    StepPhysics(1);
    enemy.transform().SetPosition({10, 1, 0});
    enemy.SetActive(true);
    StepPhysics(2);
    EXPECT_EQ(zoneLog.Count("enter"), 2);
}

}  // namespace
}  // namespace physics_test
