// The sounds of the shipped props and characters, on the real content: an enemy's ragdoll thuds once as it
// lands and never while it is animated; a crate at rest is quiet and knocks when an enemy kicks it about, a
// ragdoll falls on it or a bullet strikes it; a bullet breaking a mirror plays the break.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combat/BulletScript.h"
#include "combat/CombatTestSupport.h"
#include "combat/RagdollHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Template.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"

using bulwark::combat::BulletScript;
using bulwark::combat::RagdollHandler;

using namespace engine;
using combat_test::Json;
using Strings = std::vector<std::string>;

namespace {

/// The first node tagged `tag` in a shipped level template, as authored, standing on the ground at `at`
/// facing +z.
Json ShippedNode(const std::string& level, const std::string& tag, Vector3 at) {
    const Json root = Json::parse(testing_support::ReadFile(std::string(BULWARK_CONTENT_DIR) +
                                                            "/templates/levels/" + level + ".template.json"));
    Json found;
    std::function<void(const Json&)> find = [&](const Json& node) {
        if (found.is_null() && node.value("tag", "") == tag) {
            found = node;
        }
        for (const Json& child : node.value("children", Json::array())) {
            find(child);
        }
    };
    find(root);
    EXPECT_FALSE(found.is_null()) << "no " << tag << " in " << level;
    // A crate's origin is its centre (a unit box scaled to its size); a mirror's is at its foot.
    const float lift = tag == "Box" ? found["transform"]["scale"][1].get<float>() / 2 : 0.0f;
    found["transform"]["position"] = combat_test::Vec(at + Vector3{0, lift, 0});
    found["transform"]["rotation"] = Json::array({0, 0, 0});
    return found;
}

class PropSoundsTest : public combat_test::CombatTest {
protected:
    PropSoundsTest() {
        recording_ = &Audio::Install<RecordingAudioBackend>();
        store().SetContentRoot(BULWARK_CONTENT_DIR);
        SceneObject& ground = world().CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {100, 1, 100};
    }

    /// The shipped enemy at `at` facing +z, off any navigation mesh (its agent off), not yet engaged.
    SceneObject& SpawnEnemy(Vector3 at) {
        SceneObject& enemy = Instantiate(store().Load<Template>("templates/combat/Enemy.template.json"), at);
        enemy.GetComponent<NavMeshAgent>()->SetEnabled(false);
        return enemy;
    }
    /// Walks `enemy` forward at its agent's speed for `seconds`, its animator playing the walk.
    void Walk(SceneObject& enemy, double seconds) {
        enemy.GetComponentInChildren<Animator>()->SetBool("move", true);
        const float speed = enemy.GetComponent<NavMeshAgent>()->speed;
        for (double t = 0; t < seconds; t += testing_support::kFrame) {
            enemy.transform().SetPosition(enemy.transform().position() +
                                          Vector3{0, 0, speed * static_cast<float>(testing_support::kFrame)});
            StepFrames(1);
        }
    }
    /// What a bullet's kill does to the enemy's body: a ragdoll pushed backwards.
    void Kill(SceneObject& enemy) {
        auto* ragdoll = enemy.GetComponent<RagdollHandler>();
        ragdoll->EnableRagdoll();
        ragdoll->ApplyForceToAllBodyParts(BulletScript::kKillPush);
    }
    /// The shipped bullet, fired from `at` along +z.
    void Fire(Vector3 at) {
        Instantiate(store().Load<Template>("templates/combat/Bullet.template.json"), at);
    }

    /// The asset name of each clip played ("assets/audio/Box Knock.asset.json" is "Box Knock").
    Strings Played() const {
        Strings names;
        for (const std::string& clip : recording_->clips()) {
            const size_t from = clip.rfind('/') + 1;
            names.push_back(clip.substr(from, clip.size() - from - std::string(".asset.json").size()));
        }
        return names;
    }
    int Count(const std::string& name) const {
        const Strings played = Played();
        return static_cast<int>(std::count(played.begin(), played.end(), name));
    }

    RecordingAudioBackend* recording_ = nullptr;
};

TEST_F(PropSoundsTest, AnEnemysRagdollThudsOnceAsItLandsAndNeverWhileAnimated) {
    SceneObject& enemy = SpawnEnemy({0, 0, 0});
    Walk(enemy, 1.5);  // the parts' bodies follow the animation, their colliders off
    EXPECT_TRUE(Played().empty());

    Kill(enemy);
    const double killed = world().time();
    StepSeconds(4.0);  // it lands, tumbles and slides to rest
    ASSERT_EQ(Played(), Strings{"Ragdoll Thud"});
    EXPECT_GT(recording_->played()[0].time, killed + 0.3);  // when it lands, not at the push
    EXPECT_LT(recording_->played()[0].time, killed + 1.5);
}

TEST_F(PropSoundsTest, ACrateAtRestIsQuietAndKnocksWhenAWalkingEnemyKicksItAbout) {
    Load(Json::array({ShippedNode("Level 2", "Box", {0, 0, 1.2f})}));
    SceneObject& enemy = SpawnEnemy({0, 0, 0});
    enemy.GetComponent<BoxCollider>()->enabled = true;  // as its pack switches it on when it engages
    StepSeconds(1.0);
    EXPECT_TRUE(Played().empty()) << "set down on the ground";

    const Vector3 before = world().FindByName("Box 1")->transform().position();
    Walk(enemy, 3.0);
    StepSeconds(2.0);
    EXPECT_GT(Vector3::Distance(world().FindByName("Box 1")->transform().position(), before), 1.0f)
        << "kicked about";
    EXPECT_GE(Count("Box Knock"), 1);
    EXPECT_LE(Count("Box Knock"), 3) << "a knock for each landing, not one for every step of a touch";
    EXPECT_EQ(Count("Box Knock"), static_cast<int>(Played().size()));
}

TEST_F(PropSoundsTest, ARagdollFallingOnACrateKnocksIt) {
    Load(Json::array({ShippedNode("Level 2", "Box", {0, 0, -0.9f})}));  // just behind the enemy
    SceneObject& enemy = SpawnEnemy({0, 0, 0});
    StepSeconds(0.5);
    Kill(enemy);
    StepSeconds(4.0);
    const Strings played = Played();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), "Box Knock");  // the falling body strikes the crate first
    EXPECT_LE(Count("Box Knock"), 3);
    EXPECT_LE(Count("Ragdoll Thud"), 1);
}

struct StrikeCase {
    const char* name;
    const char* level;
    const char* tag;
    Strings sounds;
};

class BulletStrikeSoundTest : public PropSoundsTest, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(BulletStrikeSoundTest, PlaysOnceAsItStrikes) {
    const StrikeCase& c = GetParam();
    Load(Json::array({ShippedNode(c.level, c.tag, {0, 0, 3})}));
    StepSeconds(0.5);
    Fire({0, 0.6f, 0});
    StepSeconds(2.0);
    EXPECT_EQ(Played(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Props, BulletStrikeSoundTest,
    ::testing::Values(StrikeCase{"Crate", "Level 2", "Box", {"Enemy Shot", "Box Knock"}},
                      StrikeCase{"Mirror", "Level 4", "Mirror", {"Enemy Shot", "Mirror Break"}}),
    [](const ::testing::TestParamInfo<StrikeCase>& info) { return std::string(info.param.name); });

}  // namespace
