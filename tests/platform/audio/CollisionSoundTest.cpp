// Sounds of things landing: a box that falls knocks once, a box set down
// gently makes no sound, and a tumble of touches is one knock; a slide onto
// the next floor tile and a touch of the object's own parts are no impact.

#include <gtest/gtest.h>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Sound.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

class CollisionSoundTest : public audio_test::AudioTest {
protected:
    CollisionSoundTest() {
        SceneObject& ground = world().CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    }

    Sound& DropBox(const std::string& name, Vector3 at) {
        SceneObject& box = world().CreateObject(name);
        box.transform().SetPosition(at);
        box.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        box.AddComponent<Rigidbody>();
        Sound& knock = box.AddComponent<Sound>();
        knock.clip = &knock_;
        knock.playOnCollision = true;
        knock.spatial = true;
        return knock;
    }

    AudioClip& knock_ = MakeClip("Knock", 0.2);
};

TEST_F(CollisionSoundTest, AFallingBoxKnocksOnceAndAGentleOneNever) {
    DropBox("Falling", {0, 2.25f, 0});
    DropBox("Set Down", {3, 0.26f, 0});
    StepSeconds(1.5);
    ASSERT_EQ(Played(), (std::vector<std::string>{"Knock"}));
    EXPECT_GT(recording().played()[0].time, 0.5);  // when it lands, about 0.6 s into the fall
    EXPECT_LT(recording().played()[0].time, 0.8);
}

TEST_F(CollisionSoundTest, QuietBelowItsImpactSpeedAndSpacedByItsInterval) {
    Sound& box = DropBox("Falling", {0, 2.25f, 0});
    box.minImpactSpeed = 100.0f;
    StepSeconds(1.5);
    EXPECT_TRUE(Played().empty());

    box.minImpactSpeed = 1.0f;
    box.collisionInterval = 10.0f;
    box.transform().SetPosition({0, 2.25f, 0});
    box.GetComponent<Rigidbody>()->SetVelocity({});
    StepSeconds(1.5);
    box.transform().SetPosition({0, 2.25f, 0});
    StepSeconds(1.5);
    EXPECT_EQ(Played().size(), 1u);  // the second landing came within the interval
}

TEST_F(CollisionSoundTest, ATaggedCollisionSoundAnswersOnlyThatTag) {
    Sound& box = DropBox("Falling", {0, 2.25f, 0});
    box.collisionTag = "Crate";
    StepSeconds(1.5);
    EXPECT_TRUE(Played().empty());  // the ground is untagged
    world().FindByName("Ground")->SetTag("Crate");
    box.transform().SetPosition({0, 2.25f, 0});
    StepSeconds(1.5);
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(CollisionSoundTest, ASlideOntoTheNextTileIsNoImpact) {
    SceneObject& tile = world().CreateObject("Next Tile");  // the ground's neighbour, its top as high
    tile.transform().SetPosition({20, -0.5f, 0});
    tile.AddComponent<BoxCollider>().size = {20, 1, 20};
    Sound& box = DropBox("Slider", {8, 0.25f, 0});
    StepSeconds(0.2);
    box.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});  // fast along the ground, over onto the tile
    StepSeconds(1.0);
    EXPECT_GT(box.transform().position().x, 10.3f) << "it slid onto the next tile";
    EXPECT_TRUE(Played().empty());
}

TEST_F(CollisionSoundTest, ItsOwnPartsStrikingItAreNoImpact) {
    // A resting body with a loose part of its own above it, and a stranger beside the part: both fall on it.
    SceneObject& body = world().CreateObject("Body");
    body.transform().SetPosition({0, 0.25f, 0});
    body.AddComponent<BoxCollider>().size = {2, 0.5f, 1};
    body.AddComponent<Rigidbody>().isKinematic = true;
    Sound& thud = body.AddComponent<Sound>();
    thud.clip = &knock_;
    thud.playOnCollision = true;
    SceneObject& part = world().CreateObject("Part", &body.transform());
    part.transform().SetPosition({-0.5f, 2.0f, 0});
    part.AddComponent<SphereCollider>().radius = 0.2f;
    part.AddComponent<Rigidbody>();
    StepSeconds(1.0);
    EXPECT_TRUE(Played().empty()) << "its own part";

    SceneObject& stranger = world().CreateObject("Stranger");
    stranger.transform().SetPosition({0.5f, 2.0f, 0});
    stranger.AddComponent<SphereCollider>().radius = 0.2f;
    stranger.AddComponent<Rigidbody>();
    StepSeconds(1.0);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Knock"}));
}

}  // namespace
