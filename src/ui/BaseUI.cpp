#include "ui/BaseUI.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace bulwark::ui {

std::string ToString(UIState state) {
    switch (state) {
        case UIState::Default:
            return "Default";
        case UIState::Showing:
            return "Showing";
        case UIState::Shown:
            return "Shown";
        case UIState::Hiding:
            return "Hiding";
        case UIState::Hidden:
            return "Hidden";
    }
    return std::to_string(static_cast<int32_t>(state));
}

void BaseUI::Show() {
    SetCurrentState(UIState::Showing);
    {
        // Cleared however the panel's OnEnable callbacks end.
        struct Opening {
            bool& flag;
            ~Opening() { flag = false; }
        } opening{showOpeningPanel_};
        showOpeningPanel_ = true;
        SetPanelActive(true);
    }
    SetAnimatorTrigger(param_Showing, param_Hiding);
    OnShowing();
}

void BaseUI::Hide() {
    SetCurrentState(UIState::Hiding);
    SetAnimatorTrigger(param_Hiding, param_Showing);
    OnHiding();
}

void BaseUI::SetShown() {
    SetPanelActive(true);
    SetCurrentState(UIState::Shown);
    OnShown();
}

void BaseUI::SetHidden() {
    SetCurrentState(UIState::Hidden);
    SetPanelActive(false);
    OnHidden();
}

void BaseUI::SetCurrentState(UIState value) {
    const UIState old = _currentState;
    _currentState = value;
    if (value == old) {
        return;
    }
    // A copy: a callback may add or remove callbacks.
    const std::vector<std::function<void(UIState)>> callbacks = OnStateChanged;
    for (const auto& callback : callbacks) {
        if (callback) {
            callback(value);
        }
    }
    // A screen whose panel is gone logs the state without a name.
    const engine::RectTransform* panel = _parentPanel.get();
    engine::Log::Info((panel ? panel->sceneObject().name() : std::string()) + " " + ToString(value));
    InvokeActionHooks(_currentState);
}

void BaseUI::InvokeActionHooks(UIState state) {
    switch (state) {
        case UIState::Showing:
            _hook.OnShowing.Invoke();
            break;
        case UIState::Shown:
            _hook.OnShown.Invoke();
            break;
        case UIState::Hiding:
            _hook.OnHiding.Invoke();
            break;
        case UIState::Hidden:
            _hook.OnHidden.Invoke();
            break;
        case UIState::Default:
            break;
    }
}

void BaseUI::SetPanelActive(bool active) {
    if (engine::RectTransform* panel = _parentPanel.get()) {
        panel->sceneObject().SetActive(active);
    }
}

// Triggers stay set until a transition takes them: a Hide on a screen that is already hidden would leave
// "Hiding" waiting and cut the next show short, so each trigger clears the other.
void BaseUI::SetAnimatorTrigger(int32_t trigger, int32_t opposite) {
    if (engine::Animator* animator = _animator.get()) {
        animator->ResetTrigger(opposite);
        animator->SetTrigger(trigger);
    }
}

}  // namespace bulwark::ui
