#pragma once
// Pauses the game while its window cannot be played: hidden or minimised, out
// of focus, or (on phones) sent to the background. Pausing sets the world's
// time scale to 0 and remembers the scale the game had; once the window is
// shown and focused again the scale comes back, unless the game set a scale of
// its own in the meantime. Screens that animate in unscaled time keep moving.

#include <optional>

union SDL_Event;

namespace engine {
class World;
}

namespace bulwark {

/// What happened to the window, as far as pausing goes.
enum class WindowChange { Hidden, Shown, FocusLost, FocusGained };

/// The change an SDL event means (window hidden, minimised, restored, focus, app background and
/// foreground), or nothing for every other event.
std::optional<WindowChange> WindowChangeOf(const SDL_Event& event);

class FocusPause {
public:
    /// Follows one change of the window and pauses or resumes `world` when the game's playability changes.
    void Apply(engine::World& world, WindowChange change);
    /// Whether the game is paused because of its window.
    bool paused() const { return paused_; }

private:
    bool hidden_ = false;
    bool unfocused_ = false;
    bool paused_ = false;
    /// The time scale the game had when the pause began.
    float savedScale_ = 1.0f;
};

}  // namespace bulwark
