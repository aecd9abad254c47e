// The window's pointer events: SDL mouse and finger events to pointer events.

#include <SDL2/SDL.h>

#include "platform/input/InputSystem.h"

namespace engine {

bool InputSystem::HandleSdlEvent(const SDL_Event& event) {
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
            if (event.type == SDL_FINGERDOWN) {
                if (fingerActive_ || mouseDown_) {
                    return false;  // only the first finger is the pointer
                }
                fingerActive_ = true;
                finger_ = event.tfinger.fingerId;
                InjectDown(pixel);
                return true;
            }
            if (!fingerActive_ || event.tfinger.fingerId != finger_) {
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
