// The fail trigger: a living enemy's entry stops its pack and the enemy,
// flashes the red panel (opaque at 1 s, clear at 5 s) and raises the fail
// channel at 3 s; dead enemies, players and boxes are refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "combat/DeadController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/ui/Image.h"

using bulwark::combat::DeadController;
using bulwark::combat::EnemyController;
using bulwark::combat::EnemyPackController;

using namespace engine;
using combat_test::CombatTest;
using combat_test::Json;

namespace {

/// Notes the game time of every trigger entry on its object.
class TriggerProbe : public Behaviour {
public:
    // Filled for whatever collider enters, whatever its tag. This lets a test tell an entry that
    // DeadController refused from an object that did not reach the zone.
    std::vector<double> entries;

protected:
    void OnTriggerEnter(Collider&) override { entries.push_back(world().time()); }
};

// LoadScene() sets up the zone, two packs and the panel, Enter() puts one object into the zone,
// and the tests then step time and read fails_, the panel's alpha and the packs. Times are
// measured from the probe's record of the entry.
class DeadControllerTest : public CombatTest {
protected:
    DeadControllerTest() { ListenToFail(); }

    // Covers x -3 to 3 and z -0.5 to 0.5 around the origin. The packs stand at z = 6, so nothing
    // is inside until Enter() moves it there.
    static Json FailZone() {
        Json zone = combat_test::Node("Fail Zone", {0, 0, 0});
        zone["layer"] = combat_test::kRayPassLayer;
        zone["components"] = {{{"type", "BoxCollider"},
                               {"isTrigger", true},
                               {"center", Json::array({0, 1, 0})},
                               {"size", Json::array({6, 2, 1})}},
                              {{"type", "DeadController"}, {"gameEvent", combat_test::Asset(kFail)}}};
        return zone;
    }
    // Starts red with an alpha of 0, so the flash can be followed through the alpha alone.
    static Json RedPanel() {
        Json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}};
        canvas["children"] = {
            {{"name", "RedPanel"},
             {"components",
              {{{"type", "RectTransform"}}, {{"type", "Image"}, {"color", Json::array({1, 0, 0, 0})}}}}}};
        return canvas;
    }
    // The pack radius of 0.1 keeps the members where they are placed, so entries come from Enter()
    // alone. The closing frame lets the loaded components start before a test acts on them.
    void LoadScene(Json extra = Json::array(), bool withPanel = true) {
        Json objects = Json::array(
            {FailZone(),
             Pack("Pack", {0, 0, 6}, Json::array({Enemy("A", {-1, 0, 0}), Enemy("B", {1, 0, 0})}), 0.1f),
             Pack("Other Pack", {10, 0, 6}, Json::array({Enemy("C", {})}), 0.1f)});
        if (withPanel) {
            objects.push_back(RedPanel());
        }
        for (auto& e : extra) {
            objects.push_back(e);
        }
        Load(objects);
        probe_ = &Find("Fail Zone").AddComponent<TriggerProbe>();
        StepFrames(1);
    }
    /// Moves `path` into the fail zone and steps until the zone sees it.
    void Enter(const std::string& path) {
        // Compares with the earlier count because objects from previous calls stay in the zone and
        // in the list. The position is set in world space, which puts a member at the origin even
        // though its pack stands at z = 6.
        const size_t before = probe_->entries.size();
        Find(path).transform().SetPosition({0, 0, 0});
        StepUntil(0.5, [&] { return probe_->entries.size() > before; });
        ASSERT_GT(probe_->entries.size(), before) << path << " never entered";
    }
    float PanelAlpha() { return Get<Image>("Canvas/RedPanel").color.a; }

    TriggerProbe* probe_ = nullptr;
};

TEST_F(DeadControllerTest, ALivingEnemysEntryStopsItsPackAndRaisesTheFailChannelThreeSecondsLater) {
    LoadScene();
    EnemyPackController& pack = Get<EnemyPackController>("Pack");
    // Given before the entry, so that B has a destination which a stop of the whole pack would
    // take away.
    Get<NavMeshAgent>("Pack/B").SetDestination({1, 0, -20});
    Enter("Pack/A");
    const double entry = probe_->entries.back();
    EXPECT_TRUE(pack.isGameFail);
    EXPECT_EQ(pack.RunningRoutineCount(), 0);
    EXPECT_TRUE(Get<NavMeshAgent>("Pack/A").isStopped);
    EXPECT_FALSE(Get<Animator>("Pack/A").GetBool("move"));
    EXPECT_FALSE(Get<NavMeshAgent>("Pack/B").isStopped) << "the other members keep their destinations";
    EXPECT_TRUE(Get<NavMeshAgent>("Pack/B").hasDestination());
    EXPECT_FALSE(Get<EnemyPackController>("Other Pack").isGameFail) << "other packs are not affected";

    // Waits for a game time counted from the entry, so frames already spent since then do not
    // shift the moment of the check.
    StepUntil(1.0, [&] { return world().time() >= entry + 1.0; });
    EXPECT_NEAR(PanelAlpha(), 1.0f, 0.02f) << "opaque red at 1 s";
    EXPECT_TRUE(fails_.empty());
    // The raise is due 2 s from here, and the limit of 2.5 s leaves half a second to spare.
    StepUntil(2.5, [&] { return !fails_.empty(); });
    ASSERT_EQ(fails_.size(), 1u);
    // The delay can end only on a frame, hence a tolerance of one and a half frames.
    EXPECT_NEAR(fails_[0] - entry, DeadController::kFailDelay, 1.5 * testing_support::kFrame);
    EXPECT_GT(PanelAlpha(), 0.1f) << "raised before the flash has faded";
    // The extra frame makes sure the update that reaches the end of the fade has run.
    StepUntil(2.5, [&] { return world().time() >= entry + 5.0 + testing_support::kFrame; });
    EXPECT_NEAR(PanelAlpha(), 0.0f, 0.01f) << "clear again at 5 s";
    EXPECT_EQ(Get<Image>("Canvas/RedPanel").color.r, 1.0f);
}

