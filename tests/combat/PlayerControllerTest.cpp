// The player controller: the angle wrap, drag aiming (only while standing, a
// full turn per view width, the limit 90 degrees either side of the stop
// heading), the aim ray and the shared aim target, walking and stopping along a
// path, the finish line and the camera priorities.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "combat/ShieldRotator.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentError.h"
#include "platform/render/VirtualCamera.h"
#include "platform/splines/PathFollower.h"
#include "services/HapticManager.h"

using bulwark::combat::EnemyPackController;
using bulwark::combat::PlayerController;
using bulwark::combat::ShieldRotator;
using bulwark::events::FinishLineTouchData;
using bulwark::events::FinishLineTouchGameEvent;
using bulwark::events::GameEventAction;
using bulwark::services::HapticManager;

using namespace engine;
using combat_test::CombatTest;
using combat_test::Json;

namespace {

// Drives a player through injected touches, stepped frames and direct calls to Move and Stop, and
// reads the result from the pivot, the shared aim target and the components the player switches.
// Drags act only between Stop and Move; Stop also takes the current heading as the centre of the
// limit. A drag turns the pivot by its share of the view width, so 135 of 540 pixels make 90
// degrees. The aim ray works apart from this and needs no Stop. Further tests swap whole worlds to
// check that shared state stays with its own world, and load faulty scenes to check the refusals.
constexpr float kViewWidth = 540.0f;
// Every injected touch uses this height, so the drags are purely horizontal.
constexpr float kViewMiddle = 480.0f;

class PlayerControllerTest : public CombatTest {
protected:
    // The channel asset is written before any scene loads, because the player built by LoadPlayer
    // refers to a finish-line channel and an empty reference would not do.
    PlayerControllerTest() {
        Write("assets/events/Finish.asset.json", R"({"type": "FinishLineTouchGameEvent"})");
    }

    /// The player at the origin facing +z on a straight 20-unit path along +z with a stop at 6, its pivot
    /// 10 units behind it, a camera, and whatever `extra` holds.
    void LoadPlayer(Json extra = Json::array(), bool followAtStart = false, bool withCamera = true) {
        // The points lie 20 units apart on a straight line, so the distance walked equals the
        // player's z. That lets the stop at distance 6 be checked as z = 6.
        Json path = combat_test::Node("Path");
        path["components"] = {{{"type", "PathSpline"},
                               {"interpolation", "Linear"},
                               {"points", Json::array({Json::array({0, 0, 0}), Json::array({0, 0, 20})})}}};
        Json player = combat_test::Node("Player");
        player["tag"] = "Player";
        // The collider starts disabled, so its switching on at a stop can be seen. The trigger at
        // distance 6 calls Stop by name through the scene data, the same route that authored
        // scenes take.
        player["components"] = {
            {{"type", "BoxCollider"}, {"enabled", false}, {"center", Json::array({0, 1, 0})}},
            {{"type", "PathFollower"},
             {"path", combat_test::Ref("Path", "PathSpline")},
             {"speed", 4},
             {"follow", followAtStart},
             {"orientation", "None"},
             {"triggers",
              {{{"distance", 6},
                {"onPass",
                 {{{"target", combat_test::Ref("Player", "PlayerController")}, {"call", "Stop"}}}}}}}},
            {{"type", "Animator"}, {"controller", combat_test::Asset(kAnimator)}},
            {{"type", "PlayerController"},
             {"follower", combat_test::Ref("Player", "PathFollower")},
             {"playerAnimator", combat_test::Ref("Player", "Animator")},
             {"raySpawnPoint", combat_test::Ref("Player/Aim")},
             {"TurnTarget", combat_test::Ref("Pivot")},
             {"parentObj", combat_test::Ref("Player")},
             {"finishLineTouchGameEvent", combat_test::Asset(kFinish)}}};
        // The aim ray starts here, 1 unit up and half a unit ahead of the player; walls and
        // dummies in the tests are placed at that height.
        player["children"] = {combat_test::Node("Aim", {0, 1, 0.5f})};
        Json camera = combat_test::Node("Camera", {0, 10, -10});
        camera["tag"] = "MainCamera";
        camera["components"] = {{{"type", "Camera"}}};
        // Ten units behind the player makes the radius of the circle on which the pivot turns 10.
        Json objects = Json::array({path, player, combat_test::Node("Pivot", {0, 0, -10})});
        if (withCamera) {
            objects.push_back(camera);
        }
        // Added after the standard objects, so a test can bring its own enemies, walls or cameras
        // into the same load.
        for (auto& e : extra) {
            objects.push_back(e);
        }
        Load(objects);
        StepFrames(1);  // started
    }
    PlayerController& player() { return Get<PlayerController>("Player"); }
    Transform& pivot() { return Find("Pivot").transform(); }

