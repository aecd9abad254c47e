// What the fight shows and how it feels, beside its rules: the aim marker
// follows the aim target and vanishes without one, a bullet's colour turns from
// hostile to the player's at the shield, a killing deflection slows time
// briefly and gives the scale back (but never undoes a pause), and the stars of
// a win come from the hits taken and the time.

#include <gtest/gtest.h>

#include "combat/AimMarker.h"
#include "combat/BulletLook.h"
#include "combat/CombatHud.h"
#include "combat/CombatTally.h"
#include "combat/CombatTestSupport.h"
#include "combat/DangerView.h"
#include "combat/Flash.h"
#include "combat/HitStop.h"
#include "platform/render/Renderer.h"

using bulwark::combat::AimMarker;
using bulwark::combat::BulletLook;
using bulwark::combat::BulletScript;
using bulwark::combat::CombatHud;
using bulwark::combat::CombatTally;
using bulwark::combat::DangerView;
using bulwark::combat::EnemyController;
using bulwark::combat::EnemyPackController;
using bulwark::combat::Flash;
using bulwark::combat::HitStop;
using bulwark::combat::PlayerController;

using namespace engine;
using combat_test::CombatTest;
using combat_test::Json;
using combat_test::kShotHeight;

namespace {

class FeelTest : public CombatTest {
protected:
    /// The test bullet with its look, placed before its rules as in the game's bullet: it must see a strike
    /// before the rules destroy the bullet or switch off what it struck.
    FeelTest() {
        Json bullet = BulletJson();
        bullet["components"].insert(bullet["components"].begin() + 3, Json{{"type", "BulletLook"}});
        WriteBullet(bullet);
    }
    static BulletLook& LookOf(BulletScript& bullet) { return *bullet.GetComponent<BulletLook>(); }

