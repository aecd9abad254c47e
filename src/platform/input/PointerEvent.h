#pragma once
// One change of the primary pointer, as the input system queues it: from the
// window, a replay or a test.

#include "platform/math/Vector.h"

namespace engine {

enum class PointerEventType { Down, Move, Up };

struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    /// View pixels, origin bottom-left.
    Vector2 position;
    /// For a release: the user did not lift the pointer, the system took it away (see ReleasePointer).
    bool cancelled = false;
};

}  // namespace engine
