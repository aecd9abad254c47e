// The frame clock the desktop's loop and the page share: fixed frames for runs that must replay a seed,
// real time otherwise, and never one huge step after a stall.

#include <gtest/gtest.h>

#include "FrameClock.h"

namespace {

using app::FrameClock;

TEST(FrameClockTest, AFixedClockStepsOneSixtiethWhateverTheTime) {
    FrameClock clock(true, 100.0);
    for (double now : {100.0, 100.5, 104.0, 104.001}) {
        EXPECT_EQ(clock.NextFrameTime(now), 1.0f / 60.0f) << now;
    }
}

TEST(FrameClockTest, ARealClockStepsTheTimeSinceTheLastFrameUpToATenthOfASecond) {
    struct Frame {
        double now;
        float step;
    };
    FrameClock clock(false, 10.0);
    // From the start, then frame to frame; a stall of two seconds is a tenth, and the next frame counts from
    // the stalled one, not from the one before it.
    for (const Frame& f :
         {Frame{10.02, 0.02f}, Frame{10.05, 0.03f}, Frame{12.05, 0.1f}, Frame{12.06, 0.01f}}) {
        EXPECT_NEAR(clock.NextFrameTime(f.now), f.step, 1e-6) << f.now;
    }
}

TEST(FrameClockTest, TimeSinceTheFrameCountsFromTheLastFramesBeginning) {
    FrameClock clock(false, 5.0);
    EXPECT_DOUBLE_EQ(clock.SinceFrame(5.25), 0.25) << "from the start before the first frame";
    clock.NextFrameTime(6.0);
    EXPECT_DOUBLE_EQ(clock.SinceFrame(6.5), 0.5);
    EXPECT_DOUBLE_EQ(clock.SinceFrame(6.75), 0.75) << "asking does not start a frame";
}

}  // namespace
