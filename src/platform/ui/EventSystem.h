#pragma once
// Routes the primary pointer to the interface: a press selects the top-most
// button under it (or clears the selection when it lands elsewhere), and a
// release over the same button clicks it. Place one in each scene with an
// interface. The interface system runs it right after the pointer is sampled,
// so clicks happen before any behaviour's frame step and every behaviour sees
// the same selection during the frame.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"

namespace engine {

class Button;

class EventSystem : public Behaviour {
public:
    EventSystem();

    /// The selected interface object: the button last pressed, until a press lands elsewhere.
    Ref<SceneObject> currentSelectedObject;

    /// The first active, enabled event system of the current world, or nullptr.
    static EventSystem* current();

    void SetSelectedObject(SceneObject* object) { currentSelectedObject = object; }
    /// True while an interface object is selected (the pointer position is not consulted).
    bool HasSelection() const { return static_cast<bool>(currentSelectedObject); }

    /// The top-most interactable button under `pixel` (view pixels, origin bottom-left), or nullptr
    /// when nothing, a non-button graphic or a button locked by its interface group is on top there.
    Button* ButtonAt(Vector2 pixel) const;
    /// Whether some raycast-target graphic lies under `pixel`.
    bool IsOverInterface(Vector2 pixel) const;

    /// Routes this frame's pointer state (the interface system calls it once a frame).
    void Process();

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    Ref<Button> pressedButton_;
    uint64_t creationOrder_ = 0;
};

}  // namespace engine
