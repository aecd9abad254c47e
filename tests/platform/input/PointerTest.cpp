// The primary pointer across frames: pressed only in the frame it went down,
// held until released, released only in the frame it came up, whatever the
// source (injection, window events).

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Sends injected and SDL events to the input system and checks what game code reads through the
// static Input calls. Events wait until a frame is stepped, so the tests send some, call Frame()
// and compare its short string, often with the position as well. The last groups hold a finger or
// the mouse button and then send events after which no release may follow, or lose a finger's
// release, and check that the pointer is let go and can be taken again.
class PointerTest : public WorldTest {
protected:
    InputSystem& input() { return world().GetSystem<InputSystem>(); }

    // One frame, then the pointer state a behaviour would see in it: "D" pressed, "H" held, "U" released.
    std::string Frame() {
        // Steps before reading, because waiting events are taken in during the step; reading first
        // would describe the frame before.
        StepFrames(1);
        std::string s;
        // The letters join in a fixed order. A press frame gives "DH", as the pointer already
        // counts as held, and a release frame gives "U" alone, as it no longer does.
        s += Input::GetPointerDown() ? "D" : "";
        s += Input::GetPointer() ? "H" : "";
        s += Input::GetPointerUp() ? "U" : "";
        return s.empty() ? "-" : s;
    }
};

TEST_F(PointerTest, PressedOnlyInTheFrameItWentDown) {
    std::vector<std::string> seen;
    seen.push_back(Frame());
    input().InjectDown({10, 20});
    seen.push_back(Frame());
    seen.push_back(Frame());
    seen.push_back(Frame());
    input().InjectUp({10, 20});
    seen.push_back(Frame());
    seen.push_back(Frame());
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "DH", "H", "H", "U", "-"}));
}

TEST_F(PointerTest, PressAndReleaseTogetherAreSeenInTwoFrames) {
    input().InjectDown({5, 5});
    input().InjectMove({6, 6});
    input().InjectUp({7, 7});
    // A frame shows at most one change between up and down. The press and the move to (6, 6) land
    // in the first frame, the release waits for the second, and this press waits for the third, so
    // four events sent together read as DH, U, DH and then H.
    input().InjectDown({8, 8});
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(6, 6)) << "moves before the deferred release apply at once";
    EXPECT_EQ(Frame(), "U");
    EXPECT_EQ(Input::pointerPosition(), Vector2(7, 7));
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Frame(), "H");
}

TEST_F(PointerTest, RepeatedDownsAndStrayUpsOnlyMoveThePointer) {
    // With nothing held, a release gives no "U" but still moves the pointer to (1, 1).
    input().InjectUp({1, 1});
    EXPECT_EQ(Frame(), "-");
    EXPECT_EQ(Input::pointerPosition(), Vector2(1, 1));
    input().InjectDown({2, 2});
    input().InjectDown({3, 3});
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(3, 3));
    // A press while already held must not read as a new one: the frame gives "H" without "D".
    input().InjectDown({4, 4});
    EXPECT_EQ(Frame(), "H");
}

TEST_F(PointerTest, PositionFollowsMovesWhileHeldAndKeepsTheLastOne) {
    input().InjectDown({100, 200});
    Frame();
    input().InjectMove({110, 200});
    input().InjectMove({130, 190});
    Frame();
    EXPECT_EQ(Input::pointerPosition(), Vector2(130, 190));
    input().InjectUp({140, 180});
    Frame();
    // A second frame with no events shows that the position survives the end of the press.
    Frame();
    EXPECT_EQ(Input::pointerPosition(), Vector2(140, 180));
}

TEST_F(PointerTest, StateHoldsStillForTheWholeFrame) {
    // An event injected mid-frame (by a behaviour) is not seen until the next frame's sample.
    input().InjectDown({1, 1});
    EXPECT_EQ(Frame(), "DH");
    input().InjectUp({1, 1});
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Frame(), "U");
}

// ---- window events

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    // SDL marks mouse events that it makes from touches with SDL_TOUCH_MOUSEID here; the default 0
    // stands for an ordinary mouse.
    e.button.which = which;
    return e;
}

