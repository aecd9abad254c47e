// The pause while the window cannot be played: which window changes pause and resume the world's time
// scale, the scale that comes back, and which SDL events count as those changes.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "FocusPause.h"
#include "support/TestWorld.h"

using bulwark::FocusPause;
using bulwark::WindowChange;

namespace {

// Checks the pause that sets the world's time scale to 0 while the window is hidden or out of
// focus, then brings the earlier scale back. Changes go in one at a time through Apply, and hidden
// and unfocused are followed separately, so both must clear before time runs again. A second table
// checks WindowChangeOf, which turns an SDL event into such a change or into nothing. The name in
// each row becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct PauseCase {
    const char* name;
    std::vector<WindowChange> changes;
    bool paused;
};

// WorldTest is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second test base. The TEST_F tests below share this class and must not
// call GetParam.
class FocusPauseTest : public testing_support::WorldTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(FocusPauseTest, TheGamePausesExactlyWhileTheWindowCannotBePlayed) {
    const PauseCase& c = GetParam();
    // A scale other than 1 shows that the earlier value comes back, not a fixed normal speed.
    world().SetTimeScale(0.5f);
    FocusPause pause;
    for (WindowChange change : c.changes) {
        pause.Apply(world(), change);
    }
    EXPECT_EQ(pause.paused(), c.paused);
    EXPECT_FLOAT_EQ(world().timeScale(), c.paused ? 0.0f : 0.5f);
}

using W = WindowChange;
// In LostTwiceGainedOnce one gain undoes two losses, so losses are not counted. The second loss
// must also not store the paused 0 as the scale to bring back: the row expects 0.5 at the end.
// GainedWithoutLoss expects 0.5 to be left alone when there was no pause to end.
INSTANTIATE_TEST_SUITE_P(
    Windows, FocusPauseTest,
    ::testing::Values(PauseCase{"FocusLost", {W::FocusLost}, true},
                      PauseCase{"FocusLostThenGained", {W::FocusLost, W::FocusGained}, false},
                      PauseCase{"Hidden", {W::Hidden}, true},
                      PauseCase{"HiddenThenShown", {W::Hidden, W::Shown}, false},
                      PauseCase{"ShownWhileStillOutOfFocus", {W::FocusLost, W::Hidden, W::Shown}, true},
                      PauseCase{"FocusBackWhileStillHidden", {W::Hidden, W::FocusLost, W::FocusGained}, true},
                      PauseCase{"BothBack", {W::Hidden, W::FocusLost, W::Shown, W::FocusGained}, false},
                      PauseCase{"LostTwiceGainedOnce", {W::FocusLost, W::FocusLost, W::FocusGained}, false},
                      PauseCase{"GainedWithoutLoss", {W::FocusGained, W::Shown}, false}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(FocusPauseTest, AGamePausedBeforeStaysPausedAndAScaleSetDuringThePauseIsKept) {
    FocusPause pause;
    world().SetTimeScale(0.0f);  // the game's own pause
    pause.Apply(world(), WindowChange::FocusLost);
    pause.Apply(world(), WindowChange::FocusGained);
    EXPECT_FLOAT_EQ(world().timeScale(), 0.0f);

    world().SetTimeScale(1.0f);
    pause.Apply(world(), WindowChange::Hidden);
    // The pause began at 1 and set 0. Since the scale is no longer 0 when the window is shown, the
    // 2 must stay and the remembered 1 must not replace it.
    world().SetTimeScale(2.0f);  // the game chose a new speed while hidden
    pause.Apply(world(), WindowChange::Shown);
    EXPECT_FLOAT_EQ(world().timeScale(), 2.0f);
}

TEST_F(FocusPauseTest, GameTimeStandsStillWhilePaused) {
    FocusPause pause;
    StepFrames(6);
    const double before = world().time();
    pause.Apply(world(), WindowChange::FocusLost);
    StepFrames(30);
    EXPECT_DOUBLE_EQ(world().time(), before);
    pause.Apply(world(), WindowChange::FocusGained);
    StepFrames(6);
    EXPECT_GT(world().time(), before);
}

// An empty change marks an event that must be ignored. Rows that are not window events leave
// windowEvent at 0.
struct EventCase {
    const char* name;
    uint32_t type;
    uint8_t windowEvent;
    std::optional<WindowChange> change;
};

class WindowEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(WindowEventTest, SdlEventsMeanTheirWindowChange) {
    const EventCase& c = GetParam();
    // SDL_Event is a union, so it is zeroed first and then given just the type and the window
    // event code.
    SDL_Event event{};
    event.type = c.type;
    event.window.event = c.windowEvent;
    EXPECT_EQ(bulwark::WindowChangeOf(event), c.change);
}

// Hiding and minimising must give the same change, as must showing and restoring. The app's
// background and foreground events join them, though they are event types of their own and not
// window events.
INSTANTIATE_TEST_SUITE_P(
    Events, WindowEventTest,
    ::testing::Values(EventCase{"Hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, W::Hidden},
                      EventCase{"Minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, W::Hidden},
                      EventCase{"Shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, W::Shown},
                      EventCase{"Restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, W::Shown},
                      EventCase{"FocusLost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, W::FocusLost},
                      EventCase{"FocusGained", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, W::FocusGained},
                      EventCase{"Resized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED, std::nullopt},
                      EventCase{"Background", SDL_APP_DIDENTERBACKGROUND, 0, W::Hidden},
                      EventCase{"Foreground", SDL_APP_DIDENTERFOREGROUND, 0, W::Shown},
                      EventCase{"MouseMotion", SDL_MOUSEMOTION, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

}  // namespace