    /// A drag from `fromX` to `toX` (view pixels), one frame pressed, one frame moved; the finger stays down.
    void Drag(float fromX, float toX) {
        // The press gets a frame of its own so that its position is stored as the first sample;
        // the move in the next frame then turns by the difference. Sent within a single frame, the
        // two would leave no separate starting sample.
        input().InjectDown({fromX, kViewMiddle});
        StepFrames(1);
        input().InjectMove({toX, kViewMiddle});
        StepFrames(1);
    }
    void Release(float x) {
        input().InjectUp({x, kViewMiddle});
        StepFrames(1);
    }
};

// The remainder by 360 keeps the sign of its input, and only results above 180 are lowered by 360.
// So 540 leaves 180 and stays, 270 becomes -90, but -181 remains -181 instead of becoming 179.
// Both classes have their own WrapAngle and must agree on every row.
TEST(WrapAngleTest, MapsIntoTheHalfOpenRangeByTheRemainder) {
    const struct {
        float in, out;
    } cases[] = {{0, 0},   {90, 90},   {180, 180}, {181, -179},  {270, -90}, {359, -1},
                 {360, 0}, {540, 180}, {-90, -90}, {-181, -181}, {-360, 0}};
    for (auto c : cases) {
        EXPECT_EQ(PlayerController::WrapAngle(c.in), c.out) << c.in;
        EXPECT_EQ(ShieldRotator::WrapAngle(c.in), c.out) << c.in;
    }
}

TEST_F(PlayerControllerTest, DragsDoNothingBeforeTheFirstStopNorAfterMove) {
    LoadPlayer();
    EXPECT_FALSE(player().touch);
    const Vector3 before = pivot().position();
    // 300 pixels are worth 200 degrees, so a drag that got through would show clearly. The
    // position is compared exactly because the pivot must not be touched at all.
    Drag(100, 400);
    Release(400);
    EXPECT_EQ(pivot().position(), before);
    player().Stop();
    player().Move();
    Drag(100, 400);
    Release(400);
    EXPECT_EQ(pivot().position(), before);
    EXPECT_NEAR(pivot().eulerAngles().y, 0.0f, 1e-4f);
}

TEST_F(PlayerControllerTest, ARightwardQuarterWidthDragTurnsThePivot90DegreesRoundTheCharacter) {
    LoadPlayer();
    player().Stop();
    // 135 pixels of 540 are a quarter turn. This lands exactly on the limit of 90 degrees and is
    // therefore not cut.
    Drag(100, 100 + kViewWidth / 4);
    EXPECT_NEAR(pivot().eulerAngles().y, 90.0f, 1e-3f);
    // On the circle of radius 10, facing the centre.
    EXPECT_NEAR(pivot().position().x, -10.0f, 1e-3f);
    // The pivot stays ten units behind its own view direction: at 90 degrees it looks along +x, so
    // it has gone from (0, 0, -10) to (-10, 0, 0).
    EXPECT_NEAR(pivot().position().z, 0.0f, 1e-3f);
    Vector3 toCentre = (Find("Player").transform().position() - pivot().position()).Normalized();
    EXPECT_NEAR(Vector3::Dot(pivot().forward(), toCentre), 1.0f, 1e-4f);
    // Returning to the first x undoes the turn, since each frame adds the signed distance from the
    // previous sample.
    input().InjectMove({100, kViewMiddle});  // back again
    StepFrames(1);
    EXPECT_NEAR(pivot().eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(PlayerControllerTest, AHeadingOf95SetsThePivotTo90) {
    LoadPlayer();
    player().Stop();  // currentRot 0
    // The limit looks at the character's heading: 95 is above 0 + 90, so the pivot is put at 90.
    // The drag of 10 pixels, about 6.7 degrees, only sets the aiming to work and leaves no trace
    // in the result.
    Find("Player").transform().SetEulerAngles({0, 95, 0});
    Drag(200, 210);
    EXPECT_NEAR(pivot().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PlayerControllerTest, AHeadingOf265SetsThePivotToMinus90ThatIs270) {
    LoadPlayer();
    player().Stop();
    // 265 wraps to -95, which is below 0 - 90, so the pivot is put at -90. Euler angles read back
    // as positive, hence the 270 expected below.
    Find("Player").transform().SetEulerAngles({0, 265, 0});
    Drag(200, 190);
    EXPECT_NEAR(pivot().eulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(PlayerControllerTest, WithoutAMainCameraDragsDoNotAimAndOneWarningSaysSo) {
    // Captures from before the load, so a warning given at any point is counted. The drag spans
    // several frames and must still produce a single warning.
    testing_support::LogCapture log;
    LoadPlayer(Json::array(), false, false);
    player().Stop();
    Drag(100, 300);
    EXPECT_NEAR(pivot().eulerAngles().y, 0.0f, 1e-4f);
    EXPECT_EQ(combat_test::Warnings(log, "has no main camera").size(), 1u);
}

TEST_F(PlayerControllerTest, TheLimitComparesPlainNumbersAroundTheStopHeading) {
    LoadPlayer();
    // The heading is set before Stop because Stop makes it the centre; the bounds are then 80 and
    // 260 as plain numbers.
    Find("Player").transform().SetEulerAngles({0, 170, 0});
    player().Stop();
    EXPECT_NEAR(player().currentRot, 170.0f, 1e-4f);
    // 200 wraps to -160, which is below 170 - 90: the pivot is set to 80, although -160 lies only 30
    // degrees from 170 round the circle.
    Find("Player").transform().SetEulerAngles({0, 200, 0});
    Drag(200, 205);
    EXPECT_NEAR(pivot().eulerAngles().y, 80.0f, 1e-3f);
}

TEST_F(PlayerControllerTest, AHeldFingerContinuesFromTheLastStoredSample) {
    LoadPlayer();
    player().Stop();
    Drag(100, 100);  // stores 100
    Release(100);
    player().Move();
    input().InjectDown({300, kViewMiddle});  // pressed while not aiming: not stored
    StepFrames(1);
    player().Stop();
    // The turn is (300 - 100) / 540 * 360, about 133.3 degrees. It is expected in full although it
    // exceeds 90, so the limit does not cut the jump in the frame in which it happens.
    StepFrames(1);  // still held at 300: turns by the whole distance from 100
    EXPECT_NEAR(pivot().eulerAngles().y, (300.0f - 100.0f) / kViewWidth * 360.0f, 1e-2f);
}

TEST_F(PlayerControllerTest, TheAimRayPublishesTheEnemyInSightAndNoneAfterAMiss) {
    Json wall = combat_test::Node("Wall", {0, 1, 8});
    // Two units wide and centred on the ray's height, the wall covers the enemy at z 12 from the
    // aim point.
    wall["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({2, 2, 0.2})}}};
    LoadPlayer(Json::array({Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {})}), 0.1f), wall}));
    // What gets published is this child of the enemy, not the enemy object that carries the
    // controller.
    SceneObject& deadPoint = Find("Pack/A/Dead Point");
    Transform& aim = Find("Player/Aim").transform();

    aim.SetLocalPosition({0, 1, 0.5f});
    aim.SetLocalEulerAngles({0, 0, 0});
    StepFrames(2);
    EXPECT_EQ(PlayerController::target().get(), nullptr) << "the wall is not an enemy";
    // At x 5 the wall covers 4 to 6 and leaves the ray along x 0 free.
    Find("Wall").transform().SetPosition({5, 1, 8});
    StepFrames(2);
    EXPECT_EQ(PlayerController::target().get(), &deadPoint);
    EXPECT_EQ(player().selection.get(), &deadPoint);
    // Turned to +x the ray meets nothing, and the miss must clear both the shared target and the
    // player's own selection instead of keeping the last enemy.
    aim.SetLocalEulerAngles({0, 90, 0});  // looks past the enemy at nothing
    StepFrames(2);
    EXPECT_EQ(PlayerController::target().get(), nullptr);
    EXPECT_EQ(player().selection.get(), nullptr);
}

// The aim target, the live pack count and the singletons belong to their world: a second world in the same
// process plays its own, destroying it leaves the first one playing, and a restart starts from none.
TEST_F(PlayerControllerTest, TwoWorldsInOneProcessKeepTheirOwnAimPackCountAndSingletons) {
    LoadPlayer(Json::array({Pack("Pack", {0, 0, 12}, Json::array({Enemy("A", {})}), 0.1f)}));
    StepFrames(2);
    World& first = world();
    SceneObject& aimedAt = Find("Pack/A/Dead Point");
    // Kept as a bare pointer for comparison only: the second world must have another instance, and
    // the first must have this very one again at the end.
    HapticManager* firstHaptics = HapticManager::Instance();
    ASSERT_EQ(PlayerController::target(first).get(), &aimedAt);
    ASSERT_EQ(EnemyPackController::PackCount(first), 1);

    // A second world on the same content, with two packs and no player; it is the current world now.
    std::unique_ptr<World> kept = std::move(world_);
    // The fixture has a single pointer to the recording backend. It is saved here and put back
    // once the first world returns, so that the fixture reads the right pulses again.
    RecordingHapticsBackend* firstBackend = haptics_;
    testing_support::TempDir secondData;
    world_ = MakeCombatWorld(secondData.path());
    World& second = world();
    haptics_ = &Haptics::Install<RecordingHapticsBackend>();
    Load(Json::array({Pack("First", {0, 0, 20}, Json::array({Enemy("B", {})})),
                      Pack("Second", {0, 0, 40}, Json::array({Enemy("C", {})}))}));
    StepFrames(2);
    EXPECT_EQ(&World::Current(), &second);
    EXPECT_EQ(EnemyPackController::PackCount(), 2);
    EXPECT_FALSE(PlayerController::target()) << "the first world's aim is not seen";
    HapticManager* secondHaptics = HapticManager::Instance();
    ASSERT_NE(secondHaptics, nullptr);
    EXPECT_NE(secondHaptics, firstHaptics);
    EXPECT_EQ(&secondHaptics->world(), &second);
    // Passing the world explicitly asks for the first world's values while the second is current;
    // the calls without an argument answer for the current one.
    EXPECT_EQ(EnemyPackController::PackCount(first), 1) << "the second world's packs are not counted here";
    EXPECT_EQ(PlayerController::target(first).get(), &aimedAt);

    // Destroying the second world leaves the first current and playing as before.
    world_.reset();
    world_ = std::move(kept);
    haptics_ = firstBackend;
    EXPECT_EQ(&World::Current(), &first);
    // Real frames rather than a mere look at the values: the aim ray and the pack run again and
    // must arrive at the same target and count.
    StepFrames(5);
    EXPECT_EQ(PlayerController::target().get(), &aimedAt);
    EXPECT_EQ(EnemyPackController::PackCount(), 1);
    EXPECT_EQ(HapticManager::Instance(), firstHaptics);

    // A restart is a fresh game: no live packs, no aim.
    world_.reset();
    // Nothing is loaded into this world, so a count or an aim other than none could only be left
    // over from the destroyed one.
    world_ = MakeCombatWorld(dataDir_.path());
    EXPECT_EQ(EnemyPackController::PackCount(), 0);
    EXPECT_FALSE(PlayerController::target());
}

TEST_F(PlayerControllerTest, AnEnemyTaggedObjectWithoutAControllerIsNoTargetAndOneWarning) {
    Json fake = combat_test::Node("Dummy", {0, 0, 10});
    fake["tag"] = "Enemy";
    // The box reaches from y 0 to 2 around z 10, so the aim ray at height 1 hits it in frame after
    // frame. Thirty frames with one warning show that it is not repeated for each hit.
    fake["components"] = {
        {{"type", "BoxCollider"}, {"center", Json::array({0, 1, 0})}, {"size", Json::array({1, 2, 1})}}};
    testing_support::LogCapture log;
    LoadPlayer(Json::array({fake}));
    StepFrames(30);
    EXPECT_EQ(PlayerController::target().get(), nullptr);
    EXPECT_EQ(combat_test::Warnings(log, "PlayerController").size(), 1u);
}

TEST_F(PlayerControllerTest, MoveAndStopSwitchTheColliderTheWalkTheAnimatorAndAiming) {
    LoadPlayer();
    auto& box = Get<BoxCollider>("Player");
    auto& follower = Get<PathFollower>("Player");
    auto& animator = Get<Animator>("Player");
    // Called straight after loading, with the collider still off, so the collider check only shows
    // that Move does not enable it; the change is seen at the stop below.
    player().Move();
    EXPECT_FALSE(box.enabled);
    EXPECT_TRUE(follower.follow);
    EXPECT_TRUE(animator.GetBool("move"));
    EXPECT_FALSE(player().touch);

    // The path trigger at distance 6 stops the character there.
    StepUntil(3.0, [&] { return !follower.follow; });
    // At speed 4 the stop is due after 1.5 s, well inside the 3 s allowed. A frame at 60 per
    // second covers about 0.067 units, so a tolerance of 0.001 demands a halt at the trigger's
    // distance itself and not wherever the frame ends.
    EXPECT_NEAR(Find("Player").transform().position().z, 6.0f, 1e-3f);
    EXPECT_TRUE(box.enabled);
    EXPECT_FALSE(animator.GetBool("move"));
    EXPECT_TRUE(player().touch);
}

TEST_F(PlayerControllerTest, StopCentresTheLimitOnTheWrappedHeading) {
    LoadPlayer();
    Find("Player").transform().SetEulerAngles({0, 270, 0});
    // 270 wraps to -90, so currentRot holds the wrapped number that later headings are compared
    // with, not the raw angle.
    player().Stop();
    EXPECT_NEAR(player().currentRot, -90.0f, 1e-4f);
}

TEST_F(PlayerControllerTest, TheFinishLineRaisesItsChannelAtOnceAndPulsesTwice) {
    LoadPlayer();
    // The store must give out the same channel object that the player's reference resolves to; on
    // a separate copy the probe would hear nothing.
    auto& channel = store().Load<FinishLineTouchGameEvent>(kFinish);
    std::vector<bool> received;
    GameEventAction<FinishLineTouchData> probe;
    probe.operation = &received;
    probe.call = [&](const FinishLineTouchData& d) { received.push_back(d.finishLineTouched); };
    channel.AddListener(probe);
    const double at = world().time();
    player().OnFinishLine();
    // Checked before any step: the raise happens inside OnFinishLine. The pulses need time, the
    // second following 0.2 s after the first, so half a second is stepped before they are counted.
    EXPECT_EQ(received, std::vector<bool>{true});
    StepSeconds(0.5);
    ASSERT_EQ(PulsesOf(HapticKind::Success), 2);
    EXPECT_NEAR(pulses()[0].time, at, 1e-6);
    EXPECT_NEAR(pulses()[1].time - pulses()[0].time, 0.2, 1.5 * testing_support::kFrame);
}

TEST_F(PlayerControllerTest, TheCameraOperationsTakeAndGiveBackTheViewWhenBound) {
    Json cam = combat_test::Node("Scene Camera");
    cam["components"] = {{{"type", "VirtualCamera"}, {"priority", 10}}};
    LoadPlayer(Json::array({cam}));
    auto& camera = Get<VirtualCamera>("Scene Camera");
    CallbackList<> calls;
    // Bound by name with the camera as argument, as scene data does it, so the test covers the
    // binding as well as the effect.
    calls.Add(player(), "ChangeCamForScene", content::CallArg(Ref<Object>(&camera)));
    calls.Invoke();
    EXPECT_EQ(camera.priority, 12);
    // Without this the second Invoke would also run the first operation again.
    calls.Clear();
    calls.Add(player(), "BackGameCamForScene", content::CallArg(Ref<Object>(&camera)));
    calls.Invoke();
    // The priority is not restored to its initial 10 but ends below it, at 8.
    EXPECT_EQ(camera.priority, 8);
}

TEST_F(PlayerControllerTest, AuthoredOperationsAreBindableByName) {
    LoadPlayer();
    for (const char* op : {"Move", "Stop", "OnFinishLine"}) {
        CallbackList<> calls;
        // Only the binding is tested; nothing is invoked, so the names must resolve without the
        // player changing state.
        EXPECT_NO_THROW(calls.Add(player(), op)) << op;
    }
}

TEST_F(PlayerControllerTest, AMissingReferenceOrBoxColliderIsRefusedAtLoad) {
    const struct {
        const char* drop;
        const char* problem;
    } cases[] = {{"TurnTarget", "PlayerController.TurnTarget: the reference is empty"},
                 {"BoxCollider", "PlayerController: its object carries no BoxCollider"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.drop);
        Json player = combat_test::Node("Lonely");
        // All transform references point at the one object itself, which keeps them filled, so the
        // thing dropped is the only fault in each case.
        Json controller = {{"type", "PlayerController"},
                           {"follower", combat_test::Ref("Lonely", "PathFollower")},
                           {"playerAnimator", combat_test::Ref("Lonely", "Animator")},
                           {"raySpawnPoint", combat_test::Ref("Lonely")},
                           {"TurnTarget", combat_test::Ref("Lonely")},
                           {"parentObj", combat_test::Ref("Lonely")},
                           {"finishLineTouchGameEvent", combat_test::Asset(kFinish)}};
        Json path = combat_test::Node("Path");
        path["components"] = {{{"type", "PathSpline"},
                               {"points", Json::array({Json::array({0, 0, 0}), Json::array({0, 0, 1})})}}};
        Json components =
            Json::array({{{"type", "PathFollower"}, {"path", combat_test::Ref("Path", "PathSpline")}},
                         {{"type", "Animator"}}});
        // Compared as a std::string because == on two char pointers would compare addresses.
        // Dropping the collider means not adding it; in the other case it goes in and one field of
        // the controller is erased.
        if (std::string(c.drop) == "BoxCollider") {
            components.push_back(controller);
        } else {
            controller.erase(c.drop);
            components.push_back({{"type", "BoxCollider"}});
            components.push_back(controller);
        }
        player["components"] = components;
        try {
            Load(Json::array({path, player}));
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            // Searches for the problem instead of comparing the whole text, since the controller
            // is component 2 without the collider and component 3 with it.
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace
