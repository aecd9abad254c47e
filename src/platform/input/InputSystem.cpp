#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"

namespace engine {

void InputSystem::SetReplay(std::vector<ReplayEvent> events) {
    replay_ = std::move(events);
    replayNext_ = 0;
}

void InputSystem::SetViewSize(Vector2 windowPoints, Vector2 viewPixels) {
    windowPoints_ = windowPoints;
    viewPixels_ = viewPixels;
}

Vector2 InputSystem::FromWindow(float x, float y) const {
    // Window coordinates run from the top-left in points; view pixels from the bottom-left. A position
    // names the centre of the point it falls in.
    float sx = windowPoints_.x > 0 ? viewPixels_.x / windowPoints_.x : 1.0f;
    float sy = windowPoints_.y > 0 ? viewPixels_.y / windowPoints_.y : 1.0f;
    return {(x + 0.5f) * sx, (windowPoints_.y - y - 0.5f) * sy};
}

void InputSystem::OnSampleInput() {
    down_ = false;
    up_ = false;
    cancelled_ = false;
    const uint64_t frame = world_.frameCount();
    while (replayNext_ < replay_.size() && replay_[replayNext_].frame <= frame) {
        queue_.push_back(replay_[replayNext_++].At(viewPixels_));
    }
    bool changed = false;
    while (!queue_.empty()) {
        const PointerEvent e = queue_.front();
        const bool press = e.type == PointerEventType::Down && !held_;
        const bool release = e.type == PointerEventType::Up && held_;
        if ((press || release) && changed) {
            break;  // the second change of this frame waits for the next sample
        }
        queue_.pop_front();
        position_ = e.position;  // a repeated down or a stray up only moves the pointer
        if (press) {
            held_ = true;
            down_ = true;
            changed = true;
        } else if (release) {
            held_ = false;
            up_ = true;
            cancelled_ = e.cancelled;
            changed = true;
        }
    }
}

namespace Input {

bool GetPointerDown() {
    return InputSystem::Current().pointerDown();
}
bool GetPointer() {
    return InputSystem::Current().pointerHeld();
}
bool GetPointerUp() {
    return InputSystem::Current().pointerUp();
}
bool GetPointerCancelled() {
    return InputSystem::Current().pointerCancelled();
}
Vector2 pointerPosition() {
    return InputSystem::Current().pointerPosition();
}

}  // namespace Input

void InputSystem::ReleasePointer() {
    // Where the pointer is once the events already queued apply.
    const Vector2 at = queue_.empty() ? position_ : queue_.back().position;
    Inject({PointerEventType::Up, at, true});  // with nothing held, a stray release changes nothing
    fingerActive_ = false;
    mouseDown_ = false;
}

}  // namespace engine
