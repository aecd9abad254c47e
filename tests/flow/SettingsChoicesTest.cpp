// The pause card's and the settings card's controls: the pause stops game time
// and gives back the scale it found, leaving alone a scale someone else set
// meanwhile; the quality choice steps low, medium, high and round, stores it
// and applies it to the drawing at once.

#include <gtest/gtest.h>

#include "flow/SettingsChoices.h"
#include "platform/core/Preferences.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/TextLabel.h"
#include "support/ContentFolderTest.h"

using bulwark::flow::PauseControl;
using bulwark::flow::QualityChoice;

using namespace engine;

namespace {

class SettingsChoicesTest : public testing_support::ContentFolderTest {};

TEST_F(SettingsChoicesTest, APauseGivesBackTheScaleItFoundButNotOverAnotherOwnersScale) {
    auto& pause = world().CreateObject("Flow").AddComponent<PauseControl>();
    world().SetTimeScale(0.5f);
    pause.Pause();
    EXPECT_FLOAT_EQ(world().timeScale(), 0.0f);
    pause.Pause();  // a second press changes nothing
    pause.Resume();
    EXPECT_FLOAT_EQ(world().timeScale(), 0.5f);

    pause.Pause();
    world().SetTimeScale(0.8f);  // someone else's choice while paused
    pause.Resume();
    EXPECT_FLOAT_EQ(world().timeScale(), 0.8f);
    EXPECT_FALSE(pause.paused());
}

TEST_F(SettingsChoicesTest, TheQualityStepsRoundStoresItselfAndReachesTheDrawing) {
    SceneObject& row = world().CreateObject("Quality");
    auto& label = row.AddComponent<TextLabel>();
    auto& choice = row.AddComponent<QualityChoice>();
    choice.label = &label;
    const RenderWorld& render = world().GetSystem<RenderWorld>();
    struct Step {
        int stored;
        const char* shown;
    };
    EXPECT_EQ(choice.level(), static_cast<int>(kDefaultQualityLevel)) << "nothing stored: the default";
    for (const Step& step : {Step{2, "HIGH"}, Step{0, "LOW"}, Step{1, "MEDIUM"}}) {
        choice.Next();
        EXPECT_EQ(Prefs::GetInt(QualityChoice::kPreference, -1), step.stored);
        EXPECT_EQ(label.text, step.shown);
        EXPECT_EQ(render.quality.shadowMapSize,
                  QualityPreset(static_cast<QualityLevel>(step.stored)).shadowMapSize);
    }
}

}  // namespace
