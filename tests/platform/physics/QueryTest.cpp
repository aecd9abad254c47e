/*
 * Checks ray casts and overlap spheres against small scenes whose hit points and distances can be
 * worked out by hand from box sizes and sphere radii. The table-driven cases place a near box in
 * front of a far one, so the name of the object hit shows which collider the query chose. The
 * other tests change a scene by moving, parenting, scaling or switching objects off, then query
 * again. Some run a frame or an explicit sync before that query and others query straight away, so
 * the steps in between are part of what each test pins down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct RayCase {
    const char* name;
    Vector3 origin;
    // Need not be of unit length: the "from +x" case passes (-2, 0, 0), and its distance is still
    // expected in world units, 5 - 0.5 = 4.5.
    Vector3 direction;
    Vector3 expectedPoint;
    Vector3 expectedNormal;
};

class NearestRayTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(NearestRayTest, ReportsTheNearestHitWithItsNormal) {
    const RayCase& c = GetParam();
    MakeBox("near", {0, 0, 0}, {1, 1, 1});
    // Has to be moved before the ray is cast: left at the origin, this box of size 3 would enclose
    // the near one and be hit first at z -1.5. At z 30 its front face is at 28.5, well behind the
    // near box's face at -0.5. No step or sync runs before the ray, so the query must see both new
    // boxes and this move.
    MakeBox("far", {0, 0, 0}, {3, 3, 3}).transform().SetPosition({0, 0, 30});  // behind, along +z
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit)) << c.name;
    EXPECT_EQ(hit.sceneObject()->name(), "near") << c.name;
    EXPECT_NEAR(Vector3::Distance(hit.point, c.expectedPoint), 0.0f, 1e-3f) << c.name;
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.expectedNormal), 0.0f, 1e-3f) << c.name;
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.origin, c.expectedPoint), 1e-3f) << c.name;
    // The box has a collider but no Rigidbody, so the hit names no body.
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, NearestRayTest,
    ::testing::Values(RayCase{"from -z", {0, 0, -10}, {0, 0, 1}, {0, 0, -0.5f}, {0, 0, -1}},
                      RayCase{"from +x", {5, 0.2f, 0}, {-2, 0, 0}, {0.5f, 0.2f, 0}, {1, 0, 0}},
                      RayCase{"from above", {0.1f, 8, 0.1f}, {0, -1, 0}, {0.1f, 0.5f, 0.1f}, {0, 1, 0}}));

TEST_F(PhysicsTest, RayNormalFollowsARotatedSurface) {
    SceneObject& ramp = MakeBox("ramp", {0, 0, 0}, {4, 0.2f, 4});
    ramp.transform().SetEulerAngles({-45, 0, 0});  // tilted towards -z
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    float s = 0.70710678f;
    // A surface turned by 45 degrees has a normal with y and z parts of cos 45 = 0.7071 in size.
    // The sign is checked for y alone: the normal must point up, back towards the ray's origin.
    EXPECT_NEAR(std::fabs(hit.normal.y), s, 1e-3f);
    EXPECT_NEAR(std::fabs(hit.normal.z), s, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.0f);
}

TEST_F(PhysicsTest, RayMissesBeyondItsLengthAndWithoutColliders) {
    // Runs while the world has no box yet; the same ray could hit once the next line has made one.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    MakeBox("box", {0, 0, 10}, {1, 1, 1});
    // The box's front face is at 10 - 0.5 = 9.5, so a ray of length 9 stops short of it and one of
    // 9.6 reaches it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.6f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));  // no direction
}

// The first group of fields sets up the near box, the mask and trigger mode go to the ray, and
// `expected` is the name of the box that must be hit. The far box keeps its default layer and
// stays an enabled solid, so it is what the ray finds whenever the near one is passed over.
struct MaskCase {
    const char* name;
    int nearLayer;
    bool nearIsTrigger;
    bool nearEnabled;
    uint32_t mask;
    QueryTriggers triggers;
    const char* expected;
};

class RayMaskTest : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayMaskTest, MasksTriggersAndDisabledCollidersChooseTheHit) {
    const MaskCase& c = GetParam();
    SceneObject& near = MakeBox("near", {0, 0, 5}, {1, 1, 1});
    near.SetLayer(c.nearLayer);
    near.GetComponent<Collider>()->isTrigger = c.nearIsTrigger;
    near.GetComponent<Collider>()->enabled = c.nearEnabled;
    MakeBox("far", {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    // The far box qualifies in each case of the table, so the ray must hit something even where
    // the near box is skipped; a miss here means the filter dropped too much. The length of 100
    // covers both front faces, at 4.5 and 9.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask, c.triggers)) << c.name;
    EXPECT_EQ(hit.sceneObject()->name(), c.expected) << c.name;
}

// A mask holds one bit per layer. For a near box on layer 9, the mask 1 has only bit 0 set and
// lets the ray through to the far box, while (1 << 9) | 1 = 513 has both bits and stops it at the
// near one.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayMaskTest,
    ::testing::Values(
        MaskCase{"plain", 0, false, true, Physics::kDefaultRaycastLayers, QueryTriggers::Collide, "near"},
        MaskCase{"ignore-raycast layer skipped by default", Physics::kIgnoreRaycastLayer, false, true,
                 Physics::kDefaultRaycastLayers, QueryTriggers::Collide, "far"},
        MaskCase{"ignore-raycast layer hit when asked", Physics::kIgnoreRaycastLayer, false, true,
                 Physics::kAllLayers, QueryTriggers::Collide, "near"},
        MaskCase{"layer left out of the mask", 9, false, true, 1u << 0, QueryTriggers::Collide, "far"},
        MaskCase{"layer in the mask", 9, false, true, (1u << 9) | 1u, QueryTriggers::Collide, "near"},
        MaskCase{"trigger hit by default", 0, true, true, Physics::kDefaultRaycastLayers,
                 QueryTriggers::Collide, "near"},
        MaskCase{"trigger skipped on request", 0, true, true, Physics::kDefaultRaycastLayers,
                 QueryTriggers::Ignore, "far"},
        MaskCase{"disabled collider", 0, false, false, Physics::kDefaultRaycastLayers, QueryTriggers::Collide,
                 "far"}));

TEST_F(PhysicsTest, StaticColliderFollowsItsMovedObject) {
    SceneObject& box = MakeBox("box", {0, 0, 5}, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box.transform().SetPosition({3, 0, 5});
    physics().SyncTransforms();
    // The box now spans x 2.5 to 3.5, so a ray along x 0 has nothing left to hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // A moved parent carries the collider too, and the next frame sees it without an explicit sync.
    SceneObject& holder = world().CreateObject("holder");
    // The holder is still at the origin here, so joining it leaves the box at (3, 0, 5); raising
    // the holder by 10 then carries it to (3, 10, 5).
    box.transform().SetParent(&holder.transform());
    holder.transform().SetPosition({0, 10, 0});
    StepFrames(1);
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::Raycast({3, 10, 0}, {0, 0, 1}));
}

TEST_F(PhysicsTest, InactiveObjectsAreNotHit) {
    SceneObject& box = MakeBox("box", {0, 0, 5}, {1, 1, 1});
    box.SetActive(false);
    // Switching off must show in the very next query, with no frame in between, whereas the check
    // after switching on again allows one frame first.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box.SetActive(true);
    StepFrames(1);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsTest, OverlapSphereListsCollidersInCreationOrder) {
    // Created out of distance order, with a body, a trigger and a compound child among them.
    MakeSphere("c", {2, 0, 0}, 0.5f);
    SceneObject& player = MakeBox("player", {0, 0, 1}, {1, 2, 1});
    player.SetTag("Player");
    player.AddComponent<Rigidbody>().isKinematic = true;
    SceneObject& trigger = MakeBox("trigger", {-1, 0, 0}, {1, 1, 1});
    trigger.GetComponent<Collider>()->isTrigger = true;
    MakeBox("outside", {10, 0, 0}, {1, 1, 1});
    SceneObject& hidden = MakeBox("hidden", {-2, 0, 0}, {1, 1, 1});
    hidden.SetLayer(Physics::kIgnoreRaycastLayer);
    SceneObject& off = MakeBox("off", {0, 1, 0}, {1, 1, 1});
    off.GetComponent<Collider>()->enabled = false;
    // Has a collider but no Rigidbody of its own, so it belongs to the player's body. The position
    // is a world one even with a parent, which puts its nearest face 1.75 below the origin.
    SceneObject& arm = MakeBox("arm", {0, -2, 0}, {0.5f, 0.5f, 0.5f}, &player.transform());

    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) {
            out.push_back(c->sceneObject().name());
        }
        return out;
    };
    using V = std::vector<std::string>;
    // The nearest points lie at 1.5 for c and hidden, 0.5 for player and trigger and 1.75 for arm,
    // all within 2.5, so the expected list is in creation order and not by distance. With no mask
    // given, the ignore-raycast layer is included, which is why hidden appears here and drops out
    // under the ray casts' default mask.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f)), (V{"c", "player", "trigger", "hidden", "arm"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f, Physics::kAllLayers, QueryTriggers::Ignore)),
              (V{"c", "player", "hidden", "arm"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f, Physics::kDefaultRaycastLayers)),
              (V{"c", "player", "trigger", "arm"}));
    // The closest enabled colliders are 0.5 away, so a radius of 0.2 finds none.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.2f)), (V{}));
    EXPECT_EQ(arm.GetComponent<Collider>()->attachedRigidbody(), player.GetComponent<Rigidbody>());
}

// The search among given colliders answers as the scene-wide query filtered to them would: the same
// colliders in creation order, whatever the candidates' order, at every distance from touching to missing.
TEST_F(PhysicsTest, OverlapSphereAmongCandidatesAgreesWithTheSceneWideQuery) {
    MakeSphere("c", {2, 0, 0}, 0.5f);
    SceneObject& player = MakeBox("player", {0, 0, 1}, {1, 2, 1});
    player.AddComponent<Rigidbody>().isKinematic = true;
    SceneObject& trigger = MakeBox("trigger", {-1, 0, 0}, {1, 1, 1});
    trigger.GetComponent<Collider>()->isTrigger = true;
    MakeBox("outside", {10, 0, 0}, {1, 1, 1});
    SceneObject& off = MakeBox("off", {0, 1, 0}, {1, 1, 1});
    off.GetComponent<Collider>()->enabled = false;
    MakeBox("arm", {0, -2, 0}, {0.5f, 0.5f, 0.5f}, &player.transform());
    SceneObject& ball = MakeSphere("ball", {4, 3, 0}, 0.5f);
    // Without gravity the ball stays at (4, 3, 0) through the frame below, which the probe
    // distances count on.
    ball.AddComponent<Rigidbody>().useGravity = false;
    StepFrames(1);

    std::vector<Collider*> all;
    for (SceneObject* o : world().AllObjects()) {
        for (Collider* c : o->GetComponents<Collider>()) {
            all.push_back(c);
        }
    }
    std::vector<Collider*> reversed(all.rbegin(), all.rend());
    // A subset in neither forward nor reverse order, so an answer that merely echoes the
    // candidates' order would fail. The indices need at least six colliders in `all`.
    std::vector<Collider*> some{all[5], all[1], all[2]};
    struct Probe {
        Vector3 center;
        float radius;
    };
    // Chosen around the edges of contact. From (3, 0, 0) the surface of c is exactly 0.5 away, so
    // radius 0.5 touches it and 0.49 misses. From (4, 1, 0) the ball's surface is at 2 - 0.5 =
    // 1.5, inside 1.6, and from (0, -4, 0) the arm's lower face is at 1.75, inside 1.8. Radius 20
    // takes in the whole scene.
    const Probe probes[] = {{{0, 0, 0}, 2.5f}, {{0, 0, 0}, 0.2f}, {{3, 0, 0}, 0.5f},  {{3, 0, 0}, 0.49f},
                            {{4, 1, 0}, 1.6f}, {{6, 0, 0}, 3.9f}, {{0, -4, 0}, 1.8f}, {{0, 0, 0}, 20.0f}};
    for (const Probe& probe : probes) {
        for (const std::vector<Collider*>* candidates : {&all, &reversed, &some}) {
            for (QueryTriggers triggers : {QueryTriggers::Collide, QueryTriggers::Ignore}) {
                std::vector<Collider*> expected;
                for (Collider* c :
                     Physics::OverlapSphere(probe.center, probe.radius, Physics::kAllLayers, triggers)) {
                    // Filtering keeps the scene-wide order, and comparing vectors checks order as
                    // well as membership.
                    if (std::find(candidates->begin(), candidates->end(), c) != candidates->end()) {
                        expected.push_back(c);
                    }
                }
                EXPECT_EQ(Physics::OverlapSphereAmong(probe.center, probe.radius, *candidates, triggers),
                          expected)
                    << "sphere at (" << probe.center.x << ", " << probe.center.y << ") radius "
                    << probe.radius << ", " << candidates->size() << " candidates";
            }
        }
    }
    // An empty candidate list means no colliders, not a search of the whole scene: this sphere
    // would cover them all.
    EXPECT_TRUE(Physics::OverlapSphereAmong({0, 0, 0}, 20.0f, {}).empty());
}

TEST_F(PhysicsTest, OverlapSphereFindsThePlayerAsItWalksIntoRange) {
    SceneObject& player = MakeBox("player", {0, 1, -20}, {1, 2, 1});
    player.SetTag("Player");
    player.AddComponent<Rigidbody>().isKinematic = true;
    auto playerInRange = [&] {
        for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 5.0f)) {
            if (c->CompareTag("Player")) {
                return true;
            }
        }
        return false;
    };
    StepFrames(1);
    EXPECT_FALSE(playerInRange());
    // The box now spans z -4.5 to -3.5, so its nearest face is 3.5 from the centre and within the
    // radius of 5; before the move it was 19.5 away.
    player.transform().SetPosition({0, 1, -4});
    StepFrames(1);
    EXPECT_TRUE(playerInRange());
}

// What happens to colliders and bodies while they are switched off shows once they are on again: where
// they were moved, how they were scaled and re-parented meanwhile.
TEST_F(PhysicsTest, CollidersAndBodiesSwitchedOffCatchUpWhenTheyComeBack) {
    SceneObject& holder = world().CreateObject("holder");
    // Switched off before the crate is made, so the crate starts out inactive, while the ball is
    // first made active and goes off only when it is parented here. Both ways into the off state
    // are covered.
    holder.SetActive(false);
    SceneObject& crate = MakeBox("crate", {0, 0, 0}, {1, 1, 1}, &holder.transform());
    SceneObject& ball = MakeSphere("ball", {0, 5, 20}, 0.5f);
    ball.AddComponent<Rigidbody>();
    ball.transform().SetParent(&holder.transform());
    StepPhysics(3);
    // Aimed at height 5, where the ball's front would be at z 19.5 if it still counted.
    EXPECT_FALSE(Physics::Raycast({0, 5, -10}, {0, 0, 1}));  // nothing while off

    holder.transform().SetLocalScale({3, 3, 3});
    crate.transform().SetLocalPosition({0, 0, 4});  // at z 12 once scaled, 3 units thick
    ball.transform().SetPosition({0, 8, 30});
    SceneObject& lid = MakeBox("lid", {0, 0, 0}, {1, 1, 1});
    // With false the lid keeps its local pose and scale instead of its world ones, so the holder's
    // scale of 3 makes it span z -1.5 to 1.5.
    lid.transform().SetParent(&holder.transform(), false);  // joins the switched-off tree
    holder.SetActive(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.point.z, 0 - 1.5f, 1e-3f) << hit.sceneObject()->name();  // the lid, scaled with it
    // Starts beyond the lid's back face at z 1.5, so the crate is the first thing in the way, with
    // its front at 12 - 1.5 = 10.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 8}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.sceneObject(), &crate);
    EXPECT_NEAR(hit.point.z, 12 - 1.5f, 1e-3f);
    StepPhysics(10);
    EXPECT_LT(ball.transform().position().y, 8.0f);  // it falls from where it was put
    // Z shows which pose the body woke with: it was at 20 before being switched off and was put at
    // 30 meanwhile.
    EXPECT_NEAR(ball.transform().position().z, 30.0f, 1e-3f);

    holder.transform().SetLocalScale({1, 1, 1});  // a scale change reaches the shapes of live colliders
    // No step or sync call follows the scale change, so the query itself has to see the lid back
    // at size 1, with its front at -0.5 instead of -1.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
