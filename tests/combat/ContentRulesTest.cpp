// The rules combat content keeps for the physics layer (content/README.md),
// checked on small scenes with real navigation data and the shipped layer
// matrix: a walked enemy's kinematic root body fires the fail trigger; trigger
// volumes on layer 2 do not hide enemies from the aim ray; the layer matrix
// keeps bullets off bullets and off enemies until a shield strike; the agent
// leaves turning to the pack's look-at.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Physics.h"

using namespace engine;
using combat_test::CombatTest;
using combat_test::EnemyOptions;
using combat_test::Json;

namespace {

class ContentRulesTest : public CombatTest {
protected:
    ContentRulesTest() { ListenToFail(); }

    /// A walkable ground 12 x 30 with its navigation data built now.
    static Json Ground() {
        Json ground = combat_test::Node("Ground");
        ground["components"] = {{{"type", "NavMeshSurface"}}};
        Json slab = combat_test::Node("Slab", {0, -0.5f, 5});
        slab["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({12, 1, 30})}}};
        ground["children"] = {slab};
        return ground;
    }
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
    void Build() { ASSERT_TRUE(Get<NavMeshSurface>("Ground").BuildNavMesh()); }
};

TEST_F(ContentRulesTest, AnEnemyWalkedByItsAgentFiresTheFailTriggerThroughItsKinematicBody) {
    Load(Json::array({Ground(), PlayerBody("Player", {0, 0, -2}), FailZone(2),
                      Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {})}), 20.0f, 30.0f, 30.0f)}));
    Build();
    auto& agent = Get<NavMeshAgent>("Pack/A");
    const bool failed = StepUntil(12.0, [&] { return !fails_.empty(); });
    ASSERT_TRUE(failed) << "the enemy stood at " << agent.transform().position();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.isStopped) << "halted by the trigger";
    // Halted at the zone (its near face at 2.25, the member's box 0.4 deep), not at the player.
    EXPECT_LT(agent.transform().position().z, 2.8f);
    EXPECT_GT(agent.transform().position().z, 1.4f);
}

TEST_F(ContentRulesTest, WithoutABodyOnItsRootTheWalkedEnemyPassesTheTriggerUnseen) {
    EnemyOptions bodiless;
    bodiless.kinematicBody = false;
    Load(Json::array(
        {Ground(), PlayerBody("Player", {0, 0, -2}), FailZone(2),
         Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {}, 0, bodiless)}), 20.0f, 30.0f, 30.0f)}));
    Build();
    auto& agent = Get<NavMeshAgent>("Pack/A");
    StepUntil(12.0, [&] { return agent.transform().position().z < 0.0f; });
    EXPECT_LT(agent.transform().position().z, 0.0f) << "walked through";
    StepSeconds(3.5);
    EXPECT_TRUE(fails_.empty());
}

TEST_F(ContentRulesTest, TheAgentLeavesTheTurningToThePacksLookAt) {
    // A wall between the pack and the player: the agent walks round it while the member keeps facing the
    // player.
    Json ground = Ground();
    Json wall = combat_test::Node("Wall", {0, 1, 6});
    wall["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({6, 2, 1})}}};
    ground["children"].push_back(wall);
    Load(Json::array({ground, PlayerBody("Player", {0, 0, 0}),
                      Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {})}), 20.0f, 30.0f, 30.0f)}));
    Build();
    auto& agent = Get<NavMeshAgent>("Pack/A");
    float sideways = 0.0f;
    float worst = 1.0f;
    StepUntil(4.0, [&] {
        const Transform& t = agent.transform();
        const Vector3 toPlayer = (Find("Player").transform().position() - t.position()).Normalized();
        worst = std::min(worst, Vector3::Dot(t.forward(), toPlayer));
        const Vector3 v = agent.velocity();
        if (v.Length() > 0.5f) {
            sideways = std::max(sideways, 1.0f - Vector3::Dot(v.Normalized(), toPlayer));
        }
        return false;
    });
    EXPECT_GT(sideways, 0.1f) << "the agent had to walk round the wall";
    EXPECT_GT(worst, 0.999f) << "yet the member faced the player every frame";
}

TEST_F(ContentRulesTest, ATriggerVolumeOnLayer2DoesNotHideAnEnemyFromTheAimRay) {
    Load(Json::array({FailZone(4), Pack("Pack", {0, 0, 8}, Json::array({Enemy("A", {})}), 0.1f)}));
    StepFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 1000.0f));
    EXPECT_EQ(hit.sceneObject(), &Find("Pack/A"));
    // The same zone on the default layer would stand in the way.
    Find("Fail Zone").SetLayer(0);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 1000.0f));
    EXPECT_EQ(hit.sceneObject(), &Find("Fail Zone"));
}

TEST_F(ContentRulesTest, TheLayerMatrixKeepsBulletsOffBulletsAndEnemiesUntilTheShield) {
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
    for (auto p : pairs) {
        EXPECT_EQ(physics().LayersCollide(p.a, p.b), p.collide) << p.a << " x " << p.b;
        EXPECT_EQ(physics().LayersCollide(p.b, p.a), p.collide) << p.b << " x " << p.a;
    }
}

}  // namespace
