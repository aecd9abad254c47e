#include "ui/BaseUI.h"

#include <string>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr const char* kTriggerOperation = "SetTrigger";

const engine::content::OperationInfo* TriggerOperation(const engine::Behaviour& animator) {
    const engine::content::OperationInfo* op =
        engine::content::Types().FindOperation(animator, kTriggerOperation);
    return op && op->arg == engine::content::ArgKind::String ? op : nullptr;
}

}  // namespace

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

std::string BaseUI::AuthoringProblem(const BaseUI& screen) {
    if (!screen._parentPanel) {
        return "the reference \"_parentPanel\" is empty";
    }
    if (screen._animator && !TriggerOperation(*screen._animator)) {
        return "the \"_animator\" component has no \"SetTrigger\" operation taking a trigger name";
    }
    return {};
}

void BaseUI::Show() {
    SetCurrentState(UIState::Showing);
    SetPanelActive(true);
    SetAnimatorTrigger("Showing");
    OnShowing();
}

void BaseUI::Hide() {
    SetCurrentState(UIState::Hiding);
    SetAnimatorTrigger("Hiding");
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

// The animator is reached through the operation "SetTrigger" (a trigger name) that its type registers with
// the content registry, looked up at each trigger; the content check refuses an animator without one.
void BaseUI::SetAnimatorTrigger(const char* trigger) {
    engine::Behaviour* animator = _animator.get();
    if (!animator) {
        return;
    }
    if (const engine::content::OperationInfo* op = TriggerOperation(*animator)) {
        op->call(*animator, engine::content::CallArg{std::string(trigger)}, nullptr);
    }
}
