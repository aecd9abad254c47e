// The small scene behaviours: the timed destroyer, the box bumper with its
// impulses and haptic pattern, the first-touch hint, and the two empty
// components that content may name.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/CombatTestSupport.h"
#include "combat/DestroyerScript.h"
#include "combat/HandGesture.h"
#include "combat/ImapactScript.h"
#include "combat/TestComponents.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

using bulwark::combat::HandGesture;
using bulwark::combat::ImapactScript;
using bulwark::combat::PlayerTest;

using namespace engine;
using combat_test::CombatTest;
using combat_test::Json;

namespace {

// Runs several small components in a stepped world and checks what they leave behind: removed
// objects, changed velocities, haptic pulses, and the place and alpha of interface elements. The
// tests on this fixture each load their own scene, while those on HandGestureTest share a canvas
// built in SetUp. Timing is checked against world().time() with a tolerance in frames, since
// things can only happen on a frame boundary. The impulse test calls the script directly with a
// contact it fills in itself; the landing test lets the simulation produce the contact.
class SmallBehavioursTest : public CombatTest {};

TEST_F(SmallBehavioursTest, ADestroyerRemovesItsObjectItsTimeAfterItStarts) {
    Json now = {{"name", "Now"}, {"components", {{{"type", "DestroyerScript"}, {"destroyTime", 0}}}}};
    // No destroyTime is given, so this object shows the default, which the checks below place at
    // one second.
    Json later = {{"name", "Later"}, {"components", {{{"type", "DestroyerScript"}}}}};
    Load(Json::array({now, later}));
    StepFrames(1);
    EXPECT_EQ(world().FindByName("Now"), nullptr) << "at the end of the frame in which it started";
    // The condition is never true, so the full 0.9 s pass and the object must still be there. The
    // next call then stops as soon as it is gone.
    StepUntil(0.9, [] { return false; });
    EXPECT_NE(world().FindByName("Later"), nullptr);
    StepUntil(0.2, [&] { return world().FindByName("Later") == nullptr; });
    EXPECT_EQ(world().FindByName("Later"), nullptr);
    // One second plus one frame is the expected moment; the tolerance of one and a half frames
    // allows the removal to fall a frame to either side.
    EXPECT_NEAR(world().time(), 1.0 + testing_support::kFrame, 1.5 * testing_support::kFrame);
}

TEST_F(SmallBehavioursTest, EachStepOfContactWithABoxGivesAnImpulseOf2r22) {
    Json bumper = {{"name", "Bumper"},
                   {"components", {{{"type", "BoxCollider"}}, {{"type", "ImapactScript"}}}}};
    Json box = combat_test::Node("Crate", {0, 5, 0});
    box["tag"] = "Box";
    // Gravity is off so that the impulse is the only thing that changes the velocity. A mass other
    // than 1 makes an impulse distinguishable from a plain change of velocity.
    box["components"] = {{{"type", "BoxCollider"}},
                         {{"type", "Rigidbody"}, {"mass", 2}, {"useGravity", false}}};
    Load(Json::array({bumper, box}));
    StepFrames(1);
    auto& body = Get<Rigidbody>("Crate");
    Collision contact;
    contact.collider = Find("Crate").GetComponent<Collider>();
    contact.sceneObject = &Find("Crate");
    contact.rigidbody = &body;

    world().random().Seed(7);
    // A second generator with the same seed repeats the draws of the world's one. This holds only
    // while the script draws exactly once per delivered contact, with the same range; another draw
    // would put the two out of step.
    RandomGenerator same(7);
    auto& bumperScript = Get<ImapactScript>("Bumper");
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const Vector3 before = body.velocity();
        bumperScript.DeliverCollisionStay(contact);
        // Velocity builds up over the three steps, so each is compared with its own starting
        // value. With r = 1 the box of mass 2 gains (1, 1, 1), which times the mass is the
        // expected (2, 2, 2).
        const Vector3 change = (body.velocity() - before) * body.mass;  // impulse = mass x change of velocity
        const int r = same.Range(-1, 2);
        EXPECT_NEAR(change.x, 2.0f * static_cast<float>(r), 1e-4f);
        EXPECT_NEAR(change.y, 2.0f, 1e-4f);
        EXPECT_NEAR(change.z, 2.0f, 1e-4f);
    }
    Json untagged = combat_test::Node("Ball", {5, 5, 0});
    // The ball has a body like the crate but no tag, so the missing push is not due to a missing
    // body.
    untagged["components"] = {{{"type", "SphereCollider"}}, {{"type", "Rigidbody"}, {"useGravity", false}}};
    Load(Json::array({untagged}));
    contact.sceneObject = &Find("Ball");
    contact.rigidbody = Find("Ball").GetComponent<Rigidbody>();
    bumperScript.DeliverCollisionStay(contact);
    EXPECT_EQ(contact.rigidbody->velocity(), Vector3{}) << "only boxes are pushed";
}

