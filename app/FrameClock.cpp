/*
 * Turns clock readings into frame steps: unless fixed, a 5 s stall gives 0.1 s and the rest is
 * dropped.
 */
#include "FrameClock.h"

#include <algorithm>
#include <chrono>

namespace app {

float FrameClock::NextFrameTime(double now) {
    const double elapsed = now - last_;
    last_ = now;
    return fixed_ ? kFixedFrameTime : static_cast<float>(std::min(elapsed, kMaxFrameTime));
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace app
