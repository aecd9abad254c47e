// Bullets: straight flight and lifetime, the six tag rules, the shield's punch
// and deflection (homing on the fired-at enemy, falling back to straight flight,
// the target-less bounce), kills, mirrors, boxes, and what happens when a struck
// object lacks the parts its rule needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "combat/RagdollHandler.h"
#include "platform/content/ContentError.h"
#include "platform/navigation/NavMeshAgent.h"

using bulwark::combat::BulletScript;
using bulwark::combat::EnemyController;
using bulwark::combat::EnemyPackController;
using bulwark::combat::PlayerController;
using bulwark::combat::RagdollHandler;

using namespace engine;
using combat_test::CombatTest;
using combat_test::Json;
using combat_test::kShotHeight;

namespace {

/// Notes the game time of every collision that begins on its object.
class ContactProbe : public Behaviour {
public:
    std::vector<double> begins;

protected:
    // The probe sits on the struck object and not on the bullet, so its times are still there
    // after the bullet is destroyed.
    void OnCollisionBegin(const Collision&) override { begins.push_back(world().time()); }
};

class BulletTest : public CombatTest {
protected:
    /// A shield 3 units ahead of the origin (facing -z, so its front normal is (0, 0, -1)).
    void LoadShieldAhead(float visualScale = 1.0f) {
        Load(Json::array({Shield("Shield", {0, kShotHeight, 3}, 0, visualScale)}));
    }
    /// Pack "Pack" 2 units behind the origin with members A (x -2) and B (x +2), facing the shield.
    Json PackBehind() {
        return Pack("Pack", {0, 0, -2}, Json::array({Enemy("A", {-2, 0, 0}), Enemy("B", {2, 0, 0})}), 0.1f);
    }

