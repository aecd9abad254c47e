/*
 * Describes the screen types to the content registry: the names content uses for their fields, the
 * operations that can be called by name, and a check for each type that has authoring rules. The
 * enum and the hook record come first, then the components. The name strings are the link to
 * authored content, so renaming a C++ member is harmless while changing its string is not.
 */
#include "ui/ScreenTypes.h"

#include <string>

#include "platform/content/TypeRegistry.h"
#include "ui/BaseUI.h"
#include "ui/PanelScreen.h"
#include "ui/PreferenceToggle.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

void RegisterScreenTypes() {
    using engine::content::Types;
    Types()
        .Enum<UIState>("UIState")
        .Value("Default", UIState::Default)
        .Value("Showing", UIState::Showing)
        .Value("Shown", UIState::Shown)
        .Value("Hiding", UIState::Hiding)
        .Value("Hidden", UIState::Hidden);
    Types()
        .Record<UIActionHook>("UIActionHook")
        .Field("OnShowing", &UIActionHook::OnShowing)
        .Field("OnShown", &UIActionHook::OnShown)
        .Field("OnHiding", &UIActionHook::OnHiding)
        .Field("OnHidden", &UIActionHook::OnHidden);
    // Concrete screens register under their own names and find these fields and operations here.
    Types()
        .Component<BaseUI>("BaseUI")
        .Field("_parentPanel", &BaseUI::_parentPanel)
        .Field("_animator", &BaseUI::_animator)
        .Field("_hook", &BaseUI::_hook)
        .Operation("Show", &BaseUI::Show)
        .Operation("Hide", &BaseUI::Hide)
        .Operation("SetShown", &BaseUI::SetShown)
        .Operation("SetHidden", &BaseUI::SetHidden)
        .Check(BaseUI::AuthoringProblem);
    // The manager's rule is short enough to stand here as a lambda, while the screens and the
    // switch bring their own static check functions.
    Types()
        .Component<UIManager>("UIManager")
        .Field("Screens", &UIManager::Screens)
        .Check([](const UIManager& manager) -> std::string {
            // Stops at the first empty entry and reports its zero-based index: with only the
            // second of three entries empty, the message names entry 1. An empty list passes.
            for (size_t i = 0; i < manager.Screens.size(); ++i) {
                if (!manager.Screens[i]) {
                    return "\"Screens\" entry " + std::to_string(i) + " is empty";
                }
            }
            // An empty string is how a check reports that it found no problem.
            return {};
        });
    Types().Component<UIUtils>("UIUtils");
    Types()
        .Component<PanelScreen>("PanelScreen")
        .Field("_group", &PanelScreen::_group)
        .Check(PanelScreen::AuthoringProblem);
    // Toggle, SetOn and Refresh are callable by name from content; IsOn is left to C++ callers.
    Types()
        .Component<PreferenceToggle>("PreferenceToggle")
        .Field("preference", &PreferenceToggle::preference)
        .Field("defaultValue", &PreferenceToggle::defaultValue)
        .Field("label", &PreferenceToggle::label)
        .Field("onText", &PreferenceToggle::onText)
        .Field("offText", &PreferenceToggle::offText)
        .Field("indicator", &PreferenceToggle::indicator)
        .Field("onColor", &PreferenceToggle::onColor)
        .Field("offColor", &PreferenceToggle::offColor)
        .Field("knob", &PreferenceToggle::knob)
        .Field("knobOn", &PreferenceToggle::knobOn)
        .Field("knobOff", &PreferenceToggle::knobOff)
        .Operation("Toggle", &PreferenceToggle::Toggle)
        .Operation("SetOn", &PreferenceToggle::SetOn)
        .Operation("Refresh", &PreferenceToggle::Refresh)
        .Check(PreferenceToggle::AuthoringProblem);
}
