// The character rig as shipped: one humanoid of 11 bones, each drawn by the character renderer and each
// carrying a ragdoll part (a collider that is off, a kinematic body, a joint to its parent's body), shared
// by the player and enemy variants, which differ only by materials and accessories. Switched to a ragdoll,
// the rig falls onto the ground and its joints hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/animation/Animator.h"
#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

const std::vector<std::string> kBones = {
    "Hips",
    "Hips/Chest",
    "Hips/Chest/Head",
    "Hips/Chest/LeftUpperArm",
    "Hips/Chest/LeftUpperArm/LeftLowerArm",
    "Hips/Chest/RightUpperArm",
    "Hips/Chest/RightUpperArm/RightLowerArm",
    "Hips/LeftUpperLeg",
    "Hips/LeftUpperLeg/LeftLowerLeg",
    "Hips/RightUpperLeg",
    "Hips/RightUpperLeg/RightLowerLeg",
};
const char* kShield = "Hips/Chest/LeftUpperArm/LeftLowerArm/Shield";
const char* kGun = "Hips/Chest/RightUpperArm/RightLowerArm/Gun";
const char* kHelmet = "Hips/Chest/Head/Helmet";

SceneObject* Below(SceneObject& root, const std::string& path) {
    Transform* t = &root.transform();
    size_t from = 0;
    while (t && from <= path.size()) {
        size_t slash = path.find('/', from);
        std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        t = t->Find(name);
        if (slash == std::string::npos) {
            break;
        }
        from = slash + 1;
    }
    return t ? &t->sceneObject() : nullptr;
}

class CharacterRigTest : public WorldTest {
protected:
    CharacterRigTest() {
        // The game's own world on the shipped content, its project settings applied.
        world_.reset();
        world_ = app::MakeGameWorld({.contentRoot = testing_support::ShippedContentDir(),
                                     .dataDir = dataDir_.path(),
                                     .eventsFile = ""});
    }

    SceneObject& Spawn(const std::string& name, Vector3 at = {}) {
        auto& original =
            world().GetSystem<content::AssetStore>().Load<Template>("templates/" + name + ".template.json");
        return Instantiate(original, at);
    }
    SceneObject& Bone(SceneObject& root, const std::string& path) {
        SceneObject* bone = Below(root, path);
        EXPECT_NE(bone, nullptr) << path;
        return bone ? *bone : root;
    }
};

TEST_F(CharacterRigTest, EveryVariantHasElevenBonesEachDrawnAndReadyForARagdoll) {
    for (const char* variant :
         {"Character Rig", "Player Character", "Enemy Character", "Enemy Helmet Character"}) {
        SCOPED_TRACE(variant);
        SceneObject& character = Spawn(variant);
        auto* renderer = character.GetComponent<SkinnedMeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->rootBone.get(), &Bone(character, "Hips"));

        std::vector<Rigidbody*> bodies = character.GetComponentsInChildren<Rigidbody>(true);
        EXPECT_EQ(bodies.size(), kBones.size()) << "one body per bone, none elsewhere";
        for (const std::string& path : kBones) {
            SCOPED_TRACE(path);
            SceneObject& bone = Bone(character, path);
            bool drawn = std::any_of(renderer->parts.begin(), renderer->parts.end(),
                                     [&](const SkinnedPart& p) { return p.bone.get() == &bone; });
            EXPECT_TRUE(drawn);
            std::vector<Collider*> colliders = bone.GetComponents<Collider>();
            ASSERT_EQ(colliders.size(), 1u);
            EXPECT_FALSE(colliders[0]->enabled) << "off until the ragdoll takes over";
            auto* body = bone.GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic);
            auto* joint = bone.GetComponent<CharacterJoint>();
            if (path == "Hips") {
                EXPECT_EQ(joint, nullptr);
            } else {
                ASSERT_NE(joint, nullptr);
                EXPECT_EQ(joint->connectedBody.get(),
                          bone.transform().parent()->sceneObject().GetComponent<Rigidbody>())
                    << "joined to its parent bone";
            }
        }
    }
}

