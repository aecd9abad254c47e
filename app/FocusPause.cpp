/*
 * Translates SDL events into window changes and folds them into two flags, hidden_ and unfocused_.
 * The world's time scale is touched only when the combined result of the two flips.
 */
#include "FocusPause.h"

#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#endif

#include "platform/core/World.h"

namespace bulwark {

#ifndef __EMSCRIPTEN__
std::optional<WindowChange> WindowChangeOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    return WindowChange::Hidden;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    return WindowChange::Shown;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return WindowChange::FocusLost;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return WindowChange::FocusGained;
                default:
                    return std::nullopt;
            }
        // Going to the background is reported in two steps. Both give Hidden, and the repeat does
        // no harm because Apply merely sets the same flag again.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return WindowChange::Hidden;
        case SDL_APP_DIDENTERFOREGROUND:
            return WindowChange::Shown;
        default:
            return std::nullopt;
    }
}
#endif

void FocusPause::Apply(engine::World& world, WindowChange change) {
    switch (change) {
        case WindowChange::Hidden:
            hidden_ = true;
            break;
        case WindowChange::Shown:
            hidden_ = false;
            break;
        case WindowChange::FocusLost:
            unfocused_ = true;
            break;
        case WindowChange::FocusGained:
            unfocused_ = false;
            break;
    }
    // Both flags must be clear: a window that lost focus and was then minimised stays paused after
    // Shown until FocusGained comes.
    const bool playable = !hidden_ && !unfocused_;
    // Testing paused_ keeps a second event, such as Hidden after FocusLost, from saving the
    // pause's own 0 as savedScale_.
    if (!playable && !paused_) {
        savedScale_ = world.timeScale();
        world.SetTimeScale(0.0f);
        paused_ = true;
    } else if (playable && paused_) {
        // A scale the game set while paused is its own choice; only the pause's 0 is taken back.
        if (world.timeScale() == 0.0f) {
            world.SetTimeScale(savedScale_);
        }
        paused_ = false;
    }
}

}  // namespace bulwark
