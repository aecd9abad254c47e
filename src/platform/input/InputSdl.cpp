// The window's pointer events: SDL mouse and finger events to pointer events, and the window and app
// events after which no release may come (focus lost, background), which let go of the pointer.

#include <SDL2/SDL.h>

#include "platform/input/InputSystem.h"

namespace engine {

namespace {

bool SdlHasFingerDown(int64_t touchId, int64_t fingerId) {
    if (SDL_GetNumTouchDevices() == 0) {
        return true;  // SDL tracks no touch device: nothing to ask, trust the events
    }
    const auto touch = static_cast<SDL_TouchID>(touchId);
    const int count = SDL_GetNumTouchFingers(touch);
    for (int i = 0; i < count; ++i) {
        if (const SDL_Finger* f = SDL_GetTouchFinger(touch, i); f && f->id == fingerId) {
            return true;
        }
    }
    return false;
}

bool LetsGoOfThePointer(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                   event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                   event.window.event == SDL_WINDOWEVENT_MINIMIZED;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool InputSystem::HandleSdlEvent(const SDL_Event& event) {
    if (LetsGoOfThePointer(event)) {
        ReleasePointer();
        return true;
    }
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also report fingers as a mouse; the finger events below are the real ones.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                fingerActive_) {
                return false;
            }
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            mouseDown_ = down;
            Inject({down ? PointerEventType::Down : PointerEventType::Up,
                    FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || fingerActive_) {
                return false;
            }
            InjectMove(FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, from its top-left corner.
            Vector2 pixel{event.tfinger.x * viewPixels_.x, (1.0f - event.tfinger.y) * viewPixels_.y};
            const bool isPointer =
                fingerActive_ && event.tfinger.touchId == touch_ && event.tfinger.fingerId == finger_;
            if (event.type == SDL_FINGERDOWN) {
                if (mouseDown_) {
                    return false;  // the mouse is the pointer
                }
                if (fingerActive_) {
                    // The pointer's own finger down again, or the pointer's finger gone from its device:
                    // its release was lost, so it must not hold the pointer any longer.
                    const bool stillDown =
                        fingerQuery_ ? fingerQuery_(touch_, finger_) : SdlHasFingerDown(touch_, finger_);
                    if (!isPointer && stillDown) {
                        return false;  // only the first finger is the pointer
                    }
                    ReleasePointer();
                }
                fingerActive_ = true;
                touch_ = event.tfinger.touchId;
                finger_ = event.tfinger.fingerId;
                InjectDown(pixel);
                return true;
            }
            if (!isPointer) {
                return false;
            }
            if (event.type == SDL_FINGERUP) {
                fingerActive_ = false;
                InjectUp(pixel);
            } else {
                InjectMove(pixel);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
