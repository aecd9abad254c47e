/*
 * Checks how screen points, rays and the main camera's pose are worked out, using small worlds
 * built in code. The first tests call a Camera directly, so they need no frame step. The later
 * ones place VirtualCamera objects, step frames, and read back either the live camera chosen by
 * RenderWorld or the resulting transforms. Priority and enabling order decide which virtual camera
 * is live; stepping then copies its pose to the main camera, at once or over the blend time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/VirtualCamera.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The helpers return references to components owned by the test's world. A test that expects the
// main camera to follow a virtual one must create both.
class CameraTest : public testing_support::WorldTest {
protected:
    Camera& MakeMainCamera() {
        auto& o = world().CreateObject("Main Camera");
        o.SetTag("MainCamera");
        return o.AddComponent<Camera>();
    }
    VirtualCamera& MakeVirtual(const char* name, int priority) {
        auto& vc = world().CreateObject(name).AddComponent<VirtualCamera>();
        vc.priority = priority;
        return vc;
    }
    RenderWorld& rw() { return world().GetSystem<RenderWorld>(); }
};

TEST_F(CameraTest, ViewportConversionAtSeveralSizes) {
    Camera& cam = MakeMainCamera();
    struct Case {
        int w, h;
        Vector3 screen;
        Vector3 viewport;
    };
    // In the third size 270 / 1080 gives 0.25 and 1440 / 1920 gives 0.75. The z value passes
    // through both conversions unchanged.
    const Case cases[] = {
        {540, 960, {0, 0, 0}, {0, 0, 0}},
        {540, 960, {270, 480, 5}, {0.5f, 0.5f, 5}},
        {540, 960, {540, 960, 0}, {1, 1, 0}},
        {1080, 1920, {270, 1440, 0}, {0.25f, 0.75f, 0}},
        {800, 600, {-80, 660, 0}, {-0.1f, 1.1f, 0}},  // outside the view stays linear
    };
    for (const Case& c : cases) {
        rw().SetScreenSize(c.w, c.h);
        ExpectNear(cam.ScreenToViewportPoint(c.screen), c.viewport, 1e-5f);
        // The tolerance is wider here because the result is in pixels: a tiny viewport error is
        // multiplied by up to 1920.
        ExpectNear(cam.ViewportToScreenPoint(c.viewport), c.screen, 1e-3f);
    }
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOne) {
    auto& plain = world().CreateObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &plain);
    Camera& tagged = MakeMainCamera();
    EXPECT_EQ(Camera::main(), &tagged);
    // Deactivating the object and disabling the component both take a camera out of the choice, so
    // the test uses one way on each camera.
    tagged.sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenPointToRayGoesThroughTheProjectedPoint) {
    Camera& cam = MakeMainCamera();
    rw().SetScreenSize(540, 960);
    cam.transform().SetPosition({1, 5, -8});
    cam.transform().SetEulerAngles({25, 15, 0});

    Ray centre = cam.ScreenPointToRay({270, 480, 0});
    ExpectNear(centre.direction, cam.transform().forward());

    const Vector3 worldPoints[] = {{0, 0, 0}, {3, 1, 4}, {-2, 0.5f, 10}};
    for (Vector3 p : worldPoints) {
        Vector3 screen = cam.WorldToScreenPoint(p);
        // A positive z means the point lies in front of the camera. The ray comparison below needs
        // that, since a ray runs forwards and could not reach a point behind.
        ASSERT_GT(screen.z, 0.0f);
        Ray r = cam.ScreenPointToRay(screen);
        EXPECT_NEAR(r.direction.Length(), 1.0f, 1e-4f);
        // The ray passes through p: p - origin is parallel to the direction.
        Vector3 to = (p - r.origin).Normalized();
        ExpectNear(to, r.direction, 1e-3f);
    }
}

TEST_F(CameraTest, TopOfScreenRayTiltsByHalfTheFieldOfView) {
    Camera& cam = MakeMainCamera();
    cam.fieldOfView = 60.0f;
    // The pixel is the middle of the top edge of a 540 by 960 view. The camera is unrotated, so
    // the ray's angle above +z is half of the 60 degree vertical field, 30 degrees.
    Ray top = cam.ScreenPointToRay({270, 960, 0});
    float angle = std::atan2(top.direction.y, top.direction.z) * 57.29578f;
    EXPECT_NEAR(angle, 30.0f, 1e-2f);
}

TEST_F(CameraTest, HighestPriorityDrivesTheMainCamera) {
    Camera& cam = MakeMainCamera();
    // With no blend time the main camera takes the new pose within the single frame stepped after
    // each switch.
    rw().settings.cameraBlendSeconds = 0.0f;
    VirtualCamera& game = MakeVirtual("GameCam", 11);
    VirtualCamera& ui = MakeVirtual("UICam", 10);
    game.transform().SetPosition({0, 5, -10});
    ui.transform().SetPosition({0, 20, 0});
    ui.fieldOfView = 40.0f;

    StepFrames(1);
    EXPECT_EQ(rw().liveCamera(), &game);
    EXPECT_TRUE(game.isLive());
    EXPECT_FALSE(ui.isLive());
    ExpectNear(cam.transform().position(), {0, 5, -10});

    // The swaps the game makes: 10/11, then a scene camera at 12, then back to 8.
    ui.priority = 11;
    game.priority = 10;
    StepFrames(1);
    EXPECT_EQ(rw().liveCamera(), &ui);
    ExpectNear(cam.transform().position(), {0, 20, 0});
    EXPECT_FLOAT_EQ(cam.fieldOfView, 40.0f);

    // 12 beats the other camera's 11, and the later 8 loses to it, so the live camera goes there
    // and back while ui stays untouched.
    game.priority = 12;
    StepFrames(1);
    EXPECT_EQ(rw().liveCamera(), &game);
    game.priority = 8;
    StepFrames(1);
    EXPECT_EQ(rw().liveCamera(), &ui);
}

TEST_F(CameraTest, TiesGoToTheMostRecentlyEnabledAndInactiveOnesDoNotCount) {
    MakeMainCamera();
    VirtualCamera& a = MakeVirtual("A", 10);
    VirtualCamera& b = MakeVirtual("B", 10);
    // The choice is asked for directly, so no frame has to pass between a change and its check.
    EXPECT_EQ(rw().ChooseLiveCamera(), &b);
    // Both priorities stay at 10. Switching a off and on makes it the latest enabled, which turns
    // the tie around.
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(rw().ChooseLiveCamera(), &a);
    a.sceneObject().SetActive(false);
    EXPECT_EQ(rw().ChooseLiveCamera(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(rw().ChooseLiveCamera(), nullptr);
}

TEST_F(CameraTest, FollowKeepsTheOffsetAndDampsMovement) {
    MakeMainCamera();
    auto& player = world().CreateObject("Player");
    VirtualCamera& vc = MakeVirtual("GameCam", 10);
    vc.follow = Ref<SceneObject>(player);
    vc.followOffset = {0, 6, -9};
    vc.damping = {0.5f, 0.5f, 0.5f};

    StepFrames(1);  // the first placement snaps
    ExpectNear(vc.transform().position(), {0, 6, -9});

    player.transform().SetPosition({0, 0, 10});
    StepFrames(1);
    float z = vc.transform().position().z;
    EXPECT_GT(z, -9.0f);
    // One frame closes about 10 * (1 - exp(-(1/60) / 0.5)), or 0.33 of the 10 units, so z is near
    // -8.67.
    EXPECT_LT(z, 1.0f) << "damping: one frame does not close the gap";
    // After one time constant about 63% of the gap is closed.
    StepSeconds(0.5 - 1.0 / 60.0);
    EXPECT_NEAR(vc.transform().position().z, -9.0f + 10.0f * (1.0f - std::exp(-1.0f)), 0.05f);
    StepSeconds(5.0);
    ExpectNear(vc.transform().position(), {0, 6, 1}, 1e-2f);
}

TEST_F(CameraTest, FollowOffsetInTargetSpaceTurnsWithTheTarget) {
    MakeMainCamera();
    auto& player = world().CreateObject("Player");
    player.transform().SetPosition({2, 0, 3});
    player.transform().SetEulerAngles({0, 90, 0});  // facing +x
    VirtualCamera& vc = MakeVirtual("GameCam", 10);
    vc.follow = Ref<SceneObject>(player);
    vc.followSpace = FollowSpace::Target;
    vc.followOffset = {0, 6, -9};
    // Zero damping places the camera at its goal without lag. The quarter turn maps the offset's
    // -9 along z to -9 along x, giving x = 2 - 9 = -7 and leaving z at 3.
    vc.damping = {0, 0, 0};
    StepFrames(1);
    ExpectNear(vc.transform().position(), {2 - 9, 6, 3});
}

TEST_F(CameraTest, LookAtFacesTheTargetAndDestroyedTargetsAreIgnored) {
    MakeMainCamera();
    auto& player = world().CreateObject("Player");
    player.transform().SetPosition({0, 0, 10});
    VirtualCamera& vc = MakeVirtual("GameCam", 10);
    vc.follow = Ref<SceneObject>(player);
    vc.lookAt = Ref<SceneObject>(player);
    vc.followOffset = {0, 10, -10};
    StepFrames(1);
    // The camera sits at {0, 10, 0} and the player at {0, 0, 10}, so the way to the target is {0,
    // -10, 10}.
    ExpectNear(vc.transform().forward(), Vector3{0, -1, 1}.Normalized());

    world().Destroy(player);
    StepFrames(1);
    // The position is read one frame after the destruction, so the check is that it holds still
    // from then on.
    Vector3 stayed = vc.transform().position();
    StepFrames(3);
    ExpectNear(vc.transform().position(), stayed);
}

TEST_F(CameraTest, SwitchingLiveCamerasBlendsOverTheBlendTime) {
    Camera& cam = MakeMainCamera();
    rw().settings.cameraBlendSeconds = 0.5f;
    VirtualCamera& a = MakeVirtual("A", 11);
    VirtualCamera& b = MakeVirtual("B", 10);
    a.transform().SetPosition({0, 0, 0});
    b.transform().SetPosition({10, 0, 0});
    StepFrames(1);
    ExpectNear(cam.transform().position(), {0, 0, 0});
    b.priority = 12;
    StepSeconds(0.25);
    float x = cam.transform().position().x;
    // Half of the blend has passed. The wide bounds accept an eased curve as well as a straight
    // one, but not a jump to either end.
    EXPECT_GT(x, 2.0f);
    EXPECT_LT(x, 8.0f);
    // 0.25 + 0.3 s is past the 0.5 s blend, so the camera must have arrived.
    StepSeconds(0.3);
    ExpectNear(cam.transform().position(), {10, 0, 0});
}

}  // namespace