TEST_F(DeadControllerTest, EachLivingEntryRaisesTheChannelAgainThreeSecondsAfterIt) {
    LoadScene();
    Enter("Pack/A");
    StepSeconds(1.0);
    // B belongs to the pack that A's entry has already stopped, so this also shows that a failed
    // pack does not block a later raise.
    Enter("Pack/B");
    StepSeconds(4.0);
    ASSERT_EQ(fails_.size(), 2u);
    // Both raises carry the same delay, so the gap between them must equal the gap between the two
    // entries.
    EXPECT_NEAR(fails_[1] - fails_[0], probe_->entries[1] - probe_->entries[0],
                1.5 * testing_support::kFrame);
}

TEST_F(DeadControllerTest, DeadEnemiesPlayersAndBoxesDoNotFailTheLevel) {
    Json player = PlayerBody("Player", {20, 0, 0});
    // PlayerBody() makes a bare collider. The kinematic body lets the trigger notice it, so the
    // entry really happens and can be refused.
    player["components"].push_back({{"type", "Rigidbody"}, {"isKinematic", true}});
    Json box = combat_test::Node("Crate", {-20, 0, 0});
    box["tag"] = "Box";
    // There is no floor in this scene, so gravity is off to keep the crate from falling before its
    // turn.
    box["components"] = {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}, {"useGravity", false}}};
    LoadScene(Json::array({player, box}));
    Get<EnemyController>("Pack/A").dead = true;
    for (const char* who : {"Pack/A", "Player", "Crate"}) {
        // Enter() fails the test if the probe sees nothing, so an empty fails_ below means three
        // refusals and not three misses.
        Enter(who);
    }
    StepSeconds(4.0);
    EXPECT_TRUE(fails_.empty());
    EXPECT_FALSE(Get<EnemyPackController>("Pack").isGameFail);
    EXPECT_NEAR(PanelAlpha(), 0.0f, 1e-6f);
}

TEST_F(DeadControllerTest, AnEnemyWithoutAControllerOrPackWarnsOnceAndDoesNothingElse) {
    LoadScene();
    world().Destroy(*Find("Pack/A").GetComponent<EnemyController>());
    // C keeps its EnemyController but becomes a root object, which is why it is entered below as
    // "C" and not by its old path.
    Find("Other Pack/C").transform().SetParent(nullptr);
    StepFrames(1);
    // Opened after the scene has been taken apart, so the warnings counted below come from the
    // entries.
    testing_support::LogCapture log;
    Enter("Pack/A");
    Enter("C");
    StepSeconds(4.0);
    EXPECT_TRUE(fails_.empty());
    EXPECT_FALSE(Get<EnemyPackController>("Pack").isGameFail);
    const auto lines = combat_test::Warnings(log, "DeadController");
    // One line for each entry, in the order of the Enter() calls: A lacks the controller, C lacks
    // the pack.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("'A', tagged \"Enemy\", entered without an EnemyController"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("'C', tagged \"Enemy\", entered without a parent with an EnemyPackController"),
              std::string::npos)
        << lines[1];
    EXPECT_NEAR(PanelAlpha(), 0.0f, 1e-6f);
}

TEST_F(DeadControllerTest, WithoutARedPanelItWarnsAtStartAndStillFailsTheLevel) {
    // Must be opened before LoadScene(), because the warning is written during the frame that
    // LoadScene() steps.
    testing_support::LogCapture log;
    LoadScene(Json::array(), false);
    EXPECT_EQ(combat_test::Warnings(log, "no active object named \"RedPanel\"").size(), 1u);
    Enter("Pack/A");
    // Half a second more than the delay, enough for the one raise that the missing panel must not
    // prevent.
    StepSeconds(3.5);
    EXPECT_EQ(fails_.size(), 1u);
}

}  // namespace