TEST_F(CharacterRigTest, VariantsDifferByMaterialAndAccessories) {
    const struct {
        const char* variant;
        bool shield, gun, helmet;
        const char* suit;
    } cases[] = {
        {"Player Character", true, false, false, "assets/rig/Player Suit.asset.json"},
        {"Enemy Character", false, true, false, "assets/rig/Enemy Suit.asset.json"},
        {"Enemy Helmet Character", false, true, true, "assets/rig/Enemy Suit.asset.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        SceneObject& character = Spawn(c.variant);
        EXPECT_EQ(Bone(character, kShield).activeInHierarchy(), c.shield);
        EXPECT_EQ(Bone(character, kGun).activeInHierarchy(), c.gun);
        EXPECT_EQ(Bone(character, kHelmet).activeInHierarchy(), c.helmet);
        auto* renderer = character.GetComponent<SkinnedMeshRenderer>();
        ASSERT_NE(renderer->sharedMaterial(), nullptr);
        EXPECT_EQ(renderer->sharedMaterial()->assetPath(), c.suit);
    }
    // What bullets expect of the shield: its tag, a collider off the aim ray's layers, and child 0 its
    // visual at the scale the strike punches from.
    SceneObject& shield = Bone(Spawn("Player Character"), kShield);
    EXPECT_EQ(shield.tag(), "Shield");
    EXPECT_EQ(shield.layer(), 2);
    ASSERT_NE(shield.GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(shield.GetComponent<BoxCollider>()->enabled);
    ASSERT_GE(shield.transform().childCount(), 1);
    Vector3 visual = shield.transform().GetChild(0)->localScale();
    EXPECT_FLOAT_EQ(visual.x, 0.8f);
    EXPECT_FLOAT_EQ(visual.y, 0.8f);
    EXPECT_FLOAT_EQ(visual.z, 0.8f);
    EXPECT_NE(Below(Spawn("Enemy Character"), std::string(kGun) + "/Muzzle"), nullptr);
}

// Suits, skin and trousers carry a rim dark enough to outline a figure on the light floors and strong
// enough to show on the dark ones; the boots, small boxes, do without.
TEST_F(CharacterRigTest, TheBodyIsOutlinedByItsMaterialsRim) {
    auto outlines = [](const Material& m) {
        const float luminance = 0.2126f * m.rimColor.r + 0.7152f * m.rimColor.g + 0.0722f * m.rimColor.b;
        EXPECT_GE(m.rimStrength, 0.6f) << m.assetPath();
        EXPECT_LE(luminance, 0.15f) << m.assetPath();
    };
    for (const char* variant : {"Player Character", "Enemy Character", "Enemy Helmet Character"}) {
        SCOPED_TRACE(variant);
        SceneObject& character = Spawn(variant);
        auto* renderer = character.GetComponent<SkinnedMeshRenderer>();
        ASSERT_GE(renderer->sharedMaterials.size(), 3u);
        for (size_t slot = 0; slot < 3; ++slot) {  // suit, skin, trousers
            ASSERT_NE(renderer->sharedMaterials[slot].get(), nullptr);
            outlines(*renderer->sharedMaterials[slot]);
        }
    }
    auto& store = world().GetSystem<content::AssetStore>();
    for (const char* path :
         {"assets/rig/Helmet.asset.json", "assets/materials/levels/Rusher Suit.asset.json"}) {
        outlines(store.Load<Material>(path));
    }
}

TEST_F(CharacterRigTest, StandsStillWhileAnimatedAndFallsAsARagdollWithItsJointsHolding) {
    SceneObject& ground = world().CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    SceneObject& enemy = Spawn("Enemy Character", {0, 0, 0});
    SceneObject& head = Bone(enemy, "Hips/Chest/Head");
    float standing = head.transform().position().y;
    EXPECT_GT(standing, 1.5f);
    StepSeconds(0.5);
    EXPECT_NEAR(head.transform().position().y, standing, 0.01f) << "kinematic parts stay with the pose";

    // The switch a ragdoll handler makes (the animator off, so the pose stays where the body was), and the
    // push of a kill.
    enemy.GetComponent<Animator>()->SetEnabled(false);
    std::vector<SceneObject*> bones;
    for (const std::string& path : kBones) {
        bones.push_back(&Bone(enemy, path));
    }
    for (SceneObject* bone : bones) {
        bone->GetComponent<Collider>()->enabled = true;
        bone->GetComponent<Rigidbody>()->isKinematic = false;
    }
    for (SceneObject* bone : bones) {
        bone->GetComponent<Rigidbody>()->AddForce(Vector3{0, 0.4f, -1} * 4.0f, ForceMode::VelocityChange);
    }
    // Where each joint sits on its parent, to see that the joints hold.
    std::vector<Vector3> anchors;
    for (SceneObject* bone : bones) {
        Transform* parent = bone->transform().parent();
        anchors.push_back(parent->InverseTransformPoint(bone->transform().position()));
    }
    float worstGap = 0.0f;
    for (int step = 0; step < 150; ++step) {
        world().Step(0.02f);
        for (size_t i = 1; i < bones.size(); ++i) {
            Vector3 onParent = bones[i]->transform().parent()->TransformPoint(anchors[i]);
            worstGap = std::max(worstGap, Vector3::Distance(bones[i]->transform().position(), onParent));
        }
    }
    EXPECT_LT(head.transform().position().y, 0.6f) << "it fell";
    EXPECT_LT(worstGap, 0.05f);
    for (SceneObject* bone : bones) {
        EXPECT_GT(bone->transform().position().y, -0.05f) << bone->name() << " stays above the ground";
    }
}

}  // namespace
