#pragma once
// A pressable interface element. A press that goes down on the button and is
// released over it clicks it: the authored onClick calls run in order, then
// the listeners added in code. The event system does the routing; Click()
// runs the calls directly.

#include <functional>
#include <vector>

#include "platform/content/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace engine {

class Graphic;

class Button : public Behaviour {
public:
    /// A button that is not interactable neither clicks nor tints, but still blocks the pointer.
    bool interactable = true;
    /// The authored calls of every click, in order (for example UImanager.PlayButton).
    CallbackList<> onClick;
    /// The graphic tinted while the button is held down; none means the graphic on this object.
    Ref<Graphic> targetGraphic;
    /// Multiplies the target graphic's colour in drawing while held.
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};

    /// Adds a call made in code after the authored ones on every click.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    /// Clicks now (no pointer needed): runs onClick, then the listeners, when active, enabled and
    /// interactable.
    void Click();
    /// Whether presses and clicks reach it: `interactable`, and interactable in every interface group
    /// at and above it.
    bool IsInteractable() const;
    void SetInteractable(bool value) { interactable = value; }
    /// Whether the pointer went down on this button and is still held.
    bool pressed() const { return pressed_; }

    /// The event system's press and release notifications.
    void SetPressed(bool pressed);

protected:
    void OnDisable() override { SetPressed(false); }

private:
    Graphic* tintTarget() const;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace engine
