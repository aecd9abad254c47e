// The screen framework: the show/hide cycle with its callbacks, log line, hook
// lists and animator triggers in their order; screens without a panel or an
// animator; the screen registry; and the interface pointer query.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/UiTypes.h"
#include "support/ContentFolderTest.h"
#include "ui/ScreenTypes.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

using bulwark::ui::BaseUI;
using bulwark::ui::RegisterScreenTypes;
using bulwark::ui::UIManager;
using bulwark::ui::UIState;
using bulwark::ui::UIUtils;

using namespace engine;
using testing_support::LogCapture;

namespace {

/// A screen that counts the calls of its overridable operations.
class MenuScreen : public BaseUI {
public:
    int showing = 0, shown = 0, hiding = 0, hidden = 0;

protected:
    void OnShowing() override { ++showing; }
    void OnShown() override { ++shown; }
    void OnHiding() override { ++hiding; }
    void OnHidden() override { ++hidden; }
};
class SpecialMenuScreen : public MenuScreen {};
class OtherScreen : public BaseUI {};

// A controller with the two screen triggers and no transitions, so a trigger stays set once it is sent.
constexpr const char* kScreenController = R"({"type": "AnimatorController",
  "parameters": [{"name": "Showing", "kind": "Trigger"}, {"name": "Hiding", "kind": "Trigger"}],
  "states": [{"name": "Rest"}]})";

/// The target of the hook lists: notes each hook with whether the panel was active at that moment.
class HookProbe : public Behaviour {
public:
    Ref<SceneObject> panel;
    std::vector<std::pair<std::string, bool>> calls;
    void Note(const char* hook) { calls.emplace_back(hook, panel && panel->activeSelf()); }
};

std::string Hook(const char* name) {
    return std::string(R"([{"target": {"ref": "Probe", "component": "HookProbe"}, "call": ")") + name +
           "\"}]";
}

// A screen "Menu" whose panel "Canvas/Menu Panel" starts inactive, with the animator on its object
// (when `animator`) and every hook list calling the probe.
std::string ScreenScene(bool animator = true, const std::string& extraObjects = "") {
    return std::string(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Menu Panel", "active": false, "components": [{"type": "RectTransform"}]}]},
      {"name": "Probe", "components": [{"type": "HookProbe", "panel": {"ref": "Canvas/Menu Panel"}}]},
      {"name": "Menu", "components": [
        {"type": "MenuScreen", "_parentPanel": {"ref": "Canvas/Menu Panel", "component": "RectTransform"},)") +
           (animator ? R"("_animator": {"ref": "Menu", "component": "Animator"},)" : "") +
           R"("_hook": {"OnShowing": )" + Hook("Showing") + R"(, "OnShown": )" + Hook("Shown") +
           R"(, "OnHiding": )" + Hook("Hiding") + R"(, "OnHidden": )" + Hook("Hidden") + R"(}},
        {"type": "Animator", "controller": {"asset": "assets/Screen.asset.json"}}]})" +
           extraObjects + "]}";
}

class ScreensTest : public testing_support::ContentFolderTest {
protected:
    ScreensTest() {
        RegisterUiTypes();
        RegisterScreenTypes();
        RegisterAnimationTypes();
        Write("assets/Screen.asset.json", kScreenController);
        using content::Types;
        Types().Component<MenuScreen>("MenuScreen");
        Types().Component<SpecialMenuScreen>("SpecialMenuScreen");
        Types().Component<OtherScreen>("OtherScreen");
        Types()
            .Component<HookProbe>("HookProbe")
            .Field("panel", &HookProbe::panel)
            .Operation("Showing", [](HookProbe& p) { p.Note("Showing"); })
            .Operation("Shown", [](HookProbe& p) { p.Note("Shown"); })
            .Operation("Hiding", [](HookProbe& p) { p.Note("Hiding"); })
            .Operation("Hidden", [](HookProbe& p) { p.Note("Hidden"); });
    }

