/*
 * Feeds a table of game and window states to NextPacing and checks whether each gets a frame now
 * or a wait, with the elapsed times given as plain numbers so that no clock or window takes part.
 */
#include <gtest/gtest.h>

#include "FramePacing.h"

namespace {

using app::NextPacing;
using app::PacingState;

struct PacingCase {
    const char* name;
    PacingState state;
    bool frame;
    double waitAtMost;  // when no frame: the wait is > 0 and no longer than this
};

// When a window's next frame comes, for each state the game can be in.
TEST(FramePacingTest, FramesComeAtTheRateTheGamesStateAsksFor) {
    // Turns the rates into seconds per frame, the unit of sinceFrame and of the waits.
    const double full = 1.0 / app::kFullRate;
    const double rest = 1.0 / app::kRestRate;
    // A paused window outranks the rest: it gets no frame after 10 seconds, even when driven.
    const PacingCase cases[] = {
        {"playing, a frame due", {.sinceEvent = 5, .sinceFrame = full}, true, 0},
        {"playing, too soon", {.sinceEvent = 5, .sinceFrame = 0.004}, false, full},
        {"menu at rest, too soon for its low rate",
         {.menu = true, .sinceEvent = 5, .sinceFrame = full},
         false,
         rest},
        {"menu at rest, its low rate due", {.menu = true, .sinceEvent = 5, .sinceFrame = rest}, true, 0},
        {"menu just touched", {.menu = true, .sinceEvent = 0.2, .sinceFrame = full}, true, 0},
        {"menu played by an autopilot",
         {.menu = true, .driven = true, .sinceEvent = 5, .sinceFrame = full},
         true,
         0},
        {"game paused, untouched",
         {.gamePaused = true, .sinceEvent = 5, .sinceFrame = 10},
         false,
         app::kIdleWait},
        {"game paused, just touched", {.gamePaused = true, .sinceEvent = 0.1, .sinceFrame = full}, true, 0},
        {"window hidden or unfocused",
         {.windowPaused = true, .sinceEvent = 0, .sinceFrame = 10},
         false,
         app::kIdleWait},
        {"window hidden while driven",
         {.windowPaused = true, .driven = true, .sinceFrame = 10},
         false,
         app::kIdleWait},
    };
    for (const PacingCase& c : cases) {
        const app::Pacing pacing = NextPacing(c.state);
        EXPECT_EQ(pacing.frame, c.frame) << c.name;
        if (!c.frame) {
            // A wait of zero would have the loop ask again at once and spin. Rows that expect a
            // frame skip this check, so their last number is unused.
            EXPECT_GT(pacing.seconds, 0.0) << c.name;
            EXPECT_LE(pacing.seconds, c.waitAtMost) << c.name;
        }
    }
}

}  // namespace
