// The rig's clips and controllers as shipped, played by the animator on the rig: every curve finds its
// bone, the walk plants its feet while the character walks a path at the walk's own speed, and the player's
// and enemies' controllers switch idle and walk on "move", play "Take Hit" and the shot, and come back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/animation/Animator.h"
#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/splines/PathFollower.h"
#include "platform/splines/PathSpline.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::WorldTest;

namespace {

/// The speed the rig's walk is made for (scripts/rig_content.py, WALK_SPEED).
constexpr float kWalkSpeed = 1.3f;

class CharacterAnimationTest : public WorldTest {
protected:
    CharacterAnimationTest() {
        // The game's own world on the shipped content, its project settings applied.
        world_.reset();
        world_ = app::MakeGameWorld({.contentRoot = testing_support::ShippedContentDir(),
                                     .dataDir = dataDir_.path(),
                                     .eventsFile = ""});
    }

    /// A character of `variant` under a walker on a straight path along +z.
    SceneObject& Walker(const std::string& variant, float speed) {
        PathSpline& path = world().CreateObject("Path").AddComponent<PathSpline>();
        path.points = {{0, 0, 0}, {0, 0, 40}};
        path.interpolation = PathInterpolation::Linear;
        SceneObject& walker = world().CreateObject("Walker");
        PathFollower& follower = walker.AddComponent<PathFollower>();
        follower.path = &path;
        follower.speed = speed;
        auto& original = world().GetSystem<content::AssetStore>().Load<Template>("templates/" + variant +
                                                                                 ".template.json");
        return Instantiate(original, std::nullopt, std::nullopt, &walker.transform());
    }
    static SceneObject& Bone(SceneObject& root, std::initializer_list<const char*> path) {
        Transform* t = &root.transform();
        for (const char* name : path) {
            t = t->Find(name);
        }
        return t->sceneObject();
    }
    /// The sole under the ankle, in world space.
    static Vector3 Sole(SceneObject& lowerLeg) { return lowerLeg.transform().TransformPoint({0, -0.46f, 0}); }
};

TEST_F(CharacterAnimationTest, EveryCurveOfEveryStateFindsItsBone) {
    LogCapture log;
    for (const char* variant : {"Player Character", "Enemy Character", "Enemy Helmet Character"}) {
        SceneObject& character = Walker(variant, 0.0f);
        auto* animator = character.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr) << variant;
        ASSERT_TRUE(animator->controller) << variant;
        for (const AnimatorState& state : animator->controller->states) {
            animator->Play(state.name);
            EXPECT_EQ(animator->currentStateName(), state.name) << variant;
            StepFrames(1);  // samples the state and writes its pose
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
}

TEST_F(CharacterAnimationTest, TheWalkPlantsEachFootWhileTheCharacterMoves) {
    SceneObject& character = Walker("Enemy Character", kWalkSpeed);
    character.GetComponent<Animator>()->SetBool("move", true);
    StepSeconds(1.0);  // past the blend into the walk
    SceneObject& left = Bone(character, {"Hips", "LeftUpperLeg", "LeftLowerLeg"});
    SceneObject& right = Bone(character, {"Hips", "RightUpperLeg", "RightLowerLeg"});

    // While a sole is down (within 1 cm of the ground), it must not slide along the path.
    struct Stance {
        bool down = false;
        float from = 0.0f;
        float worstSlide = 0.0f;
        int count = 0;
    };
    Stance stances[2];
    float widest = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
        StepFrames(1);
        Vector3 soles[2] = {Sole(left), Sole(right)};
        widest = std::max(widest, std::fabs(soles[0].z - soles[1].z));
        for (int i = 0; i < 2; ++i) {
            EXPECT_GT(soles[i].y, -0.02f) << "through the ground at frame " << frame;
            bool down = soles[i].y < 0.01f;
            if (down && !stances[i].down) {
                stances[i].from = soles[i].z;
                ++stances[i].count;
            }
            if (down) {
                stances[i].worstSlide =
                    std::max(stances[i].worstSlide, std::fabs(soles[i].z - stances[i].from));
            }
            stances[i].down = down;
        }
    }
    for (const Stance& s : stances) {
        EXPECT_GE(s.count, 4) << "a step every cycle";
        EXPECT_LT(s.worstSlide, 0.03f) << "a standing foot stays where it landed";
    }
    EXPECT_GT(widest, 0.4f) << "the feet part in mid-stride";
}

TEST_F(CharacterAnimationTest, ThePlayersControllerWalksOnMoveAndRecoversFromAHit) {
    SceneObject& player = Walker("Player Character", 0.0f);
    auto& animator = *player.GetComponent<Animator>();
    StepFrames(1);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    animator.SetBool("move", true);
    StepFrames(2);
    EXPECT_EQ(animator.currentStateName(), "Walk");
    animator.SetBool("move", false);
    StepFrames(2);
    EXPECT_EQ(animator.currentStateName(), "Idle");

    animator.Play("Take Hit");
    StepFrames(1);
    EXPECT_EQ(animator.currentStateName(), "Take Hit");
    StepSeconds(0.8);
    EXPECT_EQ(animator.currentStateName(), "Idle") << "back to holding the shield";
    animator.Play("Take Hit");
    animator.SetBool("move", true);
    StepSeconds(0.8);
    EXPECT_EQ(animator.currentStateName(), "Walk") << "or walking on, when it walks";
}

TEST_F(CharacterAnimationTest, AnEnemyShootsWhileWalkingAndWalksOn) {
    SceneObject& enemy = Walker("Enemy Character", kWalkSpeed);
    auto& animator = *enemy.GetComponent<Animator>();
    animator.SetBool("move", true);
    StepSeconds(0.5);
    EXPECT_EQ(animator.currentStateName(), "Walk");
    SceneObject& forearm = Bone(enemy, {"Hips", "Chest", "RightUpperArm", "RightLowerArm"});
    Vector3 aim = forearm.transform().rotation() * Vector3::Down();
    EXPECT_GT(aim.z, 0.9f) << "the gun arm points ahead while walking";

    animator.SetTrigger("shoot");
    StepSeconds(0.1);
    EXPECT_EQ(animator.currentStateName(), "Shoot");
    Vector3 kick = forearm.transform().rotation() * Vector3::Down();
    EXPECT_GT(kick.y, aim.y + 0.2f) << "the shot kicks the gun up";
    StepSeconds(1.0);
    EXPECT_EQ(animator.currentStateName(), "Walk");
}

}  // namespace
