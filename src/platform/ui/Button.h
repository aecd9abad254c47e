#pragma once
// A pressable interface element. A press that goes down on the button and is
// released over it clicks it: the onClick calls run in order. The event
// system does the routing; Click() runs the calls directly.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace engine {

class Graphic;

/// The ordered calls a click makes. An empty list does nothing.
class ClickCallbacks {
public:
    void Add(std::function<void()> call) { calls_.push_back(std::move(call)); }
    void Clear() { calls_.clear(); }
    bool empty() const { return calls_.empty(); }
    /// Runs every call in order; a call added during the run waits for the next click.
    void Invoke() const;

private:
    std::vector<std::function<void()>> calls_;
};

class Button : public Behaviour {
public:
    /// A button that is not interactable neither clicks nor tints, but still blocks the pointer.
    bool interactable = true;
    /// Runs on every click.
    ClickCallbacks onClick;
    /// The graphic tinted while the button is held down; none means the graphic on this object.
    Ref<Graphic> targetGraphic;
    /// Multiplies the target graphic's colour while held.
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};

    /// Clicks now (no pointer needed): runs onClick when active, enabled and interactable.
    void Click();
    /// Whether the pointer went down on this button and is still held.
    bool pressed() const { return pressed_; }

    /// The event system's press and release notifications.
    void SetPressed(bool pressed);

protected:
    void OnDisable() override { SetPressed(false); }

private:
    Graphic* tintTarget() const;
    bool pressed_ = false;
    Color colorBeforePress_ = Color::White();
};

}  // namespace engine