TEST_F(SmallBehavioursTest, ABoxLandingOnTheBumperIsKnockedUpAndPulsesTwice) {
    Json bumper = {
        {"name", "Bumper"},
        {"components",
         {{{"type", "BoxCollider"}, {"size", Json::array({4, 1, 4})}}, {{"type", "ImapactScript"}}}}};
    // The underside of the crate is at 0.95 and the top of the bumper at 0.5, so it falls 0.45
    // before contact. At a gravity of 9.81 that takes about 0.3 s, well within the second allowed.
    Json box = combat_test::Node("Crate", {0, 1.2f, 0});
    box["tag"] = "Box";
    box["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({0.5, 0.5, 0.5})}},
                         {{"type", "Rigidbody"}}};
    Load(Json::array({bumper, box}));
    auto& body = Get<Rigidbody>("Crate");
    bool knockedUp = false;
    StepUntil(1.0, [&] {
        // The flag keeps the result once it has been seen, since the upward speed fades again.
        // Falling gives a negative y, so a value above 1 points to the knock.
        knockedUp |= body.velocity().y > 1.0f;
        return knockedUp;
    });
    EXPECT_TRUE(knockedUp);
    StepSeconds(0.5);
    // An ASSERT, because the next line reads the first two entries. At least two is enough, as
    // further contacts may add more pulses; only the gap between the first two is measured.
    ASSERT_GE(PulsesOf(HapticKind::MediumImpact), 2);
    EXPECT_NEAR(pulses()[1].time - pulses()[0].time, 0.2, 1.5 * testing_support::kFrame);
}

class HandGestureTest : public CombatTest {
protected:
    // The hint's own image is also the hand that moves, so the component and the hand sit on one
    // object and are hidden together. The text and infinity images are siblings, named by path
    // although they come later in the same JSON.
    void SetUp() override {
        Json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}};
        auto element = [](const char* name, const char* type) {
            return Json{{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", type}}}}};
        };
        Json hint = element("Hint", "Image");
        hint["components"].push_back({{"type", "HandGesture"},
                                      {"_dragText", combat_test::Ref("Canvas/Text", "TextLabel")},
                                      {"_handImage", combat_test::Ref("Canvas/Hint", "Image")},
                                      {"_radiusCos", 100},
                                      {"_radiusSin", 50},
                                      {"_rateCos", 1},
                                      {"_rateSin", 2},
                                      {"_offset", Json::array({0, -200})},
                                      {"_infinityImage", combat_test::Ref("Canvas/Infinity", "Image")}});
        canvas["children"] = {hint, element("Text", "TextLabel"), element("Infinity", "Image")};
        Load(Json::array({canvas}));
    }
    HandGesture& hint() { return Get<HandGesture>("Canvas/Hint"); }
};

TEST_F(HandGestureTest, TheHandFollowsTheLissajousPath) {
    // At time 0 the cosine is 1 and the sine 0, which gives 100 across and only the offset of -200
    // in height. At a quarter turn the cosine is 0, and the doubled sine rate reaches half a turn,
    // where it is 0 again.
    const Vector2 start = hint().HandPosition(0.0);
    EXPECT_NEAR(start.x, 100.0f, 1e-4f);
    EXPECT_NEAR(start.y, -200.0f, 1e-4f);
    const Vector2 quarter = hint().HandPosition(Mathf::kPi / 2);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-4f);
    EXPECT_NEAR(quarter.y, -200.0f, 1e-4f);
    StepFrames(30);
    const Vector2 shown = Get<RectTransform>("Canvas/Hint").anchoredPosition;
    // Compares the place on screen with the path at the world's time, which ties the frame step to
    // that clock and not to a count of its own.
    const Vector2 expected = hint().HandPosition(world().time());
    EXPECT_NEAR(shown.x, expected.x, 1e-3f);
    EXPECT_NEAR(shown.y, expected.y, 1e-3f);
}

TEST_F(HandGestureTest, TheTextPulsesBetweenFullAndHalfAlpha) {
    auto& text = Get<TextLabel>("Canvas/Text");
    EXPECT_EQ(text.color.a, 1.0f);
    // One second down and one second back up, so a full pulse takes two seconds.
    StepSeconds(1.0);
    EXPECT_NEAR(text.color.a, 0.5f, 0.01f);
    StepSeconds(1.0);
    EXPECT_NEAR(text.color.a, 1.0f, 0.01f);
}

TEST_F(HandGestureTest, APressInTheFirstFrameHidesTheHintAfterPlacingTheHandOnce) {
    // All references are taken before the press, so the checks do not depend on looking up
    // inactive objects by path.
    HandGesture& gesture = hint();
    auto& hand = Get<RectTransform>("Canvas/Hint");
    SceneObject& text = Find("Canvas/Text");
    SceneObject& infinity = Find("Canvas/Infinity");
    input().InjectDown({270, 480});
    StepFrames(1);
    EXPECT_FALSE(gesture.sceneObject().activeSelf());
    EXPECT_FALSE(text.activeSelf());
    EXPECT_FALSE(infinity.activeSelf());
    const Vector2 placed = hand.anchoredPosition;
    // Read before any further frame, so the time is still that of the frame in which the hand was
    // placed and hidden.
    const Vector2 expected = gesture.HandPosition(world().time());
    EXPECT_NEAR(placed.x, expected.x, 1e-3f);
    EXPECT_NEAR(placed.y, expected.y, 1e-3f);
    input().InjectUp({270, 480});
    StepFrames(5);
    // Exact equality is intended: time has moved on by several frames, so a gesture still running
    // would have put the hand elsewhere.
    EXPECT_EQ(hand.anchoredPosition, placed) << "hidden for good: no more frame steps";
}

TEST_F(SmallBehavioursTest, TheEmptyComponentsCanBeAuthored) {
    Load(Json::array(
        {{{"name", "Stand-ins"}, {"components", {{{"type", "Test"}}, {{"type", "PlayerTest"}}}}}}));
    StepFrames(2);
    // The full name is needed because the fixture derives from GoogleTest's own Test class, and
    // inside a test body the short name would mean that one.
    EXPECT_NE(Find("Stand-ins").GetComponent<bulwark::combat::Test>(), nullptr);
    EXPECT_NE(Find("Stand-ins").GetComponent<PlayerTest>(), nullptr);
}

}  // namespace
