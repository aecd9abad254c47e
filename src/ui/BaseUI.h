#pragma once
// The base of every screen: moves a panel through the show/hide cycle
// (Default, Showing, Shown, Hiding, Hidden), sets the optional animator's
// "Showing" and "Hiding" triggers, and makes the authored hook calls and the
// overridable calls of each state. The base never moves on from Showing to
// Shown or from Hiding to Hidden by itself: an animation event or a derived
// screen calls SetShown and SetHidden.

#include <functional>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "ui/ScreenTypes.h"
#include "ui/UIActionHook.h"
#include "ui/UIState.h"

namespace bulwark::ui {

class BaseUI : public engine::Behaviour {
public:
    /// Told of every state change, with the new state, in the order the callbacks were added.
    std::vector<std::function<void(UIState)>> OnStateChanged;

    /// The current state; Default until the first operation.
    UIState CurrentState() const { return _currentState; }

    /// Showing; activates the panel; trigger "Showing"; OnShowing().
    void Show();
    /// Hiding; trigger "Hiding"; OnHiding(). The panel stays active.
    void Hide();
    /// Activates the panel; Shown; OnShown().
    void SetShown();
    /// Hidden; deactivates the panel; OnHidden().
    void SetHidden();

protected:
    BaseUI() = default;
    /// Called at the end of Show, SetShown, Hide and SetHidden respectively; empty here.
    virtual void OnShowing() {}
    virtual void OnShown() {}
    virtual void OnHiding() {}
    virtual void OnHidden() {}

    /// True while Show activates the panel (the panel's own OnEnable runs inside that).
    bool ShowIsOpeningPanel() const { return showOpeningPanel_; }

    /// The panel whose object is activated and deactivated; required in content.
    engine::Ref<engine::RectTransform> _parentPanel;
    /// Changed only through the four operations.
    UIState _currentState = UIState::Default;

private:
    friend void RegisterScreenTypes();

    void SetCurrentState(UIState value);
    void InvokeActionHooks(UIState state);
    void SetPanelActive(bool active);
    void SetAnimatorTrigger(int32_t trigger, int32_t opposite);

    /// Optional: receives the triggers "Showing" and "Hiding".
    engine::Ref<engine::Animator> _animator;
    /// The animator's ids of the triggers "Hiding" and "Showing", hashed once.
    int32_t param_Hiding = engine::Animator::StringToHash("Hiding");
    int32_t param_Showing = engine::Animator::StringToHash("Showing");
    UIActionHook _hook;
    bool showOpeningPanel_ = false;
};

}  // namespace bulwark::ui
