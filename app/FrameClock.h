#pragma once
// How long each frame's step is, for the desktop's loop and the page's alike: a fixed 1/60 s when the run
// must play the same game for a seed (headless runs, the page's autopilot), else the real time since the
// last frame, so the game keeps its speed whatever the display's refresh rate, with a cap so that a stall
// (or a rest of the menu) does not turn into one huge step. The caller reads its own clock and gives the
// time in seconds.

namespace app {

class FrameClock {
public:
    static constexpr float kFixedFrameTime = 1.0f / 60.0f;
    static constexpr double kMaxFrameTime = 0.1;

    /// `fixed`: every frame is kFixedFrameTime. `start`: the time, in seconds on the caller's clock, from
    /// which the first frame counts.
    FrameClock(bool fixed, double start) : fixed_(fixed), last_(start) {}

    /// Seconds from the last frame's beginning (or the start) to `now`.
    double SinceFrame(double now) const { return now - last_; }
    /// The step of the frame that begins at `now`.
    float NextFrameTime(double now);

private:
    bool fixed_;
    double last_;
};

/// Seconds on the machine's steady clock, for a FrameClock on the desktop.
double SteadySeconds();

}  // namespace app
