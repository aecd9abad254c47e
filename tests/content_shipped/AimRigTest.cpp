// The aiming rig as the levels ship it: at a stop the character copies the heading of its aim pivot (a
// rotation constraint in the late frame) while drags turn the pivot. A steady drag past the limit keeps
// the character's heading at the limit in every frame; it never shows one frame's drag beyond it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Registration.h"
#include "combat/PlayerController.h"
#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/splines/PathFollower.h"
#include "support/TestWorld.h"

using bulwark::combat::PlayerController;

using namespace engine;
using testing_support::WorldTest;

namespace {

constexpr float kViewMiddle = 480.0f;

class AimRigTest : public WorldTest {
protected:
    AimRigTest() {
        bulwark::RegisterAllTypes();
        world().GetSystem<content::AssetStore>().SetContentRoot(BULWARK_CONTENT_DIR);
        SceneObject& camera = world().CreateObject("Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
    }

    /// The player of a shipped level, shown and standing at its first stop as the level's own wiring stops
    /// it.
    SceneObject& PlayerAtFirstStop(const std::string& level) {
        auto& original = world().GetSystem<content::AssetStore>().Load<Template>("templates/levels/" + level +
                                                                                 ".template.json");
        SceneObject& root = Instantiate(original);
        Transform& characters = *root.transform().Find("Characters");
        characters.sceneObject().SetActive(true);  // as the level flow shows them
        Transform* player = characters.Find("Player");
        EXPECT_NE(player, nullptr);
        StepFrames(1);  // started
        auto* follower = player->sceneObject().GetComponent<PathFollower>();
        EXPECT_FALSE(follower->triggers.empty());
        follower->triggers.front().onPass.Invoke();
        StepFrames(1);
        return player->sceneObject();
    }
    InputSystem& input() { return world().GetSystem<InputSystem>(); }
};

TEST_F(AimRigTest, ASteadyDragPastTheLimitHoldsTheHeadingAtTheLimitInEveryFrame) {
    for (const char* level : {"Level 1", "Level 3", "Bonus Level 2"}) {
        SCOPED_TRACE(level);
        SceneObject& player = PlayerAtFirstStop(level);
        auto* controller = player.GetComponent<PlayerController>();
        ASSERT_TRUE(controller->touch);
        const float centre = controller->currentRot;
        // 18 degrees a frame (27 px of a 540 px view at a full turn per view width) for 14 frames, one way
        // and then the other, each far past its limit.
        for (const float step : {27.0f, -27.0f}) {
            SCOPED_TRACE(step);
            float x = step > 0 ? 60.0f : 480.0f;
            input().InjectDown({x, kViewMiddle});
            StepFrames(1);
            std::vector<float> offsets;
            for (int frame = 0; frame < 14; ++frame) {
                x += step;
                input().InjectMove({x, kViewMiddle});
                StepFrames(1);
                offsets.push_back(PlayerController::WrapAngle(player.transform().eulerAngles().y) - centre);
            }
            input().InjectUp({x, kViewMiddle});
            StepFrames(1);
            const float limit = step > 0 ? 90.0f : -90.0f;
            for (size_t frame = 0; frame < offsets.size(); ++frame) {
                EXPECT_LE(std::abs(offsets[frame]), 90.0f + 1e-3f) << "frame " << frame;
            }
            EXPECT_NEAR(offsets.back(), limit, 1e-3f) << "held at the limit";
            EXPECT_NEAR(offsets[offsets.size() - 2], limit, 1e-3f);
        }
        world().Destroy(player.transform().root().sceneObject());
        StepFrames(1);
    }
}

}  // namespace
