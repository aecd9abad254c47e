// The page's pointer events: touches and the mouse on the canvas, as the web display reads them from the
// browser. Browsers deliver every touch's end or cancel, so a finger's release is never guessed here.

#include "platform/input/InputSystem.h"

namespace engine {

void InputSystem::HandlePageTouch(PointerEventType type, int64_t touchId, Vector2 point) {
    const bool isPointer = fingerActive_ && touchId == finger_;
    if (type == PointerEventType::Down) {
        if (mouseDown_ || fingerActive_) {
            return;  // only the first finger is the pointer, and not while the mouse holds it
        }
        fingerActive_ = true;
        finger_ = touchId;
        InjectDown(FromWindow(point.x, point.y));
        return;
    }
    if (!isPointer) {
        return;
    }
    if (type == PointerEventType::Up) {
        fingerActive_ = false;
        InjectUp(FromWindow(point.x, point.y));
    } else {
        InjectMove(FromWindow(point.x, point.y));
    }
}

void InputSystem::HandlePageMouse(PointerEventType type, Vector2 point) {
    if (fingerActive_) {
        return;
    }
    if (type == PointerEventType::Move) {
        InjectMove(FromWindow(point.x, point.y));
        return;
    }
    const bool down = type == PointerEventType::Down;
    if (down == mouseDown_) {
        return;  // a release of a press the page never saw, or a second press
    }
    mouseDown_ = down;
    Inject({type, FromWindow(point.x, point.y)});
}

}  // namespace engine
