#pragma once
// The primary pointer: the first finger on a touch screen, otherwise the
// mouse's left button. Positions are view pixels with the origin at the
// bottom-left corner of the view, x right, y up. The state is sampled once at
// the start of each frame (InputSystem), so it holds still for the whole frame.

#include "platform/math/Vector.h"

namespace engine {

namespace Input {

/// True only in the frame in which the pointer went down.
bool GetPointerDown();
/// True in every frame in which the pointer is down, the frame it went down included.
bool GetPointer();
/// True only in the frame in which the pointer came up.
bool GetPointerUp();
/// True with GetPointerUp when the user did not lift the pointer: the window lost focus or the app went
/// to the background. Interface presses end without a click.
bool GetPointerCancelled();
/// The pointer's last known position in view pixels (origin bottom-left).
Vector2 pointerPosition();

}  // namespace Input

}  // namespace engine
