// The outcome panels and cameras around the level manager: the finish-line
// answer with its confetti, the panel switches with the play channel and the
// failure pulse, the camera priorities, and their authored wiring.

#include <gtest/gtest.h>

#include "events/EventTypes.h"
#include "events/GameEvent.h"
#include "flow/CameraController.h"
#include "flow/GameController.h"
#include "flow/LevelContent.h"
#include "flow/UImanager.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Preferences.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTypes.h"
#include "support/ContentFolderTest.h"

using bulwark::events::FinishLineTouchGameEvent;
using bulwark::events::GameEvent;
using bulwark::events::RegisterEventTypes;
using bulwark::flow::CameraController;
using bulwark::flow::GameController;
using bulwark::flow::RegisterFlowTypes;
using bulwark::flow::UImanager;

using namespace engine;
using testing_support::LogCapture;

namespace {

// Most tests put panels, controllers and cameras together in code and call their operations
// directly. One loads a JSON scene and drives the same operations through button clicks and a
// finish-line event, and the parameterised tests load scenes that lack a reference and expect an
// error. The constructor registers the render, UI, event and flow types before any test body
// creates or loads objects of them. The helpers add objects to the fixture's world, so panel,
// confetti and controller meet there: the controller holds the panel by reference but finds the
// confetti by tag.
class OutcomeScreensTest : public testing_support::ContentFolderTest {
protected:
    OutcomeScreensTest() {
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterEventTypes();
        RegisterFlowTypes();
    }