    /// Loads a scene and follows the screen "Menu": its state changes and its log lines.
    MenuScreen& Load(const std::string& scene) {
        content::LoadSceneJson(world(), scene, "scenes/Screens.scene.json");
        MenuScreen& menu = *world().FindByName("Menu")->GetComponent<MenuScreen>();
        menu.OnStateChanged.push_back([this](UIState s) { changes.push_back(s); });
        return menu;
    }
    SceneObject& Panel() {
        for (SceneObject* o : world().AllObjects()) {
            if (o->name() == "Menu Panel") {
                return *o;
            }
        }
        throw std::logic_error("no panel");
    }
    HookProbe& Probe() { return *world().FindFirst<HookProbe>(); }
    /// The screen triggers waiting on the animator of "Menu".
    std::vector<std::string> Triggers() {
        const Animator& animator = *world().FindByName("Menu")->GetComponent<Animator>();
        std::vector<std::string> set;
        for (const char* trigger : {"Showing", "Hiding"}) {
            if (animator.IsTriggerSet(trigger)) {
                set.emplace_back(trigger);
            }
        }
        return set;
    }
    std::vector<std::string> LogLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.lines()) {
            out.push_back(line.text);
        }
        return out;
    }

    using Calls = std::vector<std::pair<std::string, bool>>;
    std::vector<UIState> changes;
    LogCapture log;
};

TEST_F(ScreensTest, ShowingTwiceRepeatsTheStepsButNotTheStateChange) {
    MenuScreen& menu = Load(ScreenScene());
    EXPECT_EQ(menu.CurrentState(), UIState::Default);

    menu.Show();
    EXPECT_EQ(menu.CurrentState(), UIState::Showing);
    EXPECT_EQ(changes, std::vector<UIState>{UIState::Showing});
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Menu Panel Showing"});
    EXPECT_EQ(Probe().calls, (Calls{{"Showing", false}}));  // the hooks run before the panel is active
    EXPECT_TRUE(Panel().activeSelf());
    EXPECT_EQ(Triggers(), std::vector<std::string>{"Showing"});
    EXPECT_EQ(menu.showing, 1);

    Panel().SetActive(false);
    menu.Show();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(Probe().calls.size(), 1u);
    EXPECT_TRUE(Panel().activeSelf());
    EXPECT_EQ(Triggers(), std::vector<std::string>{"Showing"});
    EXPECT_EQ(menu.showing, 2);
}

TEST_F(ScreensTest, HidingAHiddenScreenKeepsItsPanelInactive) {
    MenuScreen& menu = Load(ScreenScene());
    menu.SetHidden();
    menu.Hide();
    EXPECT_EQ(menu.CurrentState(), UIState::Hiding);
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_EQ(Triggers(), std::vector<std::string>{"Hiding"});  // SetHidden sets no trigger
    EXPECT_EQ(menu.hiding, 1);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Menu Panel Hidden", "Menu Panel Hiding"}));
}

TEST_F(ScreensTest, EachOperationRunsItsStepsInItsOwnOrder) {
    MenuScreen& menu = Load(ScreenScene());
    menu.Show();       // hooks before the panel is activated
    menu.SetShown();   // the panel is active before the hooks
    menu.Hide();       // the panel stays active
    menu.SetHidden();  // the hooks run while the panel is still active; it goes inactive afterwards
    EXPECT_EQ(Probe().calls,
              (Calls{{"Showing", false}, {"Shown", true}, {"Hiding", true}, {"Hidden", true}}));
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_EQ(changes,
              (std::vector<UIState>{UIState::Showing, UIState::Shown, UIState::Hiding, UIState::Hidden}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Menu Panel Showing", "Menu Panel Shown",
                                                    "Menu Panel Hiding", "Menu Panel Hidden"}));
    // Each trigger clears the other, so a hide never leaves a stale "Showing" behind (and the reverse).
    EXPECT_EQ(Triggers(), std::vector<std::string>{"Hiding"});
    EXPECT_EQ((std::vector<int>{menu.showing, menu.shown, menu.hiding, menu.hidden}),
              (std::vector<int>{1, 1, 1, 1}));
    menu.Show();
    EXPECT_EQ(Triggers(), std::vector<std::string>{"Showing"});
}

