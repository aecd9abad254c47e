// The rules combat content keeps for the physics layer (content/README.md),
// checked on small scenes with real navigation data and the shipped layer
// matrix: a walked enemy's kinematic root body fires the fail trigger; trigger
// volumes on layer 2 do not hide enemies from the aim ray; the layer matrix
// keeps bullets off bullets and off enemies until a shield strike; the agent
// leaves turning to the pack's look-at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "combat/RagdollHandler.h"
#include "platform/content/Template.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using bulwark::combat::BulletScript;
using bulwark::combat::EnemyController;
using bulwark::combat::RagdollHandler;

using namespace engine;
using combat_test::CombatTest;
using combat_test::EnemyOptions;
using combat_test::Json;

namespace {

// Runs the content rules on small live scenes: a test lists JSON nodes, Load() turns them into
// objects, Build() makes the navigation data where an agent has to walk, and the stepping helpers
// move game time on. The fail zones raise the same channel asset that the constructor listens to,
// so fails_ shows whether a zone took an enemy's entry. The last test needs no scene and asks the
// physics world about pairs of layers.
class ContentRulesTest : public CombatTest {
protected:
    ContentRulesTest() { ListenToFail(); }

    /// A walkable ground 12 x 30 with its navigation data built now.
    static Json Ground() {
        // The slab is 1 thick and centred at y = -0.5, so its top lies at y = 0 where the enemies
        // stand. It spans x -6 to 6 and z -10 to 20, which has to cover both the pack at z = 12
        // and the player at z = -2.
        Json ground = combat_test::Node("Ground");
        ground["components"] = {{{"type", "NavMeshSurface"}}};
        Json slab = combat_test::Node("Slab", {0, -0.5f, 5});
        slab["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({12, 1, 30})}}};
        ground["children"] = {slab};
        return ground;
    }
    // A trigger 0.5 deep around `z`, from the floor up to y = 2. Its width of 12 matches the
    // ground, so a walking enemy cannot get round it. A wider ground needs a wider zone.
    static Json FailZone(float z) {
        Json zone = combat_test::Node("Fail Zone", {0, 0, z});
        zone["layer"] = combat_test::kRayPassLayer;
        zone["components"] = {{{"type", "BoxCollider"},
                               {"isTrigger", true},
                               {"center", Json::array({0, 1, 0})},
                               {"size", Json::array({12, 2, 0.5})}},
                              {{"type", "DeadController"}, {"gameEvent", combat_test::Asset(kFail)}}};
        return zone;
    }
    // Call after Load(), since it finds "Ground" by name, and after any obstacle has joined the
    // scene, or the paths will not bend round it.
    void Build() { ASSERT_TRUE(Get<NavMeshSurface>("Ground").BuildNavMesh()); }
};

TEST_F(ContentRulesTest, AnEnemyWalkedByItsAgentFiresTheFailTriggerThroughItsKinematicBody) {
    // The pack's radius of 20 covers the 14 units to the player, and the attack times of 30 s lie
    // beyond the 12 s stepped here, so the enemy just walks.
    Load(Json::array({Ground(), PlayerBody("Player", {0, 0, -2}), FailZone(2),
                      Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {})}), 20.0f, 30.0f, 30.0f)}));
    Build();
    auto& agent = Get<NavMeshAgent>("Pack/A");
    // At speed 2 the 9.35 units to first contact take about 4.7 s, and the channel follows 3 s
    // after the entry, near 7.7 s. The 12 s limit leaves room for a slower start.
    const bool failed = StepUntil(12.0, [&] { return !fails_.empty(); });
    ASSERT_TRUE(failed) << "the enemy stood at " << agent.transform().position();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.isStopped) << "halted by the trigger";
    // Halted at the zone (its near face at 2.25, the member's box 0.4 deep), not at the player.
    EXPECT_LT(agent.transform().position().z, 2.8f);
    // The member's box still overlaps the zone down to z = 1.35 (far face 1.75 less 0.4), so the
    // lower bound of 1.4 means it halted inside the zone.
    EXPECT_GT(agent.transform().position().z, 1.4f);
}

TEST_F(ContentRulesTest, WithoutABodyOnItsRootTheWalkedEnemyPassesTheTriggerUnseen) {
    EnemyOptions bodiless;
    bodiless.kinematicBody = false;
    // The same scene as in the test above apart from the missing root body, so a different outcome
    // can be put down to that body.
    Load(Json::array(
        {Ground(), PlayerBody("Player", {0, 0, -2}), FailZone(2),
         Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {}, 0, bodiless)}), 20.0f, 30.0f, 30.0f)}));
    Build();
    auto& agent = Get<NavMeshAgent>("Pack/A");
    // At z = 0 the member's box ends at 0.4, well past the zone's far face at 1.75. The result of
    // the wait is not used because the next line checks the position itself.
    StepUntil(12.0, [&] { return agent.transform().position().z < 0.0f; });
    EXPECT_LT(agent.transform().position().z, 0.0f) << "walked through";
    // Outlasts the 3 s between an entry and its raise. Without this wait an entry that did count
    // could still be pending when fails_ is checked.
    StepSeconds(3.5);
    EXPECT_TRUE(fails_.empty());
}

