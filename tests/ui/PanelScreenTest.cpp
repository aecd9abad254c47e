// Panels switched on by other components play their show, hide with their
// buttons locked, and show again however they were switched off; a screen
// whose panel is another object is refused at load.

#include <gtest/gtest.h>

#include <string>

#include "platform/animation/AnimationTypes.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/UiTypes.h"
#include "support/ContentFolderTest.h"
#include "ui/PanelScreen.h"
#include "ui/ScreenTypes.h"

using bulwark::ui::PanelScreen;
using bulwark::ui::RegisterScreenTypes;
using bulwark::ui::UIState;

using namespace engine;

namespace {

// Show: the group fades in over 0.2 s, then SetShown. Hide: it fades out over 0.1 s, then SetHidden.
constexpr const char* kShow = R"({"type": "AnimationClip", "length": 0.2,
  "curves": [{"path": "", "property": "GroupAlpha", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1}]}],
  "events": [{"time": 0.2, "call": "SetShown"}]})";
// At 60 frames a second this clip lasts 6 frames and the show 12. The tests therefore step 7 and
// 13 frames, one past the event that reports the end.
constexpr const char* kHide = R"({"type": "AnimationClip", "length": 0.1,
  "curves": [{"path": "", "property": "GroupAlpha", "keys": [{"time": 0, "value": 1}, {"time": 0.1, "value": 0}]}],
  "events": [{"time": 0.1, "call": "SetHidden"}]})";
// Both transitions leave from any state and may re-enter their own, so a trigger restarts a clip
// that is already playing. No transition leads back to Rest.
constexpr const char* kController = R"({"type": "AnimatorController",
  "parameters": [{"name": "Showing", "kind": "Trigger"}, {"name": "Hiding", "kind": "Trigger"}],
  "defaultState": "Rest",
  "states": [{"name": "Rest"}, {"name": "Show", "clip": {"asset": "assets/Show.asset.json"}},
             {"name": "Hide", "clip": {"asset": "assets/Hide.asset.json"}}],
  "transitions": [
    {"anyState": true, "to": "Show", "canTransitionToSelf": true, "conditions": [{"parameter": "Showing", "test": "Set"}]},
    {"anyState": true, "to": "Hide", "canTransitionToSelf": true, "conditions": [{"parameter": "Hiding", "test": "Set"}]}]})";

// Everything sits on the one panel object, whose group starts transparent. panelRef changes only
// the _parentPanel reference; the animator and group references keep naming Canvas/Panel, so a
// scene can be wrong in that one field alone.
std::string PanelScene(bool active, const std::string& panelRef = "Canvas/Panel") {
    return std::string(
               R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Panel", "active": )") +
           (active ? "true" : "false") + R"(, "components": [
        {"type": "RectTransform"},
        {"type": "InterfaceGroup", "alpha": 0},
        {"type": "Animator", "controller": {"asset": "assets/Screen.asset.json"}, "unscaledTime": true},
        {"type": "PanelScreen", "_parentPanel": {"ref": ")" +
           panelRef + R"(", "component": "RectTransform"},
         "_animator": {"ref": "Canvas/Panel", "component": "Animator"},
         "_group": {"ref": "Canvas/Panel", "component": "InterfaceGroup"}}]}]}]})";
}

class PanelScreenTest : public testing_support::ContentFolderTest {
protected:
    // The types have to be known and the three assets written before Load, because the scene names
    // both.
    PanelScreenTest() {
        RegisterUiTypes();
        RegisterAnimationTypes();
        RegisterScreenTypes();
        Write("assets/Show.asset.json", kShow);
        Write("assets/Hide.asset.json", kHide);
        Write("assets/Screen.asset.json", kController);
    }

    void Load(bool active) {
        content::LoadSceneJson(world(), PanelScene(active), "scenes/Panel.scene.json");
        // This walk also reaches inactive objects, which Load(false) depends on.
        for (SceneObject* o : world().AllObjects()) {
            if (o->name() == "Panel") {
                panel_ = o;
            }
        }
        ASSERT_NE(panel_, nullptr);
    }
    // This accessor and the next go through panel_, so they may be used only after Load has found
    // the panel.
    PanelScreen& screen() { return *panel_->GetComponent<PanelScreen>(); }
    InterfaceGroup& group() { return *panel_->GetComponent<InterfaceGroup>(); }

    SceneObject* panel_ = nullptr;
};