TEST_F(ScreensTest, TheFirstChangeFromDefaultAlwaysFires) {
    struct Case {
        const char* name;
        void (BaseUI::*operation)();
        UIState state;
        const char* line;
    };
    const Case cases[] = {{"Show", &BaseUI::Show, UIState::Showing, "Menu Panel Showing"},
                          {"SetShown", &BaseUI::SetShown, UIState::Shown, "Menu Panel Shown"},
                          {"Hide", &BaseUI::Hide, UIState::Hiding, "Menu Panel Hiding"},
                          {"SetHidden", &BaseUI::SetHidden, UIState::Hidden, "Menu Panel Hidden"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWorld();
        store().SetContentRoot(contentDir_.path());
        changes.clear();
        log.Clear();
        MenuScreen& menu = Load(ScreenScene());
        (menu.*c.operation)();
        EXPECT_EQ(changes, std::vector<UIState>{c.state});
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.line});
        EXPECT_EQ(Probe().calls.size(), 1u);
    }
}

TEST_F(ScreensTest, AScreenWithoutAnAnimatorChangesStateAndCallsItsHooks) {
    MenuScreen& menu = Load(ScreenScene(false));
    menu.Show();
    menu.Hide();
    EXPECT_EQ(menu.CurrentState(), UIState::Hiding);
    EXPECT_EQ(Probe().calls, (Calls{{"Showing", false}, {"Hiding", true}}));
    EXPECT_TRUE(Triggers().empty());  // the animator is there but is not the screen's
}

TEST_F(ScreensTest, AScreenWhosePanelIsGoneLogsWithoutANameAndActivatesNothing) {
    MenuScreen& menu = Load(ScreenScene());
    world().Destroy(Panel());
    StepFrames(1);
    menu.Show();
    menu.SetHidden();
    EXPECT_EQ(menu.CurrentState(), UIState::Hidden);
    EXPECT_EQ(changes, (std::vector<UIState>{UIState::Showing, UIState::Hidden}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{" Showing", " Hidden"}));
    EXPECT_EQ(Probe().calls, (Calls{{"Showing", false}, {"Hidden", false}}));
    EXPECT_TRUE(menu.sceneObject().activeSelf());  // the screen's own object is not the panel

    // A screen made in code without a panel does the same.
    auto& bare = world().CreateObject("Bare").AddComponent<OtherScreen>();
    bare.Show();
    EXPECT_EQ(bare.CurrentState(), UIState::Showing);
    EXPECT_EQ(LogLines().back(), " Showing");
}

TEST_F(ScreensTest, ACallbackMayAddCallbacksWhileTheyAreTold) {
    MenuScreen& menu = Load(ScreenScene());
    int later = 0;
    menu.OnStateChanged.push_back([&](UIState) { menu.OnStateChanged.push_back([&](UIState) { ++later; }); });
    menu.Show();
    EXPECT_EQ(later, 0);  // added during the change: told from the next change on
    menu.Hide();
    EXPECT_EQ(later, 1);
}