    // Only addresses are compared and the argument is never read through, so it may point to a
    // bullet that has already been destroyed.
    bool Alive(const BulletScript* bullet) {
        for (BulletScript* b : Bullets()) {
            if (b == bullet) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(BulletTest, FliesTenUnitsAlongItsForwardAxisInTwoSecondsAndGoes) {
    BulletScript& bullet = Fire({0, kShotHeight, 0}, 90);
    // The reference turns false once the object is destroyed, while the plain reference to the
    // script would dangle, so the loop goes through this one.
    const Ref<SceneObject> object(&bullet.sceneObject());
    Vector3 last;
    double lastSeen = 0.0;
    while (object && world().time() < 3.0) {
        // Position and time are noted before each step, so after the loop they hold the last frame
        // in which the bullet still existed. The limit of 3 seconds ends the loop if it is never
        // removed.
        last = object->transform().position();
        lastSeen = world().time();
        StepFrames(1);
    }
    EXPECT_FALSE(object);
    EXPECT_NEAR(lastSeen, BulletScript::kLifetime, 2 * testing_support::kFrame);
    EXPECT_NEAR(last.x, 10.0f, 0.15f) << "heading 90 flies along +x";
    EXPECT_NEAR(last.z, 0.0f, 1e-3f);
    EXPECT_NEAR(last.y, kShotHeight, 1e-3f) << "no gravity";
}

TEST_F(BulletTest, ItsLookIsOneOfItsMaterialsPickedWithTheSharedGenerator) {
    // The count is read before firing, so a draw made at creation and one made on the first frame
    // are both included. Exactly one is allowed, because an extra draw from a shared generator
    // would shift the results of whoever draws next.
    const uint64_t before = world().random().drawCount();
    BulletScript& bullet = Fire({0, kShotHeight, 0}, 0);
    StepFrames(1);
    EXPECT_EQ(world().random().drawCount(), before + 1);
    const std::string picked = bullet.GetComponent<Renderer>()->sharedMaterial()->assetPath();
    // Either material passes, since which one comes up depends on the state of the generator.
    EXPECT_TRUE(picked == "assets/materials/Bullet Red.asset.json" ||
                picked == "assets/materials/Bullet Gold.asset.json")
        << picked;
}

TEST_F(BulletTest, ATargetlessHeadOnShieldStrikeBouncesBackAtHeading180) {
    LoadShieldAhead();
    BulletScript& bullet = Fire({0, kShotHeight, 0}, 0);
    // The shield is 3 units away and the bullet flies 5 units per second, so the strike comes
    // after about 0.6 seconds, inside the limit. The wait also ends when the limit runs out, which
    // is why the layer is asserted next.
    StepUntil(1.0, [&] { return bullet.sceneObject().layer() == BulletScript::kDeflectedLayer; });
    ASSERT_EQ(bullet.sceneObject().layer(), BulletScript::kDeflectedLayer);
    EXPECT_NEAR(bullet.transform().eulerAngles().y, 180.0f, 0.01f);
    EXPECT_FALSE(bullet.homing());
    EXPECT_EQ(bullet.GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeRotation);
    const float struckAt = bullet.transform().position().z;
    StepSeconds(0.5);
    // Half a second at 5 units per second is 2.5 units, subtracted because heading 180 points
    // along -z.
    EXPECT_NEAR(bullet.transform().position().z, struckAt - 2.5f, 0.2f)
        << "flies back the way it came at speed";
    EXPECT_NEAR(bullet.transform().position().x, 0.0f, 0.01f);
    EXPECT_EQ(PulsesOf(HapticKind::RigidImpact), 1);
    EXPECT_NE(world().FindByName("Explosion"), nullptr) << "the effect where the bullet struck";
}

TEST_F(BulletTest, TheShieldPunchEndsAtScale08WhateverItsScaleWas) {
    LoadShieldAhead(1.5f);
    Fire({0, kShotHeight, 0}, 0);
    Transform& visual = Find("Shield/Visual").transform();
    // The first drop below 1.5 marks the start of the punch, so the waits that follow are measured
    // from the strike and not from the shot.
    StepUntil(1.0, [&] { return visual.localScale().x < 1.5f; });
    StepSeconds(0.15);
    EXPECT_LT(visual.localScale().x, 0.9f + 1e-3f);
    StepSeconds(0.2);
    // The starting scale of 1.5 tells a fixed end value from a relative one: a punch to 0.8 times
    // the old scale would stop at 1.2.
    EXPECT_NEAR(visual.localScale().x, 0.8f, 1e-4f);
    EXPECT_NEAR(visual.localScale().y, 0.8f, 1e-4f);
    EXPECT_NEAR(visual.localScale().z, 0.8f, 1e-4f);
}

TEST_F(BulletTest, ADeflectedBulletHomesOnTheEnemyAimedAtWhenFiredEvenIfTheAimMovesOn) {
    Json scene = Json::array({PackBehind(), Shield("Shield", {0, kShotHeight, 3}, 0)});
    Load(scene);
    StepFrames(1);
    SceneObject& a = Find("Pack/A/Dead Point");
    BulletScript& bullet = Fire({0, kShotHeight, 0}, 0, &a);
    // The aim is a shared static value. Changing it after the shot shows that the bullet keeps the
    // enemy it was given when fired and does not look the aim up again at the shield.
    PlayerController::target() = &Find("Pack/B/Dead Point");  // the player now aims at B
    const Ref<SceneObject> object(&bullet.sceneObject());
    // The end of its lifetime would also remove the bullet, so its disappearance alone proves no
    // kill; the dead flags and the pack's list below do that.
    StepUntil(4.0, [&] { return !object; });
    EXPECT_FALSE(object) << "destroyed by its kill";
    EXPECT_TRUE(Get<EnemyController>("Pack/A").dead);
    EXPECT_FALSE(Get<EnemyController>("Pack/B").dead);
    // The size is asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(Get<EnemyPackController>("Pack").enemies.size(), 1u);
    EXPECT_EQ(Get<EnemyPackController>("Pack").enemies[0].get(), &Find("Pack/B"));
}

TEST_F(BulletTest, AHomingBulletWhoseEnemyDiesFliesStraightOn) {
    Load(Json::array({PackBehind(), Shield("Shield", {0, kShotHeight, 3}, 0)}));
    StepFrames(1);
    SceneObject& a = Find("Pack/A/Dead Point");
    BulletScript& bullet = Fire({0, kShotHeight, 0}, 0, &a);
    StepUntil(1.0, [&] { return bullet.homing(); });
    ASSERT_TRUE(bullet.homing());
    StepSeconds(0.3);  // turned towards A and on its way
    // A dies by another hand, as another bullet's kill would leave it.
    Get<EnemyController>("Pack/A").dead = true;
    // Without its collider A can no longer be struck, so the bullet neither ends on it nor kills
    // it a second time.
    Get<BoxCollider>("Pack/A").enabled = false;
    StepUntil(0.1, [&] { return !bullet.homing(); });
    EXPECT_FALSE(bullet.homing());
    StepFrames(3);  // the next steps fly it again
    const Vector3 heading = bullet.transform().forward();
    const Vector3 velocity = bullet.GetComponent<Rigidbody>()->velocity();
    // Losing the target must not cost speed: the velocity keeps the length of 5 and points along
    // the bullet's own axis.
    EXPECT_NEAR(velocity.Length(), 5.0f, 0.01f);
    EXPECT_NEAR(Vector3::Dot(velocity.Normalized(), heading), 1.0f, 1e-4f)
        << "straight along its forward axis";
    const Vector3 towardsA = (a.transform().position() - bullet.transform().position()).Normalized();
    // A dot product of 0.99 allows about 8 degrees, so the bullet may not swing back to its old
    // heading when homing stops.
    EXPECT_GT(Vector3::Dot(heading, towardsA), 0.99f) << "the axis it turned to for A";
}

TEST_F(BulletTest, AStrikeAndReturnComesBackToTheShooterOnAStraightLine) {
    // The enemy fires at a player whose shield stands turned 45 degrees across the shot, so the bullet keeps
    // a sideways speed from the contact; the homing flight must not drift with it.
    Load(Json::array({Pack("Pack", {0, 0, 5}, Json::array({Enemy("Shooter", {}, 180)}), 0.1f),
                      Shield("Shield", {0, kShotHeight, 1.5f}, 135)}));
    StepFrames(1);
    SceneObject& deadPoint = Find("Pack/Shooter/Dead Point");
    // The aim is set only while the shot is fired and cleared right after, so a bullet that comes
    // back can rely only on the enemy it remembered at that moment.
    PlayerController::target() = &deadPoint;
    Get<EnemyController>("Pack/Shooter").Shoot();
    PlayerController::target() = nullptr;
    ASSERT_EQ(Bullets().size(), 1u);
    BulletScript& bullet = *Bullets()[0];
    const Ref<SceneObject> object(&bullet.sceneObject());
    StepUntil(2.0, [&] { return bullet.homing(); });
    ASSERT_TRUE(bullet.homing());
    // The line is fixed at the frame in which homing is first seen, from the bullet's place to the
    // dead point, and the rest of the flight is measured against it.
    const Vector3 from = bullet.transform().position();
    const Vector3 to = deadPoint.transform().position();
    float drift = 0.0f;
    // The condition doubles as a probe that runs with the stepping: it updates the largest drift,
    // then asks to stop once the object is gone. The object is tested before its transform is
    // read, because the kill destroys it.
    StepUntil(3.0, [&] {
        if (object) {
            const Vector3 p = object->transform().position();
            const Vector3 along = (to - from).Normalized();
            // Taking away the part along the line leaves the sideways distance. With an offset of
            // (3, 0, 4) and a line along +z, the part removed is (0, 0, 4) and the drift is 3.
            const Vector3 off = (p - from) - along * Vector3::Dot(p - from, along);
            drift = std::max(drift, off.Length());
        }
        return !object;
    });
    EXPECT_FALSE(object);
    EXPECT_TRUE(Get<EnemyController>("Pack/Shooter").dead);
    EXPECT_LT(drift, 0.05f) << "the homing flight keeps to the line from the strike to the target";
}

TEST_F(BulletTest, TwoKillsOfATwoMemberPackInOneStepEmptyItForItsNextFrame) {
    ListenToKills();
    Load(Json::array(
        {Pack("Pack", {0, 0, 5}, Json::array({Enemy("A", {-2, 0, 0}), Enemy("B", {2, 0, 0})}), 0.1f)}));
    StepFrames(1);
    // Both bullets start at the same z with the same heading, each in line with one member, so
    // they arrive in the same physics step.
    for (float x : {-2.0f, 2.0f}) {
        BulletScript& b = Fire({x, 1.2f, 3}, 0);
        b.sceneObject().SetLayer(BulletScript::kDeflectedLayer);  // as after a shield strike
    }
    EnemyController& a = Get<EnemyController>("Pack/A");
    EnemyController& b = Get<EnemyController>("Pack/B");
    // Waiting for either death, not both, is what makes the next check meaningful: had the kills
    // fallen in different steps, the wait would stop with one enemy still alive.
    StepUntil(1.0, [&] { return a.dead || b.dead; });
    EXPECT_TRUE(a.dead && b.dead) << "both in the same step";
    EXPECT_TRUE(Get<EnemyPackController>("Pack").enemies.empty());
    // The pack reports being emptied once, not once per member, even though two members left it in
    // one step.
    EXPECT_EQ(kills_.size(), 1u) << "the pack's frame step after that physics step ran the emptied sequence";
}

TEST_F(BulletTest, AKillRemovesTheMemberAndSwitchesItToAPushedRagdoll) {
    Load(Json::array({Pack("Pack", {0, 0, 5}, Json::array({Enemy("A", {})}), 0.1f)}));
    StepFrames(1);
    BulletScript& bullet = Fire({0, 1.2f, 3}, 0);
    bullet.sceneObject().SetLayer(BulletScript::kDeflectedLayer);
    EnemyController& a = Get<EnemyController>("Pack/A");
    StepUntil(1.0, [&] { return a.dead; });
    ASSERT_TRUE(a.dead);
    EXPECT_FALSE(Get<BoxCollider>("Pack/A").enabled);
    EXPECT_FALSE(Get<NavMeshAgent>("Pack/A").enabled());
    EXPECT_TRUE(Get<EnemyPackController>("Pack").enemies.empty());
    auto& limb = Get<Rigidbody>("Pack/A/Limb");
    // A kinematic body does not answer to forces, so the limb has to stop being one before a push
    // can move it.
    EXPECT_FALSE(limb.isKinematic);
    EXPECT_TRUE(Get<BoxCollider>("Pack/A/Limb").enabled);
    // The velocity is read a frame later, so that a physics step has had the chance to apply the
    // push.
    StepFrames(1);
    EXPECT_LT(limb.velocity().z, -5.0f) << "pushed backwards (the enemy faces +z)";
    EXPECT_FALSE(Get<Animator>("Pack/A").enabled());
}

TEST_F(BulletTest, BulletsInFlightPassThroughEachOtherAndOutOfTheirShooter) {
    Load(Json::array({Pack("Pack", {0, 0, 0}, Json::array({Enemy("Shooter", {})}), 0.1f)}));
    StepFrames(1);
    Get<EnemyController>("Pack/Shooter").Shoot();         // starts inside the shooter's box
    BulletScript& head = Fire({0, kShotHeight, 4}, 180);  // flies into the first one
    // The two bullets close at 10 units per second over 4 units and meet after about 0.4 seconds;
    // the second then reaches the shooter at about 0.8. One second covers both crossings and is
    // still short of the two-second lifetime, so both bullets must be left.
    StepSeconds(1.0);
    EXPECT_EQ(Bullets().size(), 2u);
    EXPECT_TRUE(Alive(&head));
    EXPECT_FALSE(Get<EnemyController>("Pack/Shooter").dead);
}

TEST_F(BulletTest, ABoxStrikeRemovesTheBullet01SecondsLaterAndItCanStillStrikeMeanwhile) {
    Json box = combat_test::Node("Crate", {0, kShotHeight, 3});
    box["tag"] = "Box";
    box["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({1, 1, 0.2})}}};
    // The mirror waits at z 20, beyond the 10 units a bullet can fly, so it plays no part until it
    // is moved.
    Json mirror = combat_test::Node("Mirror", {0, kShotHeight, 20});
    mirror["tag"] = "Mirror";
    mirror["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({1, 1, 0.2})}}};
    // The order of the children matters: child 0 is the intact look and child 1 the broken one,
    // which starts inactive so that its activation can be seen.
    mirror["children"] = {combat_test::Node("Intact"), Json{{"name", "Broken"}, {"active", false}}};
    Load(Json::array({box, mirror}));
    auto& probe = Find("Crate").AddComponent<ContactProbe>();

    BulletScript& first = Fire({0, kShotHeight, 0}, 0);
    const Ref<SceneObject> firstObject(&first.sceneObject());
    StepUntil(1.0, [&] { return !probe.begins.empty(); });
    ASSERT_EQ(probe.begins.size(), 1u);
    StepUntil(1.0, [&] { return !firstObject; });
    // The removal is only noticed between steps, so it may appear up to a frame or so late; the
    // tolerance of one and a half frames allows for that.
    EXPECT_NEAR(world().time() - probe.begins[0], BulletScript::kBoxRemoveDelay,
                1.5 * testing_support::kFrame);

    // A second bullet, and a mirror brought onto it just after its box strike.
    BulletScript& second = Fire({0, kShotHeight, 0}, 0);
    const Ref<SceneObject> secondObject(&second.sceneObject());
    // The probe still holds the first bullet's strike, so the second one brings the count to 2.
    StepUntil(1.0, [&] { return probe.begins.size() == 2; });
    Find("Mirror").transform().SetPosition(second.transform().position());
    StepFrames(2);
    EXPECT_FALSE(secondObject) << "the mirror rule destroyed it at once";
    // The bullet would also vanish by the box's delay in time, so the changes to the mirror itself
    // are what prove that its rule ran.
    EXPECT_EQ(world().FindByName("Mirror/Intact"), nullptr);
    EXPECT_TRUE(Find("Mirror/Broken").activeSelf());
    EXPECT_FALSE(Get<BoxCollider>("Mirror").enabled);
}

TEST_F(BulletTest, UntaggedObjectsTakeTheBulletAndOtherTagsLetItFlyOn) {
    Json wall = combat_test::Node("Wall", {0, kShotHeight, 3});
    wall["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({1, 1, 0.2})}}};
    Json post = combat_test::Node("Post", {3, kShotHeight, 3});
    post["tag"] = "Decoration";
    post["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({1, 1, 0.2})}}};
    Load(Json::array({wall, post}));
    const Ref<SceneObject> intoWall(&Fire({0, kShotHeight, 0}, 0).sceneObject());
    const Ref<SceneObject> intoPost(&Fire({3, kShotHeight, 0}, 0).sceneObject());
    // One second lies between the strikes, at about 0.6 seconds, and the end of the lifetime at 2,
    // so whether a bullet is left depends on what it hit.
    StepSeconds(1.0);
    EXPECT_FALSE(intoWall);
    EXPECT_TRUE(intoPost) << "stays until its lifetime ends";
}

// ---------------------------------------------------------------- struck objects lacking parts

TEST_F(BulletTest, AStruckEnemyLackingAPartWarnsOnceAndTheRestOfTheKillRuns) {
    struct Case {
        const char* name;
        const char* missing;
    };
    const Case cases[] = {
        {"EnemyController", "an EnemyController"},        {"BoxCollider", "a BoxCollider"},
        {"RagdollHandler", "a RagdollHandler"},           {"NavMeshAgent", "a NavMeshAgent"},
        {"pack", "a parent with an EnemyPackController"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pack = std::string("Pack ") + c.name;
        // The distance of the element from the start of the array is its index, which puts the
        // packs at x 0, 4, 8, 12 and 16. This needs the loop variable to be a reference: a copy
        // would not lie in the array.
        const float x = static_cast<float>(&c - cases) * 4.0f;
        Load(Json::array({Pack(pack, {x, 0, 5}, Json::array({Enemy("A", {})}), 0.1f)}));
        StepFrames(1);
        SceneObject& enemy = Find(pack + "/A");
        const std::string part = c.name;
        if (part == "BoxCollider") {
            world().Destroy(*enemy.GetComponent<BoxCollider>());
            auto& sphere = enemy.AddComponent<SphereCollider>();  // still something to strike
            sphere.center = {0, 1.2f, 0};
        } else if (part == "EnemyController") {
            world().Destroy(*enemy.GetComponent<EnemyController>());
        } else if (part == "RagdollHandler") {
            world().Destroy(*enemy.GetComponent<RagdollHandler>());
        } else if (part == "NavMeshAgent") {
            world().Destroy(*enemy.GetComponent<NavMeshAgent>());
        } else {
            // Here the enemy keeps its own parts and loses only its parent, so the lookup of the
            // pack is what comes up empty.
            enemy.transform().SetParent(nullptr);
        }
        StepFrames(1);
        // The capture starts after the part has been removed and a frame has run, so messages from
        // the setup are not counted as the bullet's.
        testing_support::LogCapture log;
        BulletScript& bullet = Fire({x, 1.2f, 3}, 0);
        bullet.sceneObject().SetLayer(BulletScript::kDeflectedLayer);
        const Ref<SceneObject> object(&bullet.sceneObject());
        StepUntil(1.0, [&] { return !object; });
        EXPECT_FALSE(object) << "the bullet is destroyed";
        const auto lines = combat_test::Warnings(log, "BulletScript");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("the enemy 'A' it struck lacks " + std::string(c.missing)), std::string::npos)
            << lines[0];
        // The null checks pass over the part this case took away, so the ones that are left show
        // that the kill carried on past the gap.
        if (auto* controller = enemy.GetComponent<EnemyController>()) {
            EXPECT_TRUE(controller->dead);
        }
        if (auto* box = enemy.GetComponent<BoxCollider>()) {
            EXPECT_FALSE(box->enabled);
        }
        if (auto* agent = enemy.GetComponent<NavMeshAgent>()) {
            EXPECT_FALSE(agent->enabled());
        }
        // Both sides are truth values that must agree: the limb is released from being kinematic
        // exactly when the handler is there to do it.
        EXPECT_EQ(enemy.GetComponent<RagdollHandler>() != nullptr,
                  !enemy.transform().Find("Limb")->sceneObject().GetComponent<Rigidbody>()->isKinematic);
    }
}

TEST_F(BulletTest, AMirrorOrShieldLackingChildrenWarnsOnceAndTheRestRuns) {
    Json mirror = combat_test::Node("Bare Mirror", {0, kShotHeight, 3});
    mirror["tag"] = "Mirror";
    mirror["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({1, 1, 0.2})}}};
    Json shield = Shield("Bare Shield", {4, kShotHeight, 3}, 0);
    shield.erase("children");
    Load(Json::array({mirror, shield}));
    testing_support::LogCapture log;
    const Ref<SceneObject> intoMirror(&Fire({0, kShotHeight, 0}, 0).sceneObject());
    BulletScript& intoShield = Fire({4, kShotHeight, 0}, 0);
    // The strikes come at about 0.6 seconds, so 0.7 is just enough for both. The deflected bullet
    // is then still within its lifetime, and its reference can be read below.
    StepSeconds(0.7);
    EXPECT_FALSE(intoMirror);
    EXPECT_FALSE(Get<BoxCollider>("Bare Mirror").enabled);
    EXPECT_EQ(intoShield.sceneObject().layer(), BulletScript::kDeflectedLayer) << "the deflection still runs";
    const auto lines = combat_test::Warnings(log, "BulletScript");
    // Two lines in total, with each expected text found in exactly one, leave no room for a third
    // or a repeated warning, and the check does not depend on their order. The mirror's two absent
    // children share a single line.
    EXPECT_EQ(lines.size(), 2u);
    for (const char* expected :
         {"the mirror 'Bare Mirror' it struck lacks child 0 (intact), child 1 (broken)",
          "the shield 'Bare Shield' it struck has no child to punch"}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(expected) != std::string::npos; }),
                  1)
            << expected;
    }
}

// ---------------------------------------------------------------- load checks

TEST_F(BulletTest, ABulletTemplateWithoutMaterialsIsRefusedWhereItIsLoaded) {
    Json bullet = BulletJson();
    // Index 3 is the bullet script in the template's component list, the same place the expected
    // message names.
    bullet["components"][3]["bulletMat"] = Json::array();
    WriteBullet(bullet);
    try {
        // The scene holds no bullet, only a pack with an enemy, so the fault has to surface while
        // the scene loads and not at the first shot.
        Load(Json::array({Pack("Pack", {}, Json::array({Enemy("A", {})}))}));
        ADD_FAILURE() << "loaded";
    } catch (const content::ContentError& e) {
        const std::string line = e.what();
        EXPECT_NE(line.find("Bullet.template.json: /components/3: BulletScript.bulletMat: the list is empty"),
                  std::string::npos)
            << line;
    }
}

TEST_F(BulletTest, ABulletWithoutItsEffectOrBodyIsRefused) {
    struct Case {
        const char* name;
        Json bullet;
        const char* problem;
    };
    Json noEffect = BulletJson();
    noEffect["components"][3].erase("bulletExplosion");
    Json noBody = BulletJson();
    // Erasing the body at index 0 moves the later components down by one, so the script is
    // reported at /components/2 here and at /components/3 in the other case.
    noBody["components"].erase(0);
    const Case cases[] = {
        {"no explosion", noEffect, "/components/3: BulletScript.bulletExplosion: the reference is empty"},
        {"no body", noBody, "/components/2: BulletScript: its object carries no Rigidbody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Load(Json::array({c.bullet}));
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            // The bullet is itself the first object of the scene, so the path starts at /objects/0
            // and the whole message can be compared.
            EXPECT_EQ(std::string(e.what()), std::string("test.scene.json: /objects/0") + c.problem);
        }
    }
}

}  // namespace