// SDL gives touch positions as fractions of the window, 0 to 1 with y down, so tests that check
// positions set the view size first.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(PointerTest, MouseWindowCoordinatesBecomeViewPixelsFromTheBottomLeft) {
    // A 270x480 point window drawn at 540x960 pixels (a high-DPI screen).
    input().SetViewSize({270, 480}, {540, 960});
    // Each point covers 2x2 pixels, so the centre of point (0, 0) is 1 pixel in and 1 down, and
    // flipping y gives 960 - 1 = 959.
    EXPECT_TRUE(input().HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)));
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(1, 959)) << "the top-left point's centre";
    // The centre of the point is (134.5, 479.5), or (269, 959) in pixels from the top, which flips
    // to y = 960 - 959 = 1.
    input().HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 134, 479));
    EXPECT_EQ(Frame(), "U");
    EXPECT_EQ(Input::pointerPosition(), Vector2(269, 1));
}

TEST_F(PointerTest, OnlyTheLeftButtonAndRealMouseEventsCount) {
    EXPECT_FALSE(input().HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)));
    // SDL can report a touch a second time as a mouse event. Taking both would give one touch two
    // sources, so the copy is refused.
    EXPECT_FALSE(
        input().HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_EQ(Frame(), "-");
}

TEST_F(PointerTest, TheFirstFingerIsThePointerAndOtherFingersAreIgnored) {
    input().SetViewSize({540, 960}, {540, 960});
    // x is 0.5 * 540 = 270; y is 0.25 * 960 = 240 from the top, so 720 from the bottom.
    input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(270, 720));

    // False means the event was not used. The later check at (270, 720) shows that finger 8 did
    // not move the pointer either.
    EXPECT_FALSE(input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));
    EXPECT_FALSE(input().HandleSdlEvent(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f)));
    EXPECT_FALSE(input().HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 5, 5)))
        << "the mouse waits while a finger is the pointer";
    EXPECT_FALSE(input().HandleSdlEvent(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f)));
    EXPECT_EQ(Frame(), "H");
    EXPECT_EQ(Input::pointerPosition(), Vector2(270, 720));

    input().HandleSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.25f));
    // The motion and the release fall in one frame and the release's place wins: x = 0.75 * 540 =
    // 405 and y = 960 - 480 = 480.
    input().HandleSdlEvent(Finger(SDL_FINGERUP, 7, 0.75f, 0.5f));
    EXPECT_EQ(Frame(), "U");
    EXPECT_EQ(Input::pointerPosition(), Vector2(405, 480));

    // With the first finger gone, the next finger down becomes the pointer.
    EXPECT_TRUE(input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.0f, 1.0f)));
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(0, 0));
}

// ---- letting go when no release can come

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// An event that must end a held press. The name is used both in the test's name and when gtest
// prints the parameter.
struct ReleaseCase {
    const char* name;
    SDL_Event event;
};

// gtest finds this operator through the argument's type and prints the name; without it a failure
// would show the raw bytes of the event.
std::ostream& operator<<(std::ostream& os, const ReleaseCase& c) {
    return os << c.name;
}

// Takes the world and Frame() from PointerTest and adds GetParam(), so each TEST_P runs once per
// release event.
class PointerReleaseTest : public PointerTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(PointerReleaseTest, AHeldFingerIsLetGoAndTheNextFingerIsThePointer) {
    input().SetViewSize({540, 960}, {540, 960});
    input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    EXPECT_EQ(Frame(), "DH");
    EXPECT_TRUE(input().HandleSdlEvent(GetParam().event));
    EXPECT_EQ(Frame(), "U");
    EXPECT_TRUE(Input::GetPointerCancelled()) << "the user did not lift it";
    EXPECT_EQ(Input::pointerPosition(), Vector2(270, 480)) << "released where it was";
    // Finger 7 stopped being the pointer when the event let it go, so its real release must not
    // cause a second "U".
    EXPECT_FALSE(input().HandleSdlEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f))) << "the late release is stale";
    EXPECT_TRUE(input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.25f, 0.75f)));
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(135, 240));
    input().HandleSdlEvent(Finger(SDL_FINGERUP, 8, 0.25f, 0.75f));
    EXPECT_EQ(Frame(), "U");
    // The cancelled mark belongs to one release and must not stick to the next: the first ended by
    // an event, this one by a lift.
    EXPECT_FALSE(Input::GetPointerCancelled()) << "a real lift";
}

