#pragma once
// When a window's frames come: paced by the display (vsync), and at most 60 a second when the display does
// not hold them back; the menu at rest at a low rate; nothing at all while the window is hidden or out of
// focus, or while the game is paused and nobody touches it. Any window event (a touch, a key, a resize)
// wakes the game to its full rate for a second. Headless runs are not paced: every frame comes at once.

namespace app {

/// What the window's loop knows before a frame.
struct PacingState {
    bool windowPaused = false;  ///< hidden or out of focus (FocusPause)
    bool menu = false;          ///< the menu shows and no level is being played
    bool gamePaused = false;    ///< the game's time stands still (its pause screen)
    bool driven = false;        ///< an autopilot or a replay plays: always the full rate
    double sinceEvent = 1e9;    ///< seconds since the last window event
    double sinceFrame = 1e9;    ///< seconds since the last frame began
};

/// Either a frame now, or a wait of up to `seconds` (cut short by any window event) before asking again.
struct Pacing {
    bool frame = false;
    double seconds = 0.0;
};

/// Frames a second while playing or touched, when the display does not pace them itself.
inline constexpr double kFullRate = 60.0;
/// Frames a second of the menu at rest.
inline constexpr double kRestRate = 10.0;
/// How long a window event keeps the game at its full rate, seconds.
inline constexpr double kAwakeAfterEvent = 1.0;
/// The longest wait for an event when no frame is due, seconds.
inline constexpr double kIdleWait = 0.25;

Pacing NextPacing(const PacingState& state);

}  // namespace app
