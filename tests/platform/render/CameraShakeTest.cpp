// The camera shake moves the drawn view only: everything the aim reads from
// the camera stays put, and the shake itself plays the same way every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gles/FrameView.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

void ExpectSame(Vector3 a, Vector3 b) {
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
}

class CameraShakeTest : public testing_support::WorldTest {
protected:
    CameraShakeTest() { RegisterRenderTypes(); }

    Camera& MakeCamera() {
        auto roots =
            content::LoadSceneJson(world(), R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
            "transform": {"position": [0, 6, -8], "rotation": [30, 10, 0]},
            "components": [{"type": "Camera"},
                           {"type": "CameraShake", "strength": 0.1, "angle": 1, "duration": 0.3, "seed": 7}]}]})");
        return *roots.at(0)->GetComponent<Camera>();
    }
    RenderWorld& rw() { return world().GetSystem<RenderWorld>(); }
    /// The drawn view's position, as the drawing passes get it.
    Vector3 DrawnPosition() { return MakeFrameView(world(), rw()).cameraPosition; }
};

TEST_F(CameraShakeTest, MovesTheDrawnViewButNothingTheAimReads) {
    Camera& camera = MakeCamera();
    CameraShake& shake = *camera.sceneObject().GetComponent<CameraShake>();
    StepFrames(1);
    const Vector3 position = camera.transform().position();
    const Quaternion rotation = camera.transform().rotation();
    const Vector3 touches[] = {{270, 480, 0}, {12, 900, 0}, {530, 40, 0}};
    std::vector<Ray> rays;
    for (Vector3 t : touches) {
        rays.push_back(camera.ScreenPointToRay(t));
    }
    const Vector3 enemyOnScreen = camera.WorldToScreenPoint({2, 0, 12});
    const uint64_t sharedDraws = Random::DrawCount();

    shake.Shake();
    float largest = 0.0f;
    for (int frame = 0; frame < 12; ++frame) {
        StepFrames(1);
        ASSERT_TRUE(shake.shaking());
        largest = std::max(largest, (DrawnPosition() - position).Length());
        ExpectSame(camera.transform().position(), position);
        const Quaternion now = camera.transform().rotation();
        EXPECT_TRUE(now.x == rotation.x && now.y == rotation.y && now.z == rotation.z && now.w == rotation.w);
        for (size_t i = 0; i < rays.size(); ++i) {
            Ray ray = camera.ScreenPointToRay(touches[i]);
            ExpectSame(ray.origin, rays[i].origin);
            ExpectSame(ray.direction, rays[i].direction);
        }
        ExpectSame(camera.WorldToScreenPoint({2, 0, 12}), enemyOnScreen);
        ExpectSame(camera.ScreenToViewportPoint(touches[1]), Vector3{12.0f / 540, 900.0f / 960, 0});
    }
    EXPECT_GT(largest, 0.01f);                    // it does shake what is drawn
    EXPECT_LE(largest, 0.1f * 1.7321f + 1e-4f);   // never beyond its strength on each axis
    EXPECT_EQ(Random::DrawCount(), sharedDraws);  // the game's generator is untouched

    StepSeconds(0.2);  // 0.3 s in all: over
    EXPECT_FALSE(shake.shaking());
    ExpectSame(DrawnPosition(), position);
}

TEST_F(CameraShakeTest, AnEffectShakesTheMainCameraWhenItAppears) {
    Camera& camera = MakeCamera();
    CameraShake& shake = *camera.sceneObject().GetComponent<CameraShake>();
    StepFrames(1);
    EXPECT_FALSE(shake.shaking());
    content::LoadSceneJson(world(), R"({"objects": [{"name": "Strike Effect", "components": [
        {"type": "CameraShakeTrigger"}]}, {"name": "Quiet Effect", "components": [
        {"type": "CameraShakeTrigger", "shakeOnStart": false}]}]})");
    StepFrames(1);
    EXPECT_TRUE(shake.shaking());
    StepSeconds(0.3);
    EXPECT_FALSE(shake.shaking());  // the quiet one never shook

    camera.SetEnabled(false);  // no main camera: nothing to shake, no failure
    world().FindByName("Strike Effect")->GetComponent<CameraShakeTrigger>()->Shake();
    EXPECT_FALSE(shake.shaking());
}

// The offsets of one shake, frame by frame, in a fresh world.
std::vector<Vector3> ShakeOffsets(int seed, float timeScale) {
    testing_support::TempDir data;
    WorldSettings settings;
    settings.dataDir = data.path();
    World world(settings);
    world.SetTimeScale(timeScale);
    auto& shake = world.CreateObject("Camera").AddComponent<CameraShake>();
    shake.seed = seed;
    shake.Shake();
    std::vector<Vector3> offsets;
    for (int i = 0; i < 20; ++i) {
        world.Step(testing_support::kFrame);
        offsets.push_back(shake.offset());
    }
    return offsets;
}

TEST(CameraShakeRunTest, IsTheSameEveryRunAndFollowsScaledTime) {
    const std::vector<Vector3> first = ShakeOffsets(7, 1.0f);
    const std::vector<Vector3> again = ShakeOffsets(7, 1.0f);
    const std::vector<Vector3> otherSeed = ShakeOffsets(8, 1.0f);
    ASSERT_EQ(first.size(), again.size());
    bool differs = false;
    for (size_t i = 0; i < first.size(); ++i) {
        ExpectSame(first[i], again[i]);
        differs = differs || (first[i] - otherSeed[i]).Length() > 1e-4f;
    }
    EXPECT_TRUE(differs);
    ExpectSame(first.back(), Vector3{});  // the default 0.25 s are over after 20 frames

    const std::vector<Vector3> paused = ShakeOffsets(7, 0.0f);
    ExpectSame(paused.back(), paused.front());  // no game time passes: the shake waits
    const std::vector<Vector3> slow = ShakeOffsets(7, 0.5f);
    EXPECT_GT(slow.back().Length(), 0.0f);  // at half speed it lasts twice as long
}

}  // namespace