    /// Pack "Pack" 2 units behind the origin with members A (x -2) and B (x +2), a shield 3 units ahead,
    /// and the scene's feel components.
    void LoadFight() {
        Json feel = combat_test::Node("Feel");
        feel["components"] = {{{"type", "AimMarker"}}, {{"type", "HitStop"}}};
        Load(Json::array(
            {Pack("Pack", {0, 0, -2}, Json::array({Enemy("A", {-2, 0, 0}), Enemy("B", {2, 0, 0})}), 0.1f),
             Shield("Shield", {0, kShotHeight, 3}, 0), feel}));
        StepFrames(1);
    }
    AimMarker& Marker() { return Get<AimMarker>("Feel"); }
};

TEST_F(FeelTest, TheAimMarkerFollowsTheHeldEnemyAndVanishesWithoutOne) {
    LoadFight();
    EXPECT_FALSE(Marker().shown()) << "no aim target yet";

    PlayerController::target() = &Find("Pack/A/Dead Point");
    StepFrames(1);
    EXPECT_EQ(Marker().marked(), &Find("Pack/A"));
    EXPECT_LT(Vector3::Distance(Marker().ringCentre(), Find("Pack/A/Dead Point").transform().position()),
              1e-4f);

    PlayerController::target() = &Find("Pack/B/Dead Point");
    StepFrames(1);
    EXPECT_EQ(Marker().marked(), &Find("Pack/B")) << "it moves with the aim";

    Get<EnemyController>("Pack/B").dead = true;
    StepFrames(1);
    EXPECT_FALSE(Marker().shown()) << "a fallen enemy is no longer held";

    PlayerController::target() = nullptr;
    StepFrames(1);
    EXPECT_FALSE(Marker().shown());
    EXPECT_EQ(Marker().marked(), nullptr);
}

TEST_F(FeelTest, ABulletShowsTheHostileColourUntilTheShieldSendsItBackThenThePlayers) {
    LoadFight();
    BulletScript& bullet = Fire({0, kShotHeight, 0}, 0, &Find("Pack/A/Dead Point"));
    BulletLook& look = LookOf(bullet);
    const Ref<SceneObject> object(&bullet.sceneObject());
    StepFrames(2);
    auto* renderer = bullet.GetComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(look.deflected());
    EXPECT_EQ(renderer->ResolveLook().color, look.incomingColor) << "over the material its rules picked";

    StepUntil(2.0, [&] { return !object || look.deflected(); });
    ASSERT_TRUE(object);
    ASSERT_TRUE(look.deflected());
    EXPECT_EQ(bullet.sceneObject().layer(), BulletLook::kDeflectedLayer);
    StepFrames(1);
    ASSERT_TRUE(object);
    EXPECT_EQ(renderer->ResolveLook().color, look.deflectedColor);
}

TEST_F(FeelTest, AHitOnThePlayerAndAKillEachCountOnceInTheTally) {
    Load(Json::array({PlayerBody("Player", {0, 0, 3}),
                      Pack("Pack", {0, 0, -3}, Json::array({Enemy("A", {0, 0, 0})}), 0.1f)}));
    StepFrames(1);
    Fire({0, 1, 0}, 0);  // at the player
    // At the enemy, as a shield sends it back (only deflected bullets strike enemies).
    Fire({0, 1, -1}, 180).sceneObject().SetLayer(combat_test::kDeflectedLayer);
    StepSeconds(1.5);
    EXPECT_EQ(CombatTally::Of(world()).hitsTaken, 1);
    EXPECT_EQ(CombatTally::Of(world()).kills, 1);
    EXPECT_TRUE(Get<EnemyController>("Pack/A").dead);
    EXPECT_NE(Find("Pack/A").GetComponent<Flash>(), nullptr) << "the killed body flashed";
}

TEST_F(FeelTest, AKillingDeflectionSlowsTimeBrieflyAndGivesTheScaleBack) {
    LoadFight();
    BulletScript& bullet = Fire({0, kShotHeight, 0}, 0, &Find("Pack/A/Dead Point"));
    BulletLook& look = LookOf(bullet);
    look.hitStopSeconds = 0.1f;
    look.hitStopScale = 0.05f;
    StepUntil(2.0, [&] { return world().timeScale() < 1.0f; });
    ASSERT_FLOAT_EQ(world().timeScale(), 0.05f) << "the shield strike on the way to a living enemy";
    const double slowedAt = world().unscaledTime();
    while (world().timeScale() < 1.0f && world().unscaledTime() - slowedAt < 1.0) {
        StepFrames(1);
    }
    EXPECT_FLOAT_EQ(world().timeScale(), 1.0f);
    EXPECT_NEAR(world().unscaledTime() - slowedAt, 0.1, 1.0 / 60 + 1e-6) << "unscaled seconds, not game time";
}

TEST_F(FeelTest, AHitStopNeverUndoesAPauseMadeDuringItAndEndsWhenThePauseGivesItsScaleBack) {
    LoadFight();
    HitStop& stop = Get<HitStop>("Feel");
    stop.Begin(0.05f, 0.2f);
    EXPECT_FLOAT_EQ(world().timeScale(), 0.2f);
    world().SetTimeScale(0.0f);  // a pause, which keeps the 0.2 it found
    StepFrames(10);
    EXPECT_FLOAT_EQ(world().timeScale(), 0.0f) << "still paused after the hit-stop's end";
    world().SetTimeScale(0.2f);  // the pause ends
    StepFrames(1);
    EXPECT_FALSE(stop.active());
    EXPECT_FLOAT_EQ(world().timeScale(), 1.0f) << "not left slowed for good";

    // Nor does it start while paused.
    world().SetTimeScale(0.0f);
    stop.Begin(0.05f, 0.2f);
    EXPECT_FALSE(stop.active());
    EXPECT_FLOAT_EQ(world().timeScale(), 0.0f);
}

// The danger: a fail zone 12 units wide across z = 0; pack "Near" 3 units from it, pack "Far" 9 units.
class DangerTest : public CombatTest {
protected:
    void LoadZoneAndPacks() {
        Json zone = combat_test::Node("Fail Zone", {0, 0, 0});
        zone["layer"] = combat_test::kRayPassLayer;
        zone["components"] = {{{"type", "BoxCollider"},
                               {"isTrigger", true},
                               {"center", Json::array({0, 1, 0})},
                               {"size", Json::array({12, 2, 1})}},
                              {{"type", "DeadController"}, {"gameEvent", combat_test::Asset(kFail)}}};
        Json view = combat_test::Node("Feel");
        view["components"] = {{{"type", "DangerView"}, {"warnDistance", 4.0}}};
        Load(Json::array({zone,
                          Pack("Near", {0, 0, 3.5f},
                               Json::array({Enemy("A", {-1, 0, 0}), Enemy("B", {1, 0, 1.5f})}), 0.1f),
                          Pack("Far", {0, 0, 9}, Json::array({Enemy("C", {})}), 0.1f), view}));
        StepFrames(1);
    }
    DangerView& View() { return Get<DangerView>("Feel"); }
};

TEST_F(DangerTest, EnemiesNearAZonePulseAndTheOneThatCrossesStaysMarkedForAWhile) {
    LoadZoneAndPacks();
    EXPECT_NEAR(DangerView::DistanceToZone(Find("Fail Zone"), {0, 0, 3.5f}), 3.0f, 1e-4f);
    EXPECT_NEAR(DangerView::DistanceToZone(Find("Fail Zone"), {2, 0, 0.2f}), 0.0f, 1e-4f) << "inside";
    StepFrames(1);
    std::vector<SceneObject*> nearing;
    for (const auto& e : View().nearing()) {
        nearing.push_back(e.get());
    }
    EXPECT_EQ(nearing, (std::vector<SceneObject*>{&Find("Near/A")})) << "B is 4.5 away, C 8.5";
    EXPECT_NE(Find("Fail Zone").transform().Find("Danger Line"), nullptr) << "the zone is drawn bold";

    // The zone fails pack Near, as it does when a member enters: A is the nearest, so A crossed.
    Get<EnemyPackController>("Near").isGameFail = true;
    StepFrames(1);
    EXPECT_EQ(View().offender(), &Find("Near/A"));
    EXPECT_TRUE(View().nearing().empty()) << "a failed pack no longer pulses";
    StepSeconds(View().offenderSeconds - 0.1f);
    EXPECT_EQ(View().offender(), &Find("Near/A")) << "in sight under the red flash";
    StepSeconds(0.2f);
    EXPECT_EQ(View().offender(), nullptr) << "gone when the fail screen comes";
}

TEST_F(DangerTest, ASwitchedOffZoneOrPackDropsOutOfTheViewAndComesBackWithIt) {
    LoadZoneAndPacks();
    auto nearingA = [&] {
        StepFrames(1);
        return View().nearing().size() == 1 && View().nearing()[0].get() == &Find("Near/A");
    };
    ASSERT_TRUE(nearingA());
    SceneObject& zone = Find("Fail Zone");
    zone.SetActive(false);
    EXPECT_TRUE(!nearingA() && View().nearing().empty()) << "no zone, nothing to come near";
    zone.SetActive(true);
    EXPECT_TRUE(nearingA()) << "the zone is back";
    SceneObject& pack = Find("Near");
    pack.SetActive(false);
    StepFrames(1);
    EXPECT_TRUE(View().nearing().empty()) << "a switched-off pack is not watched";
    pack.SetActive(true);
    EXPECT_TRUE(nearingA());
    world().Destroy(zone);
    StepFrames(2);
    EXPECT_TRUE(View().nearing().empty()) << "a destroyed zone is gone from the view";
}

// A flash on an object: every renderer below it glows and fades on unscaled time, a renderer put under
// it meanwhile (the part a kill swaps in) takes up the fade, and at the end only the glow goes.
TEST_F(CombatTest, AFlashReachesEveryRendererBelowFadesAndLeavesOtherOverridesAlone) {
    SceneObject& body = world().CreateObject("Body");
    auto& own = body.AddComponent<MeshRenderer>();
    SceneObject& hidden = world().CreateObject("Hidden", &body.transform());
    auto& off = hidden.AddComponent<MeshRenderer>();
    hidden.SetActive(false);
    own.SetPropertyColor(MaterialProperty::kColor, Color::Black());  // someone else's override
    auto glow = [](const Renderer& r) { return r.ResolveLook().emission; };
    const Color kGlow{1.0f, 0.5f, 0.0f, 1.0f};

    world().SetTimeScale(0.0f);  // the fade runs on unscaled time
    Flash::On(body, kGlow, 0.5f);
    EXPECT_EQ(glow(own), kGlow) << "at full strength at once";
    EXPECT_FALSE(off.HasPropertyBlock()) << "an inactive branch is left out";
    SceneObject& part = world().CreateObject("Part", &body.transform());
    auto& swapped = part.AddComponent<MeshRenderer>();
    StepFrames(15);  // a quarter second of unscaled time
    EXPECT_NEAR(glow(own).r, 0.5f, 0.05f) << "half way";
    EXPECT_EQ(glow(swapped), glow(own)) << "the new part glows with the rest";
    StepFrames(18);
    EXPECT_EQ(glow(own), Color::Black()) << "the glow is gone";
    EXPECT_FALSE(swapped.HasPropertyBlock());
    EXPECT_TRUE(own.HasPropertyBlock());
    EXPECT_EQ(own.ResolveLook().color, Color::Black()) << "the other override stays";
    EXPECT_FALSE(body.GetComponent<Flash>()->enabled()) << "done, kept for the next flash";
}

TEST_F(DangerTest, TheHudCountsTheFollowedLevelsEnemiesAndKeepsTheFallenOnesOfAGonePack) {
    Json level = combat_test::Node("Level");
    level["children"] = {
        PlayerBody("Player", {0, 0, -5}),
        Pack("Pack", {0, 0, 3}, Json::array({Enemy("A", {-1, 0, 0}), Enemy("B", {1, 0, 0})}), 0.1f)};
    Json other = combat_test::Node("Next Level", {0, 0, 100});
    other["children"] = {Pack("Far Pack", {0, 0, 0}, Json::array({Enemy("C", {})}), 0.1f)};
    Json hud = combat_test::Node("HUD");
    hud["components"] = {{{"type", "VirtualCamera"}, {"follow", combat_test::Ref("Level/Player")}},
                         {{"type", "CombatHud"},
                          {"gameCam", combat_test::Ref("HUD", "VirtualCamera")},
                          {"items", combat_test::Ref("HUD/Items")}}};
    hud["children"] = {combat_test::Node("Items")};
    Load(Json::array({level, other, hud}));
    StepFrames(1);
    CombatHud& counts = Get<CombatHud>("HUD");
    EXPECT_EQ(counts.total(), 2) << "the next level's enemy is not this level's";
    EXPECT_EQ(counts.standing(), 2);
    Get<EnemyController>("Level/Pack/A").dead = true;
    StepFrames(1);
    EXPECT_EQ(counts.standing(), 1);
    world().Destroy(Find("Level/Pack"));  // an emptied pack goes 10 s after its last fall
    StepFrames(2);
    EXPECT_EQ(counts.standing(), 0);
    EXPECT_EQ(counts.total(), 2);
}

TEST(StarsTest, StarsComeFromTheHitsTakenAndTheTime) {
    struct Case {
        int hits;
        double seconds;
        int stars;
    };
    const double par = 40.0;
    for (const Case& c : std::initializer_list<Case>{
             {0, 20.0, 3},  // clean and quick
             {1, 39.9, 3},  // one hit is forgiven
             {2, 20.0, 2},  // more than one hit
             {3, 20.0, 2},
             {4, 20.0, 1},  // more than three
             {0, 40.1, 2},  // slow
             {2, 41.0, 1},  // hit and slow
             {9, 99.0, 1},  // never fewer than one
         }) {
        EXPECT_EQ(CombatHud::StarsFor(c.hits, c.seconds, par), c.stars)
            << c.hits << " hits, " << c.seconds << " s";
    }
}

}  // namespace