    // Takes the starting state so that a test can begin with the opposite of what it expects; a
    // switch that did nothing would then fail.
    SceneObject& Panel(const char* name, bool active) {
        SceneObject& o = world().CreateObject(name);
        o.SetActive(active);
        return o;
    }
    // The tag, not the name, is what the controller looks for, so two systems may have different
    // names and still both count as confetti.
    ParticleSystem& Confetti(const char* name) {
        SceneObject& o = world().CreateObject(name);
        o.SetTag("Confetti");
        return o.AddComponent<ParticleSystem>();
    }
    // Leaves the confetti reference empty, since GameFinish has to fill it. The object's name
    // matters too: the warning checked below quotes it.
    GameController& Controller(SceneObject& successPanel) {
        auto& c = world().CreateObject("GameController").AddComponent<GameController>();
        c.successPanel = &successPanel;
        return c;
    }
};

TEST_F(OutcomeScreensTest, AFinishLineNotTouchedShowsNothing) {
    SceneObject& panel = Panel("Success", false);
    ParticleSystem& confetti = Confetti("Confetti");
    // Stopped by hand first, so the check on isPlaying afterwards depends only on what GameFinish
    // does.
    confetti.Stop(true);
    GameController& c = Controller(panel);
    c.GameFinish({.finishLineTouched = false});
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(confetti.isPlaying());
    EXPECT_FALSE(c.confetti);  // not even looked up
}

TEST_F(OutcomeScreensTest, EveryWinLooksTheConfettiUpAgainAndPlaysIt) {
    SceneObject& panel = Panel("Success", false);
    ParticleSystem& first = Confetti("Confetti A");
    first.Stop(true);
    GameController& c = Controller(panel);
    c.GameFinish({.finishLineTouched = true});
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(c.confetti.get(), &first);
    EXPECT_TRUE(first.isPlaying());

    // The first confetti goes; another one is there by the next win.
    first.Stop(true);
    // An inactive object drops out of the tag lookup, which leaves the second system as the only
    // candidate for the next win.
    first.sceneObject().SetActive(false);
    ParticleSystem& second = Confetti("Confetti B");
    second.Stop(true);
    c.GameFinish({.finishLineTouched = true});
    // Nothing hid the panel after the first win, so this checks that a repeated win leaves it
    // open.
    EXPECT_TRUE(panel.activeSelf());
    // A controller that held on to its first find would still point at the deactivated system here
    // and the new one would stay silent.
    EXPECT_EQ(c.confetti.get(), &second);
    EXPECT_TRUE(second.isPlaying());
    EXPECT_FALSE(first.isPlaying());
}

TEST_F(OutcomeScreensTest, AWinWithoutConfettiShowsThePanelWithOneWarning) {
    struct Case {
        const char* name;
        bool taggedObject;  // an object tagged "Confetti" without a particle system
    };
    for (Case c : {Case{"nothing tagged", false}, Case{"tagged, no particle system", true}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh world, or the panel and controller of the previous pass would
        // still be there.
        RestartWorld();
        if (c.taggedObject) {
            world().CreateObject("Not Confetti").SetTag("Confetti");
        }
        SceneObject& panel = Panel("Success", false);
        GameController& controller = Controller(panel);
        // Capturing starts after the setup, so the single warning counted below comes from
        // GameFinish alone.
        LogCapture log;
        controller.GameFinish({.finishLineTouched = true});
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_FALSE(controller.confetti);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(
            log.Contains("GameController on 'GameController': no active object tagged \"Confetti\" with a "
                         "particle system; the win has no confetti"));
    }
}

/// Notes whether the in-game panel was still active when the play channel reached it.
class PlayProbe : public Behaviour {
public:
    Ref<SceneObject> panel;
    // Gets one entry for each call, so comparing the whole vector checks the number of calls as
    // well as the state seen.
    std::vector<bool> panelActiveAtPlay;
    void OnPlay() { panelActiveAtPlay.push_back(panel->activeSelf()); }
};

TEST_F(OutcomeScreensTest, PlayHidesTheInGamePanelBeforeAnyPlayListenerRuns) {
    auto& play = store().Create<GameEvent>();
    auto& ui = world().CreateObject("UI").AddComponent<UImanager>();
    ui.inGamePanel = &Panel("In Game", true);
    ui.gameEvent = &play;
    auto& probe = world().CreateObject("Probe").AddComponent<PlayProbe>();
    probe.panel = ui.inGamePanel;
    // The probe must be listening before PlayButton runs, because it can only record the panel's
    // state from inside the channel's call.
    play.AddListener(GameEvent::Action::Of<&PlayProbe::OnPlay>(probe));

    ui.PlayButton();
    // One false entry means the probe was called once and the panel was already hidden. Had the
    // channel been invoked first, the entry would be true.
    EXPECT_EQ(probe.panelActiveAtPlay, std::vector<bool>{false});
    ui._ShowInGamePanel();
    EXPECT_TRUE(ui.inGamePanel->activeSelf());
}

TEST_F(OutcomeScreensTest, TheFailPanelPlaysTheFailurePulseOnlyWhileHapticsAreOn) {
    // Replaces the haptics output with a recorder, so pulses can be counted and inspected without
    // a device.
    auto& pulses = Haptics::Install<RecordingHapticsBackend>();
    auto& ui = world().CreateObject("UI").AddComponent<UImanager>();
    ui.FailPanel = &Panel("Fail", false);

    ui._ShowFailPanel();
    EXPECT_TRUE(ui.FailPanel->activeSelf());
    // An assert rather than an expect, because the next lines index the first pulse and must not
    // run on an empty list.
    ASSERT_EQ(pulses.pulses().size(), 1u);
    EXPECT_EQ(pulses.pulses()[0].kind, HapticKind::Failure);
    EXPECT_FALSE(pulses.pulses()[0].allowVibrationFallback);

    // Closing the panel first makes the later check meaningful: it has to be opened again, this
    // time without a pulse.
    ui._OffFailPanel();
    EXPECT_FALSE(ui.FailPanel->activeSelf());
    Prefs::SetInt("haptic", 0);
    ui._ShowFailPanel();
    EXPECT_TRUE(ui.FailPanel->activeSelf());
    // Still the one pulse from the first showing: the preference at 0 silences the haptics but
    // does not keep the panel from opening.
    EXPECT_EQ(pulses.pulses().size(), 1u);
}

TEST_F(OutcomeScreensTest, TheFocusedCameraHasPriorityElevenAndTheOtherTen) {
    auto& cams = world().CreateObject("Cameras").AddComponent<CameraController>();
    cams.gameCam = &world().CreateObject("Game").AddComponent<VirtualCamera>();
    cams.uiCam = &world().CreateObject("Interface").AddComponent<VirtualCamera>();
    cams.FocusUIcamera();
    EXPECT_EQ(cams.gameCam->priority, 10);
    EXPECT_EQ(cams.uiCam->priority, 11);
    // Both cameras are checked after each switch because a switch must also lower the other one.
    // If uiCam stayed at 11 here, the two would tie.
    cams.FocusGameCamera();
    EXPECT_EQ(cams.gameCam->priority, 11);
    EXPECT_EQ(cams.uiCam->priority, 10);
}

// Buttons and a finish-line listener call the operations by their authored names.
constexpr const char* kWiredScene = R"({"objects": [
  {"name": "In Game"},
  {"name": "Success", "active": false},
  {"name": "Fail", "active": false},
  {"name": "Confetti", "tag": "Confetti", "components": [{"type": "ParticleSystem", "main": {"playOnAwake": false}}]},
  {"name": "Game Cam", "components": [{"type": "VirtualCamera"}]},
  {"name": "UI Cam", "components": [{"type": "VirtualCamera"}]},
  {"name": "Flow", "components": [
    {"type": "UImanager", "inGamePanel": {"ref": "In Game"}, "successGamePanel": {"ref": "Success"},
     "FailPanel": {"ref": "Fail"}, "gameEvent": {"asset": "assets/Play.asset.json"}},
    {"type": "GameController", "successPanel": {"ref": "Success"}},
    {"type": "CameraController", "gameCam": {"ref": "Game Cam", "component": "VirtualCamera"},
     "uiCam": {"ref": "UI Cam", "component": "VirtualCamera"}},
    {"type": "FinishLineTouchGameEventListener", "_event": {"asset": "assets/Finish.asset.json"},
     "Response": [{"target": {"ref": "Flow"}, "call": "GameController.GameFinish"}]}
  ]},
  {"name": "Buttons", "children": [
    {"name": "Play", "components": [{"type": "Button", "onClick": [
      {"target": {"ref": "Flow"}, "call": "PlayButton"}, {"target": {"ref": "Flow"}, "call": "FocusGameCamera"}]}]},
    {"name": "Lose", "components": [{"type": "Button", "onClick": [
      {"target": {"ref": "Flow"}, "call": "_ShowFailPanel"}, {"target": {"ref": "Flow"}, "call": "FocusUIcamera"}]}]},
    {"name": "Retry", "components": [{"type": "Button", "onClick": [
      {"target": {"ref": "Flow"}, "call": "_OffFailPanel"}, {"target": {"ref": "Flow"}, "call": "_ShowInGamePanel"}]}]},
    {"name": "Next", "components": [{"type": "Button", "onClick": [
      {"target": {"ref": "Flow"}, "call": "_OffSuccessGamePanel"}]}]}
  ]}
]})";