TEST_P(PointerReleaseTest, AHeldMouseIsLetGoAndAFingerCanTakeThePointer) {
    input().SetViewSize({540, 960}, {540, 960});
    input().HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    EXPECT_EQ(Frame(), "DH");
    input().HandleSdlEvent(GetParam().event);
    EXPECT_EQ(Frame(), "U");
    // A finger being accepted shows that the mouse's hold is really over, although no button
    // release was sent.
    EXPECT_TRUE(input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)));
    EXPECT_EQ(Frame(), "DH");
}

// gtest builds test names from these strings, so they must be unique and made of letters, digits
// or underscores. Six events with two tests give twelve runs.
INSTANTIATE_TEST_SUITE_P(
    WindowAndAppEvents, PointerReleaseTest,
    ::testing::Values(ReleaseCase{"FocusLost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
                      ReleaseCase{"Hidden", WindowEvent(SDL_WINDOWEVENT_HIDDEN)},
                      ReleaseCase{"Minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
                      ReleaseCase{"WillEnterBackground", AppEvent(SDL_APP_WILLENTERBACKGROUND)},
                      ReleaseCase{"DidEnterBackground", AppEvent(SDL_APP_DIDENTERBACKGROUND)},
                      ReleaseCase{"Terminating", AppEvent(SDL_APP_TERMINATING)}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

TEST_F(PointerTest, OtherWindowEventsAndAReleaseWithNothingHeldChangeNothing) {
    input().SetViewSize({540, 960}, {540, 960});
    input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    EXPECT_EQ(Frame(), "DH");
    for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_EXPOSED}) {
        EXPECT_FALSE(input().HandleSdlEvent(WindowEvent(what)));
    }
    EXPECT_FALSE(input().HandleSdlEvent(AppEvent(SDL_APP_DIDENTERFOREGROUND)));
    EXPECT_EQ(Frame(), "H");

    input().HandleSdlEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_EQ(Frame(), "U");
    // With nothing held this must be a no-op: no second "U", and the position stays where the
    // finger was lifted.
    input().ReleasePointer();
    EXPECT_EQ(Frame(), "-");
    EXPECT_EQ(Input::pointerPosition(), Vector2(270, 480));
}

TEST_F(PointerTest, AFingerWhoseReleaseWasLostDoesNotBlockLaterFingers) {
    input().SetViewSize({540, 960}, {540, 960});
    bool firstStillDown = true;
    // Tells the input system whether a finger is still down. The flag is captured by reference, so
    // clearing it later changes the answer for finger 7; other fingers always count as down.
    input().SetFingerQuery([&](int64_t, int64_t finger) { return finger != 7 || firstStillDown; });
    input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    EXPECT_EQ(Frame(), "DH");
    // A second finger while the first is really down is ignored.
    EXPECT_FALSE(input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));
    EXPECT_EQ(Frame(), "H");

    // The first finger's release is lost: the device no longer has it, so the next finger takes over.
    firstStillDown = false;
    EXPECT_TRUE(input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 9, 0.25f, 0.25f)));
    // The takeover needs two frames: the lost finger's release is shown first, then the press of
    // finger 9 at (0.25 * 540, 960 - 240) = (135, 720).
    EXPECT_EQ(Frame(), "U");
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(135, 720));

    // The pointer's own finger going down again means its release was lost too.
    EXPECT_TRUE(input().HandleSdlEvent(Finger(SDL_FINGERDOWN, 9, 0.75f, 0.25f)));
    // The query still answers true for finger 9, so this release comes from the repeated press
    // itself, not from the query.
    EXPECT_EQ(Frame(), "U");
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::pointerPosition(), Vector2(405, 720));
}

}  // namespace