TEST_F(ContentRulesTest, TheAgentLeavesTheTurningToThePacksLookAt) {
    // A wall between the pack and the player: the agent walks round it while the member keeps facing the
    // player.
    Json ground = Ground();
    // Covers x -3 to 3 across the straight line to the player and leaves a gap of 3 on either side
    // of the ground. It is added to the ground before Load(), so it is there when Build() runs.
    Json wall = combat_test::Node("Wall", {0, 1, 6});
    wall["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({6, 2, 1})}}};
    ground["children"].push_back(wall);
    Load(Json::array({ground, PlayerBody("Player", {0, 0, 0}),
                      Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {})}), 20.0f, 30.0f, 30.0f)}));
    Build();
    auto& agent = Get<NavMeshAgent>("Pack/A");
    float sideways = 0.0f;
    float worst = 1.0f;
    // The condition returns false each time, so this uses StepUntil as a sampling loop over the
    // full 4 s. `worst` keeps the lowest facing dot product and `sideways` the largest departure
    // of the walk from the player's direction.
    StepUntil(4.0, [&] {
        const Transform& t = agent.transform();
        const Vector3 toPlayer = (Find("Player").transform().position() - t.position()).Normalized();
        worst = std::min(worst, Vector3::Dot(t.forward(), toPlayer));
        const Vector3 v = agent.velocity();
        // A nearly standing agent has no useful direction of travel, so slow frames are left out
        // of `sideways`.
        if (v.Length() > 0.5f) {
            sideways = std::max(sideways, 1.0f - Vector3::Dot(v.Normalized(), toPlayer));
        }
        return false;
    });
    // 0.1 means the velocity pointed about 26 degrees or more away from the player at some moment.
    // Without this check a straight walk would satisfy the facing check below and prove nothing.
    EXPECT_GT(sideways, 0.1f) << "the agent had to walk round the wall";
    // A dot product of 0.999 allows about 2.6 degrees of error.
    EXPECT_GT(worst, 0.999f) << "yet the member faced the player every frame";
}

TEST_F(ContentRulesTest, ATriggerVolumeOnLayer2DoesNotHideAnEnemyFromTheAimRay) {
    Load(Json::array({FailZone(4), Pack("Pack", {0, 0, 8}, Json::array({Enemy("A", {})}), 0.1f)}));
    StepFrames(1);
    RaycastHit hit;
    // No layer mask is passed, so this relies on what Raycast skips by default. The ray crosses
    // the zone at z = 3.75 and goes on to the front of the enemy's root box at 7.6, which lies
    // before its limb at 7.85.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 1000.0f));
    EXPECT_EQ(hit.sceneObject(), &Find("Pack/A"));
    // The same zone on the default layer would stand in the way.
    Find("Fail Zone").SetLayer(0);
    // Still a trigger, the zone now stops the ray. That shows the first ray passed because of the
    // layer and not because triggers are ignored.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 1000.0f));
    EXPECT_EQ(hit.sceneObject(), &Find("Fail Zone"));
}

TEST_F(ContentRulesTest, TheLayerMatrixKeepsBulletsOffBulletsAndEnemiesUntilTheShield) {
    // Each row names a pair once. When a layer's role changes in the project settings, its rows
    // here have to change with it.
    const struct {
        int a, b;
        bool collide;
    } pairs[] = {
        {combat_test::kBulletLayer, combat_test::kBulletLayer, false},
        {combat_test::kBulletLayer, combat_test::kDeflectedLayer, false},
        {combat_test::kDeflectedLayer, combat_test::kDeflectedLayer, false},
        {combat_test::kBulletLayer, combat_test::kEnemyLayer, false},
        {combat_test::kDeflectedLayer, combat_test::kEnemyLayer, true},
        {combat_test::kBulletLayer, combat_test::kRayPassLayer, true},     // shields
        {combat_test::kDeflectedLayer, combat_test::kRayPassLayer, true},  // shields again
        {combat_test::kBulletLayer, 0, true},                              // player, walls, boxes, mirrors
        {combat_test::kDeflectedLayer, 0, true},
        {combat_test::kEnemyLayer, combat_test::kRayPassLayer, true},  // the fail trigger
    };
    // Both orders are asked, so a matrix filled in on one side of the diagonal fails. EXPECT lets
    // the loop go on and report each wrong pair in one run.
    for (auto p : pairs) {
        EXPECT_EQ(physics().LayersCollide(p.a, p.b), p.collide) << p.a << " x " << p.b;
        EXPECT_EQ(physics().LayersCollide(p.b, p.a), p.collide) << p.b << " x " << p.a;
    }
}

