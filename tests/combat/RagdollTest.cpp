// Ragdolls: the animated mode from creation, the ragdoll mode, the push that
// ignores mass, and copying a collider set-up between two models by bone name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CombatTestSupport.h"
#include "combat/RagdollHandler.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentError.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using bulwark::combat::RagdollHandler;

using namespace engine;
using combat_test::CombatTest;
using combat_test::Json;

namespace {

// Loads a small jointed figure from JSON and checks how its list of colliders, bodies and joints
// reacts to the switch from animated to simulated, to a push, and to a copy between two models.
// Each test builds its scene as JSON, passes it to Load, and then reaches the live components by
// slash-separated path. The push is applied only after EnableRagdoll. The copy tests load a second
// model beside the first and call the copy on the receiving handler, with the figure's handler as
// the source. The last test never gets past loading: it expects an exception.
class RagdollTest : public CombatTest {
protected:
    /// A figure facing `heading` with parts "Hips" (box, mass 1), "Hips/Head" (sphere, mass 5, jointed) and
    /// "Hips/Shield" (a collider without a body), authored enabled and simulated; an animator unless not.
    void LoadFigure(float heading = 0.0f, bool animator = true) {
        Json figure = combat_test::Node("Figure", {0, 0, 0}, heading);
        Json components = Json::array();
        if (animator) {
            components.push_back({{"type", "Animator"}, {"controller", combat_test::Asset(kAnimator)}});
        }
        // The entries stand in the order hips, head, shield. The shield's entry names no
        // Rigidbody, so a loop over RagdollData has to test that reference before using it, as the
        // tests below do.
        components.push_back({{"type", "RagdollHandler"},
                              {"RagdollData",
                               {{{"Collider", combat_test::Ref("Figure/Hips", "BoxCollider")},
                                 {"Rigidbody", combat_test::Ref("Figure/Hips", "Rigidbody")}},
                                {{"Collider", combat_test::Ref("Figure/Hips/Head", "SphereCollider")},
                                 {"Rigidbody", combat_test::Ref("Figure/Hips/Head", "Rigidbody")},
                                 {"Joint", combat_test::Ref("Figure/Hips/Head", "CharacterJoint")}},
                                {{"Collider", combat_test::Ref("Figure/Hips/Shield", "BoxCollider")}}}}});
        figure["components"] = components;
        Json hips = combat_test::Node("Hips", {0, 1, 0});
        hips["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({0.4, 0.3, 0.3})}},
                              {{"type", "Rigidbody"}, {"mass", 1}}};
        Json head = combat_test::Node("Head", {0, 0.6f, 0});
        head["components"] = {
            {{"type", "SphereCollider"}, {"radius", 0.15}},
            {{"type", "Rigidbody"}, {"mass", 5}},
            {{"type", "CharacterJoint"}, {"connectedBody", combat_test::Ref("Figure/Hips", "Rigidbody")}}};
        Json shield = combat_test::Node("Shield", {0, 0.3f, 0.3f});
        shield["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({0.5, 0.5, 0.05})}}};
        hips["children"] = {head, shield};
        figure["children"] = {hips};
        Load(Json::array({figure}));
    }
    RagdollHandler& handler() { return Get<RagdollHandler>("Figure"); }
};

// No frame is stepped between the load and the checks, so creation alone must have turned the
// authored, enabled and simulated parts into animated ones.
TEST_F(RagdollTest, FromCreationEveryPartIsAnimated) {
    LoadFigure();
    ASSERT_EQ(handler().RagdollData.size(), 3u) << "hips, head and shield";
    for (const auto& part : handler().RagdollData) {
        EXPECT_FALSE(part.Collider->enabled) << part.Collider->sceneObject().name();
        if (part.Rigidbody) {
            EXPECT_TRUE(part.Rigidbody->isKinematic) << part.Collider->sceneObject().name();
        }
    }
    EXPECT_TRUE(Get<Animator>("Figure").enabled()) << "the animator is not touched";
}

TEST_F(RagdollTest, EnablingSwitchesOffTheAnimatorAndHandsThePartsToTheSimulation) {
    LoadFigure();
    // A few frames run in the animated mode first, so the switch is tested on a figure already in
    // use and not on one just loaded.
    StepFrames(5);
    Get<BoxCollider>("Figure/Hips").enabled = false;  // as the killing bullet does to an enemy's own collider
    handler().EnableRagdoll();
    EXPECT_FALSE(Get<Animator>("Figure").enabled());
    for (const auto& part : handler().RagdollData) {
        EXPECT_TRUE(part.Collider->enabled) << part.Collider->sceneObject().name();
        if (part.Rigidbody) {
            EXPECT_FALSE(part.Rigidbody->isKinematic);
            // Read before another frame is stepped, so gravity has had no time to act and the
            // parts must start from rest.
            EXPECT_EQ(part.Rigidbody->velocity(), Vector3{});
        }
    }
    // Taken after the switch, so only simulated movement counts. With gravity at 9.81, free fall
    // for 0.3 s covers about 0.44, which leaves a wide margin over the 0.2 asked for.
    const float before = Find("Figure/Hips").transform().position().y;
    StepSeconds(0.3);
    EXPECT_LT(Find("Figure/Hips").transform().position().y, before - 0.2f) << "falls";
}

TEST_F(RagdollTest, AFigureWithoutAnAnimatorCanStillFall) {
    // The heading is passed only because it comes before the animator flag. The test then shows
    // that EnableRagdoll still releases the bodies when there is no Animator to switch off.
    LoadFigure(0, false);
    handler().EnableRagdoll();
    EXPECT_FALSE(Get<Rigidbody>("Figure/Hips").isKinematic);
}

TEST_F(RagdollTest, ThePushIsBackwardsAndUpOfTheRootWhateverTheMass) {
    const struct {
        float heading;
        Vector3 change;
    } cases[] = {{0, {0, 4, -10}}, {90, {-10, 4, 0}}};
    for (auto c : cases) {
        SCOPED_TRACE(c.heading);
        LoadFigure(c.heading);
        handler().EnableRagdoll();
        handler().ApplyForceToAllBodyParts(10);
        // The hips have mass 1 and the head mass 5, yet both must show the same velocity. A push
        // divided by mass would leave the head with only 2 backwards and 0.8 upwards. The
        // velocities are read before a frame is stepped, so gravity and the joint have not changed
        // them.
        for (const char* part : {"Figure/Hips", "Figure/Hips/Head"}) {
            const Vector3 v = Get<Rigidbody>(part).velocity();
            EXPECT_NEAR(v.x, c.change.x, 1e-4f) << part;
            EXPECT_NEAR(v.y, c.change.y, 1e-4f) << part;
            EXPECT_NEAR(v.z, c.change.z, 1e-4f) << part;
        }
        // The next pass loads another object named "Figure", and the lookups go by name, so the
        // old one must be gone by then. The frame step after Destroy lets the removal take effect.
        world().Destroy(Find("Figure"));
        StepFrames(1);
    }
}

TEST_F(RagdollTest, CopyingGivesAModelTheOtherModelsCollidersByBoneName) {
    LoadFigure();
    Json copy = combat_test::Node("Copy", {5, 0, 0});
    copy["components"] = {{{"type", "RagdollHandler"}}};
    Json hips = combat_test::Node("Hips", {0, 1, 0});
    // The size of 9 differs from the figure's 0.4, 0.3, 0.3 on purpose: the later match can then
    // come only from the copy overwriting a collider that already existed.
    hips["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({9, 9, 9})}}};
    // These two bones have no collider, which exercises the other path, where the copy has to add
    // one.
    hips["children"] = {combat_test::Node("Head"), combat_test::Node("Shield")};
    copy["children"] = {hips};
    Load(Json::array({copy}));
    auto& target = Get<RagdollHandler>("Copy");

    target.CopyFromOtherRagdollHandler(&handler());
    ASSERT_EQ(target.RagdollData.size(), 3u);
    // The list holds colliders by their base type, so the cast checks the concrete kind as well as
    // giving access to the size. The null check is an ASSERT because the lines after it
    // dereference the pointer.
    auto* box = dynamic_cast<BoxCollider*>(target.RagdollData[0].Collider.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(&box->sceneObject(), &Find("Copy/Hips"));
    EXPECT_EQ(box->size, (Vector3{0.4f, 0.3f, 0.3f}));
    auto* sphere = dynamic_cast<SphereCollider*>(target.RagdollData[1].Collider.get());
    ASSERT_NE(sphere, nullptr) << "a missing collider is added with the same kind";
    EXPECT_EQ(&sphere->sceneObject(), &Find("Copy/Hips/Head"));
    // Exact comparison works here because the radius is carried over and not computed.
    EXPECT_EQ(sphere->radius, 0.15f);
    EXPECT_EQ(target.RagdollData[2].Collider->kind(), ColliderKind::Box);
    EXPECT_EQ(dynamic_cast<BoxCollider*>(target.RagdollData[2].Collider.get())->size,
              (Vector3{0.5f, 0.5f, 0.05f}));
    // Colliders are added where they are missing, but bodies are not: the figure's hips have a
    // Rigidbody, and the entry for the copy's hips still holds none.
    EXPECT_FALSE(target.RagdollData[0].Rigidbody) << "the copy's bones have no bodies";
}

TEST_F(RagdollTest, TheCollectionTakesTheRootsColliderButNoCharacterMover) {
    LoadFigure();
    Json copy = combat_test::Node("Copy", {5, 0, 0});
    copy["components"] = {{{"type", "BoxCollider"}}, {{"type", "RagdollHandler"}}};
    // The mover is placed before the hips among the children, so if it were collected it would
    // show up second in the list of names.
    Json mover = combat_test::Node("Mover");
    mover["components"] = {{{"type", "CharacterController"}}};
    Json hips = combat_test::Node("Hips");
    hips["children"] = {combat_test::Node("Head"), combat_test::Node("Shield")};
    copy["children"] = {mover, hips};
    Load(Json::array({copy}));
    auto& target = Get<RagdollHandler>("Copy");
    target.CopyFromOtherRagdollHandler(&handler());
    std::vector<std::string> parts;
    for (const auto& part : target.RagdollData) {
        parts.push_back(part.Collider->sceneObject().name());
    }
    // The expected order is the root first and then parents before their children. "Copy" is
    // listed although the figure has no part of that name, because the root carries a collider of
    // its own.
    EXPECT_EQ(parts, (std::vector<std::string>{"Copy", "Hips", "Head", "Shield"}));
}

TEST_F(RagdollTest, ABoneNameNotFoundEndsTheCopyWithOneWarningAndTheListAsItWas) {
    LoadFigure();
    Json copy = combat_test::Node("Copy", {5, 0, 0});
    copy["components"] = {{{"type", "RagdollHandler"},
                           {"RagdollData", {{{"Collider", combat_test::Ref("Copy/Hips", "BoxCollider")}}}}}};
    Json hips = combat_test::Node("Hips");
    hips["components"] = {{{"type", "BoxCollider"}}};
    // Hips and Head do have matches, and Shield is last in the figure's list. The failure
    // therefore concerns one bone out of three, and the target must still keep its single authored
    // entry instead of a partly filled list.
    hips["children"] = {combat_test::Node("Head")};  // no "Shield"
    copy["children"] = {hips};
    Load(Json::array({copy}));
    auto& target = Get<RagdollHandler>("Copy");
    // Created after both loads, so it records only what the copy itself logs.
    testing_support::LogCapture log;
    target.CopyFromOtherRagdollHandler(&handler());
    const auto lines = combat_test::Warnings(log, "RagdollHandler");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no bone named 'Shield'"), std::string::npos) << lines[0];
    ASSERT_EQ(target.RagdollData.size(), 1u);
    EXPECT_EQ(&target.RagdollData[0].Collider->sceneObject(), &Find("Copy/Hips"));
}

TEST_F(RagdollTest, APartWithoutAColliderIsRefusedAtLoad) {
    Json figure = combat_test::Node("Broken");
    figure["components"] = {{{"type", "RagdollHandler"}, {"RagdollData", {{{"Collider", nullptr}}}}}};
    try {
        Load(Json::array({figure}));
        // Reached only if Load does not throw. Without it, a load that wrongly succeeded would let
        // the test pass with nothing checked.
        ADD_FAILURE() << "loaded";
    } catch (const content::ContentError& e) {
        // The text locates the error from the outside in: first object, first component, then the
        // field with the index of the part. The whole string is compared, so any change of wording
        // has to be made here too.
        EXPECT_EQ(std::string(e.what()),
                  "test.scene.json: /objects/0/components/0: RagdollHandler.RagdollData[0].Collider: the "
                  "reference is "
                  "empty");
    }
}

}  // namespace
