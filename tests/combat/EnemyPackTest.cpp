// Enemy packs and their members: the live pack count and the enemy-killed
// channel, the emptied sequence, detection and engagement, the one attack timer
// with its first wait and random waits, and the aim-target snapshot in shots.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentError.h"
#include "platform/navigation/NavMeshAgent.h"

using bulwark::combat::BulletScript;
using bulwark::combat::EnemyController;
using bulwark::combat::EnemyPackController;
using bulwark::combat::PlayerController;

using namespace engine;
using combat_test::CombatTest;
using combat_test::EnemyOptions;
using combat_test::Json;

namespace {

// Loads small JSON scenes of packs, steps the world by frames or seconds, and reads the outcome
// from the packs, their members and the bullets. The constructor subscribes to kills, so kills_
// holds the pack counts in the order they were raised. The first step after loading lets packs
// count themselves and detect a player; a test then changes state between frames, and the pack
// reacts in the next one. Times are sampled at whole frames, which is why the time checks allow a
// frame or two of slack.
class EnemyPackTest : public CombatTest {
protected:
    // Subscribes before a test can call Load, so a raise in the very first frame is already
    // recorded.
    EnemyPackTest() { ListenToKills(); }

    EnemyPackController& PackOf(const std::string& name) { return Get<EnemyPackController>(name); }