// ---------------------------------------------------------------- the shipped combat templates

class ShippedCombatContentTest : public CombatTest {
protected:
    // The base constructor has already made the world on the temporary folder. Switching the root
    // afterwards makes the paths loaded in these tests resolve in the shipped content.
    ShippedCombatContentTest() { store().SetContentRoot(BULWARK_CONTENT_DIR); }
    // Placed at the origin and not stepped by these tests, so they read the values as the template
    // sets them, before gameplay can change them.
    SceneObject& Spawn(const std::string& path) {
        return Instantiate(store().Load<Template>(path), Vector3{0, 0, 0});
    }
    // Looks up one path segment per turn, starting below `root`, whose own name is not part of the
    // path. For "Characters/Fail Zone" the slash is at 10: the first turn finds "Characters", the
    // second starts at 11 and takes the rest. A segment that is not found ends the loop and gives
    // null.
    static SceneObject* Below(SceneObject& root, const std::string& path) {
        Transform* t = &root.transform();
        size_t from = 0;
        while (t && from <= path.size()) {
            const size_t slash = path.find('/', from);
            t = t->Find(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos) {
                break;
            }
            from = slash + 1;
        }
        return t ? &t->sceneObject() : nullptr;
    }
};

TEST_F(ShippedCombatContentTest, TheEnemyTemplateKeepsTheRules) {
    SceneObject& enemy = Spawn("templates/combat/Enemy.template.json");
    EXPECT_EQ(enemy.tag(), "Enemy");
    EXPECT_EQ(enemy.layer(), combat_test::kEnemyLayer);
    auto* body = enemy.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic) << "the fail trigger sees a walked enemy through its kinematic root";
    EXPECT_NE(enemy.GetComponent<BoxCollider>(), nullptr);
    auto* agent = enemy.GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->updateRotation) << "the pack's look-at turns the member";
    auto* ragdoll = enemy.GetComponent<RagdollHandler>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->RagdollData.size(), 11u) << "every bone of the rig";
    for (const auto& part : ragdoll->RagdollData) {
        EXPECT_TRUE(part.Collider && part.Rigidbody);
        // A living enemy carries its ragdoll switched off: the bone colliders are disabled and the
        // bones' bodies are not simulated.
        EXPECT_FALSE(part.Collider->enabled);
        EXPECT_TRUE(part.Rigidbody->isKinematic);
    }
    auto* controller = enemy.GetComponent<EnemyController>();
    ASSERT_NE(controller, nullptr);
    // The dead point has to belong to the enemy's own hierarchy, so that it moves along with this
    // instance.
    EXPECT_TRUE(controller->deadPoint->transform().IsChildOf(enemy.transform()));
}

TEST_F(ShippedCombatContentTest, TheBulletTemplateFliesOnItsLayerWithoutGravity) {
    SceneObject& bullet = Spawn("templates/combat/Bullet.template.json");
    EXPECT_EQ(bullet.layer(), combat_test::kBulletLayer);
    auto* body = bullet.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    // A kinematic body would not be moved by the physics forces and velocity, so the bullet must
    // be a simulated one.
    EXPECT_FALSE(body->isKinematic);
    EXPECT_NE(bullet.GetComponent<BulletScript>(), nullptr);
}

TEST_F(ShippedCombatContentTest, TheDemoLevelPutsItsTriggersAndShieldOnLayer2AndTheAimBelowTheShots) {
    SceneObject& level = Spawn("templates/combat/Combat Demo Level.template.json");
    SceneObject* zone = Below(level, "Characters/Fail Zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->layer(), combat_test::kRayPassLayer);
    EXPECT_TRUE(zone->GetComponent<Collider>()->isTrigger);
    SceneObject* shield =
        Below(level, "Characters/Player/Character/Hips/Chest/LeftUpperArm/LeftLowerArm/Shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->tag(), "Shield");
    EXPECT_EQ(shield->layer(), combat_test::kRayPassLayer);
    // Both are world heights within the one spawned level, so offsets of the parents, such as the
    // pack's, are included.
    const float ray = Below(level, "Characters/Player/Aim")->transform().position().y;
    const float muzzle = Below(level, "Characters/Pack/Enemy A/Muzzle")->transform().position().y;
    EXPECT_GT(std::abs(muzzle - ray), 0.3f) << "bullets in flight stay clear of the aim ray";
    auto& nav = store().Load<NavMeshData>("assets/combat/Combat Demo Nav A.asset.json");
    EXPECT_FALSE(nav.empty()) << "navigation data built from the level template";
}

}  // namespace
