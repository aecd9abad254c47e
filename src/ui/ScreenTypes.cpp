/*
 * Tells the content registry the names under which authored content reaches the screen framework's
 * enum, record and components, pairing each text name with the C++ member or method behind it. A
 * call such as Required qualifies the field named just before it, so the order within a chain
 * matters. Content refers to the text names, so changing one breaks the content that uses it.
 */
#include "ui/ScreenTypes.h"

#include "platform/content/TypeRegistry.h"
#include "ui/BaseUI.h"
#include "ui/PanelScreen.h"
#include "ui/PreferenceToggle.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

namespace bulwark::ui {

void RegisterScreenTypes() {
    using engine::content::Types;
    // An enumerator added to UIState needs its own Value line here before content can name it.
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
        .Required()
        .Field("_animator", &BaseUI::_animator)
        .Field("_hook", &BaseUI::_hook)
        .Operation("Show", &BaseUI::Show)
        .Operation("Hide", &BaseUI::Hide)
        .Operation("SetShown", &BaseUI::SetShown)
        .Operation("SetHidden", &BaseUI::SetHidden);
    Types().Component<UIManager>("UIManager").Field("Screens", &UIManager::Screens).Required();
    Types().Component<UIUtils>("UIUtils");
    // Names _parentPanel again to tie it to the screen's own object; _animator and _hook keep
    // BaseUI's registration.
    Types()
        .Component<PanelScreen>("PanelScreen")
        // Its panel is its own object, so that activating the panel is what starts the show.
        .Field("_parentPanel", &BaseUI::_parentPanel)
        .Required()
        .OnOwnObject()
        .Field("_group", &PanelScreen::_group);
    // The label, indicator and knob may be left out, as Refresh skips an unset one.
    Types()
        .Component<PreferenceToggle>("PreferenceToggle")
        .Field("preference", &PreferenceToggle::preference)
        .Required()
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
        .Operation("Refresh", &PreferenceToggle::Refresh);
}

}  // namespace bulwark::ui