    /// Game times at which bullets appeared, watched frame by frame for `seconds`.
    std::vector<double> ShotTimes(double seconds) {
        // A bullet must still exist at the end of a frame to be noticed, and its time is the end
        // of that frame. Two bullets born in one frame give two equal entries.
        std::vector<double> times;
        std::set<uint32_t> seen;
        const double end = world().time() + seconds;
        while (world().time() < end) {
            StepFrames(1);
            for (BulletScript* b : Bullets()) {
                // The key mixes the slot index with its generation, so a new bullet that reuses a
                // destroyed bullet's slot counts as new. Index 2, generation 1 gives 2000007;
                // generation 2 of the same slot gives 2000008. insert().second is true only the
                // first time a key is seen.
                if (seen.insert(b->sceneObject().id().index * 1000003u + b->sceneObject().id().generation)
                        .second) {
                    times.push_back(world().time());
                }
            }
        }
        return times;
    }
};

// The raised value is the count after the decrement: two packs start, one leaves, so the channel
// carries 1. Had the empty pack gone before the other counted itself, it would have carried 0.
TEST_F(EnemyPackTest, APackWithoutMembersIsEmptiedOnItsFirstFrameAfterCounting) {
    Load(Json::array(
        {Pack("Waiting", {0, 0, 20}, Json::array({Enemy("A", {})})), Pack("Empty", {0, 0, 40}, {})}));
    StepFrames(1);
    // Both packs counted themselves at start; the empty one took itself off again in its first frame.
    EXPECT_EQ(EnemyPackController::PackCount(), 1);
    EXPECT_EQ(kills_, (std::vector<int32_t>{1}));
}

TEST_F(EnemyPackTest, TwoPacksEmptiedInTurnRaiseTheCountsStillAlive) {
    Load(Json::array({Pack("First", {0, 0, 20}, Json::array({Enemy("A", {})})),
                      Pack("Second", {0, 0, 40}, Json::array({Enemy("B", {})}))}));
    StepFrames(1);
    EXPECT_EQ(EnemyPackController::PackCount(), 2);

    // The removal happens between frames and the pack acts on it in the next step. A step after
    // each removal keeps the two raises apart, so they arrive as 1 and then 0.
    PackOf("First").RemoveEnemy(Find("First/A"));
    StepFrames(1);
    PackOf("Second").RemoveEnemy(Find("Second/B"));
    StepFrames(1);
    EXPECT_EQ(kills_, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(EnemyPackController::PackCount(), 0);
}

TEST_F(EnemyPackTest, TheEmptiedSequenceRunsOnceAndThePackGoesTenSecondsLater) {
    Load(Json::array({Pack("Pack", {0, 0, 20}, Json::array({Enemy("A", {})}))}));
    StepFrames(1);
    PackOf("Pack").RemoveEnemy(Find("Pack/A"));
    // The pack notices the missing member only in the frame that follows, so the countdown starts
    // one frame later than the present time.
    const double emptiedAt = world().time() + testing_support::kFrame;
    StepFrames(1);
    ASSERT_EQ(kills_.size(), 1u);
    // Stops just short of the removal, so the pack must still exist here; the wait below then
    // allows up to one more second for it to go.
    StepSeconds(9.9);
    EXPECT_EQ(kills_.size(), 1u) << "once, however many frames follow";
    ASSERT_NE(world().FindByName("Pack"), nullptr);
    StepUntil(1.0, [&] { return world().FindByName("Pack") == nullptr; });
    EXPECT_EQ(world().FindByName("Pack"), nullptr);
    EXPECT_NEAR(world().time() - emptiedAt, EnemyPackController::kRemoveAfter, 2 * testing_support::kFrame);
}

TEST_F(EnemyPackTest, AuthoredMembersStayInFrontOfTheChildren) {
    Json pack = Pack("Pack", {0, 0, 20}, Json::array({Enemy("A", {}), Enemy("B", {})}));
    // The controller is the pack's first component, hence index 0. Loose has no components at all
    // and still loads as an authored entry, although a child without an EnemyController is
    // refused.
    pack["components"][0]["enemies"] = Json::array({combat_test::Ref("Loose")});
    Load(Json::array({Json{{"name", "Loose"}}, pack}));
    StepFrames(1);
    const auto& enemies = PackOf("Pack").enemies;
    ASSERT_EQ(enemies.size(), 3u);
    EXPECT_EQ(enemies[0].get(), &Find("Loose"));
    EXPECT_EQ(enemies[1].get(), &Find("Pack/A"));
    EXPECT_EQ(enemies[2].get(), &Find("Pack/B"));
}

TEST_F(EnemyPackTest, APlayerWithinTheRadiusEngagesEveryMember) {
    EnemyOptions off;
    // The colliders start switched off, so finding them enabled later can only be the pack's
    // doing.
    off.boxEnabled = false;
    Load(
        Json::array({PlayerBody("Player", {0, 0, 0}),
                     Pack("Pack", {0, 0, 4},
                          Json::array({Enemy("A", {-1, 0, 0}, 90, off), Enemy("B", {1, 0, 0}, 270, off)}))}));
    StepFrames(1);
    EnemyPackController& pack = PackOf("Pack");
    ASSERT_TRUE(pack.target);
    EXPECT_EQ(&pack.target->sceneObject(), &Find("Player"));
    for (const char* member : {"Pack/A", "Pack/B"}) {
        SCOPED_TRACE(member);
        SceneObject& enemy = Find(member);
        EXPECT_TRUE(enemy.GetComponent<BoxCollider>()->enabled)
            << "the pack switches the member's collider on";
        // The player stands at the origin, so the negated position points at it. For a member at
        // (-1, 0, 4) that is about (0.243, 0, -0.970), and a dot product of 1 with the forward
        // vector means it looks straight there.
        const Vector3 toPlayer = (Vector3{} - enemy.transform().position()).Normalized();
        EXPECT_NEAR(Vector3::Dot(enemy.transform().forward(), toPlayer), 1.0f, 1e-4f) << "faces the player";
        auto* agent = enemy.GetComponent<NavMeshAgent>();
        EXPECT_TRUE(agent->hasDestination());
        EXPECT_EQ(agent->destination(), Vector3{});
        EXPECT_TRUE(enemy.GetComponent<Animator>()->GetBool("move"));
    }
    EXPECT_EQ(pack.RunningRoutineCount(), 1) << "one attack timer per pack";
    // The player stays in range for these frames; the count must stay at 1, so seeing the player
    // again may not start a second timer.
    StepFrames(10);
    EXPECT_EQ(pack.RunningRoutineCount(), 1);
}

TEST_F(EnemyPackTest, APlayerIsDetectedOnWhateverLayerItStands) {
    Json player = PlayerBody("Player", {0, 0, 0});
    player["layer"] = 23;
    Load(Json::array({player, Pack("Pack", {0, 0, 4}, Json::array({Enemy("A", {})}))}));
    StepFrames(1);
    EXPECT_TRUE(Get<EnemyPackController>("Pack").target);
    Find("Player").SetLayer(5);
    // Moving the player along with the layer change makes the result visible: an agent that had
    // lost the player would keep the old destination (0, 0, 0).
    Find("Player").transform().SetPosition({0, 0, 1});
    StepFrames(1);
    EXPECT_EQ(Get<NavMeshAgent>("Pack/A").destination(), (Vector3{0, 0, 1})) << "found on its new layer";
}

TEST_F(EnemyPackTest, APlayerOutsideTheRadiusIsNotDetected) {
    Load(Json::array(
        {PlayerBody("Player", {0, 0, 0}), Pack("Pack", {0, 0, 8}, Json::array({Enemy("A", {})}), 5.0f)}));
    // The pack is 8 units away with a radius of 5. A routine count of 0 after three seconds shows
    // that the timer was not even started, rather than merely still waiting.
    StepSeconds(3.0);
    EnemyPackController& pack = PackOf("Pack");
    EXPECT_FALSE(pack.target);
    EXPECT_EQ(pack.RunningRoutineCount(), 0);
    EXPECT_FALSE(Find("Pack/A").GetComponent<NavMeshAgent>()->hasDestination());
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(EnemyPackTest, AFailedPackNoLongerDetectsAPlayerWalkingIn) {
    Load(Json::array(
        {PlayerBody("Player", {0, 0, -10}), Pack("Pack", {0, 0, 4}, Json::array({Enemy("A", {})}))}));
    // Set before the first step, so no frame runs with the pack unfailed. The player begins 14
    // units away and is then put 2 units from the pack, closer than the 4 units at which other
    // tests here are detected with the same default radius.
    PackOf("Pack").isGameFail = true;
    StepFrames(1);
    Find("Player").transform().SetPosition({0, 0, 2});
    StepSeconds(2.0);
    EXPECT_FALSE(PackOf("Pack").target);
    EXPECT_EQ(PackOf("Pack").RunningRoutineCount(), 0);
}

// Equal bounds of 0.5 take the chance out of the random wait. The first shot is due at 1 + 0.5 =
// 1.5 s and the next at 2.0, 2.5 and 3.0 s, so four fit into the three seconds watched. A shot may
// come up to two frames late but not early.
TEST_F(EnemyPackTest, TheFirstShotComesOneSecondPlusTheRandomWaitAfterDetection) {
    Load(Json::array({PlayerBody("Player", {0, 0, 0}),
                      Pack("Pack", {0, 0, 4}, Json::array({Enemy("A", {})}), 5.0f, 0.5f, 0.5f)}));
    StepFrames(1);  // detection in this frame
    const double detectedAt = world().time();
    const std::vector<double> shots = ShotTimes(3.0);
    ASSERT_GE(shots.size(), 4u);
    EXPECT_GE(shots[0] - detectedAt, 1.5 - 1e-6);
    EXPECT_LT(shots[0] - detectedAt, 1.5 + 2 * testing_support::kFrame);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_NEAR(shots[i] - shots[i - 1], 0.5, 1.5 * testing_support::kFrame) << "shot " << i;
    }
}

TEST_F(EnemyPackTest, RandomWaitsStayWithinTheirBoundsAndPickMembersFromTheSharedGenerator) {
    Load(Json::array({PlayerBody("Player", {0, 0, 0}),
                      Pack("Pack", {0, 0, 4}, Json::array({Enemy("A", {-1, 0, 0}), Enemy("B", {1, 0, 0})}),
                           5.0f, 0.25f, 1.0f)}));
    StepFrames(1);
    const uint64_t drawsBefore = world().random().drawCount();
    const std::vector<double> shots = ShotTimes(8.0);
    // Even the longest waits give seven shots: the first at 1 + 1 = 2 s, then one each second up
    // to 8 s.
    ASSERT_GE(shots.size(), 7u);
    for (size_t i = 1; i < shots.size(); ++i) {
        // Both ends of a gap are rounded to frames, so a wait at the lower bound can look up to a
        // frame shorter than it was.
        EXPECT_GE(shots[i] - shots[i - 1], 0.25 - testing_support::kFrame);
        EXPECT_LE(shots[i] - shots[i - 1], 1.0 + 2 * testing_support::kFrame);
    }
    // Each shot draws a wait and a member (the bullets draw their material too).
    EXPECT_GE(world().random().drawCount() - drawsBefore, 2 * shots.size());
}

TEST_F(EnemyPackTest, TheTimerEndsWithoutAShotWhenNoMemberIsLeft) {
    Load(Json::array({PlayerBody("Player", {0, 0, 0}),
                      Pack("Pack", {0, 0, 4}, Json::array({Enemy("A", {})}), 5.0f, 0.5f, 0.5f)}));
    StepFrames(1);
    EnemyPackController& pack = PackOf("Pack");
    pack.enemies.clear();  // left without the emptied sequence's stop: the timer must end by itself
    // Set in the same pause between frames as the clear, because an unfailed pack without members
    // runs the emptied sequence in its next frame. The two seconds that follow reach past 1.5 s,
    // when the first shot would have come.
    pack.isGameFail = true;
    StepSeconds(2.0);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(pack.RunningRoutineCount(), 0);
}

TEST_F(EnemyPackTest, AShotCarriesTheAimTargetOfItsMomentOnly) {
    Load(
        Json::array({Pack("Pack", {0, 0, 4}, Json::array({Enemy("A", {-1, 0, 0}), Enemy("B", {1, 0, 0})}))}));
    StepFrames(1);
    SceneObject& a = Find("Pack/A/Dead Point");
    SceneObject& b = Find("Pack/B/Dead Point");
    EnemyController& shooter = Get<EnemyController>("Pack/A");

    ASSERT_FALSE(PlayerController::target()) << "a new world aims at nothing";
    // No frame is stepped from here to the end of the test, so the bullets have not moved and can
    // be compared with the muzzle exactly. The scene has no player either, so no aim ray
    // overwrites the targets set by hand.
    shooter.Shoot();
    PlayerController::target() = &a;
    shooter.Shoot();
    PlayerController::target() = &b;  // the aim moves on

    std::vector<BulletScript*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 2u);
    EXPECT_FALSE(bullets[0]->target) << "fired while aiming at no enemy";
    EXPECT_EQ(bullets[1]->target.get(), &a) << "a snapshot, not a link to the aim";
    const Transform& muzzle = Find("Pack/A/Muzzle").transform();
    EXPECT_EQ(bullets[1]->transform().position(), muzzle.position());
    EXPECT_NEAR(Quaternion::Angle(bullets[1]->transform().rotation(), muzzle.rotation()), 0.0f, 0.01f);
}

TEST_F(EnemyPackTest, ADeathSwapsThePartAndGreysOnlyThisMembersMaterial) {
    Load(
        Json::array({Pack("Pack", {0, 0, 4}, Json::array({Enemy("A", {-1, 0, 0}), Enemy("B", {1, 0, 0})}))}));
    StepFrames(1);
    EnemyController& a = Get<EnemyController>("Pack/A");
    // Read now because the helmet no longer exists once the swap is done; the broken part must
    // appear in the same place.
    const Vector3 helmetAt = Find("Pack/A/Helmet").transform().position();
    a.DestructibleChange();
    a.DestructibleChange();  // the part is replaced once
    a.DoColorChange();
    // Long enough for the colour change to reach its final grey and for the replaced helmet to be
    // gone from the world.
    StepSeconds(1.05);
    EXPECT_EQ(world().FindByName("Pack/A/Helmet"), nullptr);
    std::vector<SceneObject*> twins;
    // Counts the replacements among the member's direct children; a second one would mean that the
    // repeated DestructibleChange had swapped again.
    for (Transform* child : Find("Pack/A").transform().children()) {
        if (child->sceneObject().name() == "Broken Part") {
            twins.push_back(&child->sceneObject());
        }
    }
    ASSERT_EQ(twins.size(), 1u);
    EXPECT_EQ(twins[0]->transform().position(), helmetAt);
    const Color grey = Get<MeshRenderer>("Pack/A").material().color;
    EXPECT_NEAR(grey.r, 0.3f, 1e-4f);
    EXPECT_NEAR(grey.g, 0.3f, 1e-4f);
    EXPECT_NEAR(grey.b, 0.3f, 1e-4f);
    EXPECT_NEAR(Get<MeshRenderer>("Pack/B").ResolveLook().color.r, 0.8f, 1e-4f)
        << "the other member keeps its colour";
}

// Each case spoils one thing in a pack that is alone in its scene. The expected text is compared
// whole, including the path: object 0 is the pack and component 0 its controller.
TEST_F(EnemyPackTest, MembersWithoutTheirPartsAndPacksWithoutAChannelAreRefusedAtLoad) {
    struct Case {
        const char* name;
        Json pack;
        const char* problem;
    };
    Json loose = Pack("Pack", {}, Json::array({Json{{"name", "Crate"}}}));
    Json noChannel = Pack("Pack", {}, {});
    noChannel["components"][0].erase("killedEvent");
    const Case cases[] = {
        {"a child that is not a member", loose,
         "EnemyPackController: the child 'Crate' carries no EnemyController, BoxCollider"},
        {"no enemy-killed channel", noChannel, "EnemyPackController.killedEvent: the reference is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Load(Json::array({c.pack}));
            // Records a failure without leaving the test, so the remaining case still runs.
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("test.scene.json: /objects/0/components/0: ") + c.problem);
        }
    }
}

}  // namespace