TEST_F(PanelScreenTest, APanelSwitchedOnFromOutsidePlaysItsShowUntilShown) {
    Load(false);
    EXPECT_EQ(screen().CurrentState(), UIState::Default);
    // Nobody calls Show here: becoming active is enough for the screen to start its own show.
    panel_->SetActive(true);
    EXPECT_EQ(screen().CurrentState(), UIState::Showing);
    // 6 of the 12 frames put alpha near 0.5. One frame adds about 0.08, so the bounds of 0.3 and
    // 0.7 allow roughly two frames either way.
    StepFrames(6);  // about half of the show
    EXPECT_GT(group().alpha, 0.3f);
    EXPECT_LT(group().alpha, 0.7f);
    StepFrames(7);
    EXPECT_EQ(screen().CurrentState(), UIState::Shown);
    EXPECT_FLOAT_EQ(group().alpha, 1.0f);
}

TEST_F(PanelScreenTest, APanelActiveAtLoadShowsItself) {
    Load(true);
    EXPECT_EQ(screen().CurrentState(), UIState::Showing);
    StepFrames(13);
    EXPECT_EQ(screen().CurrentState(), UIState::Shown);
}

TEST_F(PanelScreenTest, HidingLocksTheButtonsAndEndsWithThePanelOff) {
    Load(true);
    StepFrames(13);
    // The lock is checked before any frame is stepped, so it must come from Hide itself and not
    // from the clip.
    screen().Hide();
    EXPECT_FALSE(group().interactable) << "a second tap on a closing panel must not count";
    // Past the 6 frames of the hide, whose closing event calls SetHidden and so switches the panel
    // off.
    StepFrames(7);
    EXPECT_EQ(screen().CurrentState(), UIState::Hidden);
    EXPECT_FALSE(panel_->activeSelf());

    screen().Show();  // opened again by its own operation: one show, unlocked
    EXPECT_TRUE(panel_->activeSelf());
    EXPECT_TRUE(group().interactable);
    // One frame into a fresh fade alpha is about 0.08, well under the 0.2 allowed.
    StepFrames(1);
    EXPECT_LT(group().alpha, 0.2f) << "the show starts over from transparent";
    StepFrames(12);
    EXPECT_EQ(screen().CurrentState(), UIState::Shown);
}

TEST_F(PanelScreenTest, SwitchedOffFromOutsideItShowsAgainWhenSwitchedOn) {
    Load(true);
    StepFrames(13);
    panel_->SetActive(false);  // as the play button does with the menu
    // Switching the object off does not go through Hide, so the state still reads Shown. The next
    // activation must start a show even from that state.
    EXPECT_EQ(screen().CurrentState(), UIState::Shown);
    StepFrames(5);
    panel_->SetActive(true);
    EXPECT_EQ(screen().CurrentState(), UIState::Showing);
    StepFrames(1);
    EXPECT_LT(group().alpha, 0.2f);
    StepFrames(12);
    EXPECT_EQ(screen().CurrentState(), UIState::Shown);
    EXPECT_FLOAT_EQ(group().alpha, 1.0f);
}

TEST_F(PanelScreenTest, SwitchedOffDuringItsShowItStartsTheShowOverWhenSwitchedOn) {
    Load(false);
    panel_->SetActive(true);
    StepFrames(6);  // half way into the fade
    ASSERT_GT(group().alpha, 0.3f);
    panel_->SetActive(false);  // PLAY pressed before the menu was fully in
    // The cut show leaves its state behind as well, so being in Showing already must not keep the
    // next activation from starting over.
    EXPECT_EQ(screen().CurrentState(), UIState::Showing);
    StepFrames(5);
    panel_->SetActive(true);
    EXPECT_EQ(screen().CurrentState(), UIState::Showing);
    StepFrames(1);
    EXPECT_LT(group().alpha, 0.2f) << "the cut fade went on from where it stopped";
    // Seven frames since the panel came back. A fade resumed at frame 6 would now be at 13 and
    // finished, while one that started over is only at 7 of 12.
    StepFrames(6);
    EXPECT_NE(screen().CurrentState(), UIState::Shown) << "the show ended early";
    // Thirteen frames since the restart, one past the end of a full show.
    StepFrames(6);
    EXPECT_EQ(screen().CurrentState(), UIState::Shown);
    EXPECT_FLOAT_EQ(group().alpha, 1.0f);
}

TEST_F(PanelScreenTest, APanelThatIsAnotherObjectIsRefusedAtLoad) {
    // Canvas does have a RectTransform, so the reference itself resolves. What is refused is that
    // the component belongs to an object other than the screen's own.
    std::string scene = PanelScene(true, "Canvas");
    try {
        content::LoadSceneJson(world(), scene, "scenes/Panel.scene.json");
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_NE(
            std::string(e.what()).find("PanelScreen._parentPanel: must name a component of its own object"),
            std::string::npos)
            << e.what();
    }
}

}  // namespace