TEST_F(ScreensTest, AnEmptyPanelIsAContentError) {
    struct Case {
        const char* name;
        const char* fields;
        const char* problem;
    };
    const Case cases[] = {
        {"no panel", "", "MenuScreen._parentPanel: the reference is empty"},
        {"panel null", R"(, "_parentPanel": null)", "MenuScreen._parentPanel: the reference is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string scene =
            std::string(R"({"objects": [{"name": "P", "components": [{"type": "RectTransform"},
            {"type": "HookProbe"}]}, {"name": "Menu", "components": [{"type": "MenuScreen")") +
            c.fields + "}]}]}";
        try {
            content::LoadSceneJson(world(), scene, "scenes/Screens.scene.json");
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("scenes/Screens.scene.json: /objects/1/components/0: ") + c.problem);
        }
    }
}

// ---- the registry

TEST_F(ScreensTest, TheManagerActivatesTheScreensObjectsButNotTheirPanels) {
    MenuScreen& menu = Load(ScreenScene(true, R"(,
      {"name": "Screens", "components": [{"type": "UIManager", "Screens": [{"ref": "Menu", "component": "MenuScreen"}]}]})"));
    // Loaded active, so switch the screen off and make a second manager that lists it.
    menu.sceneObject().SetActive(false);
    UIManager* first = UIManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name(), "Screens");

    SceneObject& holder = world().CreateObject("Second Screens");
    holder.SetActive(false);
    auto& second = holder.AddComponent<UIManager>();
    second.Screens = {&menu};
    holder.SetActive(true);  // the creation step runs now
    EXPECT_EQ(UIManager::Instance(), &second);
    EXPECT_TRUE(menu.sceneObject().activeSelf());
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_TRUE(first->sceneObject().activeSelf());  // the first manager and its screens stay
}

TEST_F(ScreensTest, InstanceSearchesAgainOnceTheRegisteredManagerIsGone) {
    EXPECT_EQ(UIManager::Instance(), nullptr);
    auto& a = world().CreateObject("A").AddComponent<UIManager>();
    SceneObject& bObject = world().CreateObject("B");
    bObject.SetActive(false);
    auto& b = bObject.AddComponent<UIManager>();
    EXPECT_EQ(UIManager::Instance(), &a);
    world().Destroy(a.sceneObject());
    StepFrames(1);
    EXPECT_EQ(UIManager::Instance(), nullptr);  // B has not been created: nothing active to find
    bObject.SetActive(true);
    EXPECT_EQ(UIManager::Instance(), &b);  // registered by its creation step
    world().Destroy(b.sceneObject());
    StepFrames(1);
    EXPECT_EQ(UIManager::Instance(), nullptr);
    auto& c = world().CreateObject("C").AddComponent<UIManager>();
    EXPECT_EQ(UIManager::Instance(), &c);
}

TEST_F(ScreensTest, GetScreenMatchesTheExactTypeInListOrder) {
    auto& manager = world().CreateObject("Screens").AddComponent<UIManager>();
    EXPECT_EQ(manager.GetScreen<MenuScreen>(), nullptr);  // empty list

    auto& special = world().CreateObject("Special").AddComponent<SpecialMenuScreen>();
    auto& other = world().CreateObject("Other").AddComponent<OtherScreen>();
    manager.Screens = {&special, &other};
    EXPECT_EQ(manager.GetScreen<MenuScreen>(), nullptr);  // a derived type does not match
    EXPECT_EQ(manager.GetScreen<SpecialMenuScreen>(), &special);
    EXPECT_EQ(manager.GetScreen<BaseUI>(), nullptr);

    auto& firstMenu = world().CreateObject("Menu 1").AddComponent<MenuScreen>();
    auto& secondMenu = world().CreateObject("Menu 2").AddComponent<MenuScreen>();
    manager.Screens = {&special, &firstMenu, &secondMenu};
    EXPECT_EQ(manager.GetScreen<MenuScreen>(), &firstMenu);
    manager.Screens = {&secondMenu, &firstMenu};
    EXPECT_EQ(manager.GetScreen<MenuScreen>(), &secondMenu);
}

TEST_F(ScreensTest, AnEmptyScreenEntryIsAContentError) {
    const std::string scene = ScreenScene(true, R"(,
      {"name": "Screens", "components": [{"type": "UIManager", "Screens": [{"ref": "Menu", "component": "MenuScreen"}, null]}]})");
    try {
        content::LoadSceneJson(world(), scene, "scenes/Screens.scene.json");
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "scenes/Screens.scene.json: /objects/3/components/0: UIManager.Screens[1]: the reference "
                  "is empty");
    }
}

// ---- the pointer query

TEST_F(ScreensTest, ThePointerIsOverTheInterfaceExactlyWhileSomethingIsSelected) {
    EXPECT_FALSE(UIUtils::IsPointerOverUIElement());  // no event system
    ui_test::SetView(world(), {540, 960});
    auto& events = world().CreateObject("EventSystem").AddComponent<EventSystem>();
    Canvas& canvas = ui_test::MakeCanvas(world());
    RectTransform& rt =
        ui_test::MakeElement(world(), canvas, "Button", {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 200});
    rt.sceneObject().AddComponent<Image>();
    rt.sceneObject().AddComponent<Button>();
    const Vector2 onButton{270, 480};
    const Vector2 elsewhere{40, 40};
    auto& input = world().GetSystem<InputSystem>();

    ui_test::Tap(world(), onButton, onButton);
    input.InjectMove(elsewhere);
    StepFrames(1);
    EXPECT_TRUE(UIUtils::IsPointerOverUIElement());  // selected, wherever the pointer is

    input.InjectDown(elsewhere);
    StepFrames(1);
    input.InjectUp(elsewhere);
    input.InjectMove(onButton);
    StepFrames(2);
    EXPECT_TRUE(events.IsOverInterface(input.pointerPosition()));
    EXPECT_FALSE(UIUtils::IsPointerOverUIElement());  // over the button, but nothing selected
}

}  // namespace
