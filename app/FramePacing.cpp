#include "FramePacing.h"

namespace app {

namespace {

// Half a millisecond early: a display that paces frames itself at 60 a second is never waited for twice.
constexpr double kEarly = 0.0005;

Pacing At(double rate, double sinceFrame) {
    const double interval = 1.0 / rate - kEarly;
    if (sinceFrame >= interval) {
        return {.frame = true, .seconds = 0.0};
    }
    return {.frame = false, .seconds = interval - sinceFrame};
}

}  // namespace

Pacing NextPacing(const PacingState& state) {
    if (state.windowPaused) {
        return {.frame = false, .seconds = kIdleWait};
    }
    const bool awake = state.driven || state.sinceEvent < kAwakeAfterEvent;
    if (awake || !(state.menu || state.gamePaused)) {
        return At(kFullRate, state.sinceFrame);
    }
    if (state.gamePaused) {
        return {.frame = false, .seconds = kIdleWait};  // its last frame stays on screen
    }
    return At(kRestRate, state.sinceFrame);
}

}  // namespace app