// The Flow object carries all the components, and most calls give just an operation name, such as
// "FocusGameCamera". The load therefore has to find the component on the target that offers it;
// the listener's call names its component as well.
TEST_F(OutcomeScreensTest, AuthoredButtonsAndTheFinishLineListenerDriveThePanelsAndCameras) {
    // Both channel assets have to exist before the scene is loaded, since the scene refers to them
    // by these paths.
    Write("assets/Play.asset.json", R"({"type": "GameEvent"})");
    Write("assets/Finish.asset.json", R"({"type": "FinishLineTouchGameEvent"})");
    content::LoadSceneJson(world(), kWiredScene, "scenes/Wired.scene.json");
    // Compares plain names over all objects and takes the first match. An unknown name also gives
    // false, so a misspelt one would slip through EXPECT_FALSE.
    auto active = [&](const char* name) {
        for (SceneObject* o : world().AllObjects()) {
            if (o->name() == name) {
                return o->activeSelf();
            }
        }
        return false;
    };
    // The buttons are children of "Buttons", hence the path. A wrong name is not caught here: the
    // result is dereferenced at once.
    auto click = [&](const char* name) {
        world().FindByName(std::string("Buttons/") + name)->GetComponent<Button>()->Click();
    };
    auto& cams = *world().FindFirst<CameraController>();

    // One click runs both authored calls: PlayButton hides the in-game panel and FocusGameCamera
    // raises the game camera to 11.
    click("Play");
    EXPECT_FALSE(active("In Game"));
    EXPECT_EQ(cams.gameCam->priority, 11);
    click("Lose");
    EXPECT_TRUE(active("Fail"));
    EXPECT_EQ(cams.uiCam->priority, 11);
    // Retry undoes both earlier clicks on the panels: it closes the one Lose opened and shows
    // again the one Play hid.
    click("Retry");
    EXPECT_FALSE(active("Fail"));
    EXPECT_TRUE(active("In Game"));

    ParticleSystem& confetti = *world().FindByName("Confetti")->GetComponent<ParticleSystem>();
    // The scene turns playOnAwake off, so the confetti is still at rest and its later playing
    // comes from the win.
    EXPECT_FALSE(confetti.isPlaying());
    // Loading by the same path has to give the very channel the listener refers to, otherwise this
    // call would never reach GameFinish.
    store().Load<FinishLineTouchGameEvent>("assets/Finish.asset.json").Invoke({.finishLineTouched = true});
    EXPECT_TRUE(active("Success"));
    EXPECT_TRUE(confetti.isPlaying());
    click("Next");
    EXPECT_FALSE(active("Success"));
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores. The problem is just the end of the message; the test puts the file and the position
// in front.
struct EmptyReferenceCase {
    const char* name;
    const char* component;  // the component's JSON with one reference left out
    const char* problem;
};

// GoogleTest finds this by its name and signature and uses it to print the parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const EmptyReferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class EmptyReferenceTest : public OutcomeScreensTest,
                           public ::testing::WithParamInterface<EmptyReferenceCase> {};

// Every case leaves one reference empty and fills the others from object P, so only one error can
// arise. The play channel is written as an explicit null instead of being left out, and must give
// the same message.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyReferenceTest,
    ::testing::Values(
        EmptyReferenceCase{"GameControllerSuccessPanel", R"({"type": "GameController"})",
                           "GameController.successPanel: the reference is empty"},
        EmptyReferenceCase{
            "UImanagerInGamePanel",
            R"({"type": "UImanager", "successGamePanel": {"ref": "P"}, "FailPanel": {"ref": "P"},
                               "gameEvent": {"asset": "assets/Play.asset.json"}})",
            "UImanager.inGamePanel: the reference is empty"},
        EmptyReferenceCase{"UImanagerSuccessPanel",
                           R"({"type": "UImanager", "inGamePanel": {"ref": "P"}, "FailPanel": {"ref": "P"},
                               "gameEvent": {"asset": "assets/Play.asset.json"}})",
                           "UImanager.successGamePanel: the reference is empty"},
        EmptyReferenceCase{
            "UImanagerFailPanel",
            R"({"type": "UImanager", "inGamePanel": {"ref": "P"}, "successGamePanel": {"ref": "P"},
                               "gameEvent": {"asset": "assets/Play.asset.json"}})",
            "UImanager.FailPanel: the reference is empty"},
        EmptyReferenceCase{
            "UImanagerPlayChannel",
            R"({"type": "UImanager", "inGamePanel": {"ref": "P"}, "successGamePanel": {"ref": "P"},
                               "FailPanel": {"ref": "P"}, "gameEvent": null})",
            "UImanager.gameEvent: the reference is empty"},
        EmptyReferenceCase{
            "CameraControllerGameCam",
            R"({"type": "CameraController", "uiCam": {"ref": "P", "component": "VirtualCamera"}})",
            "CameraController.gameCam: the reference is empty"},
        EmptyReferenceCase{
            "CameraControllerUiCam",
            R"({"type": "CameraController", "gameCam": {"ref": "P", "component": "VirtualCamera"}})",
            "CameraController.uiCam: the reference is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(EmptyReferenceTest, IsAContentErrorAtLoad) {
    Write("assets/Play.asset.json", R"({"type": "GameEvent"})");
    // P comes first and carries a VirtualCamera, so it can stand for a panel or a camera. Flow is
    // the second object with a single component, which gives the position /objects/1/components/0
    // in the expected message.
    const std::string scene =
        std::string(R"({"objects": [{"name": "P", "components": [{"type": "VirtualCamera"}]},
        {"name": "Flow", "components": [)") +
        GetParam().component + "]}]}";
    try {
        content::LoadSceneJson(world(), scene, "scenes/Flow.scene.json");
        // FAIL also leaves the test function, so the check for an empty world is reached only
        // after a ContentError was caught.
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("scenes/Flow.scene.json: /objects/1/components/0: ") + GetParam().problem);
    }
    // Even P, which precedes the faulty component and has no error of its own, must be gone: a
    // failed load leaves nothing half built.
    EXPECT_TRUE(world().AllObjects().empty());
}

}  // namespace
