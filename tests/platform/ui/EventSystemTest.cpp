// Routing of the primary pointer to buttons: which button a press lands on,
// when a click happens, and what the event system reports as selected.

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiTestSupport.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;
using ui_test::MakeCanvas;
using ui_test::MakeElement;

namespace {

// A 540x960 view (scale 0.5) with two overlapping buttons: Back at the centre, 400x200 canvas units
// (pixels 170..370 x 430..530), and Front, drawn later, over its right half (pixels 270..470).
class EventSystemTest : public WorldTest {
public:
    using WorldTest::world;  // the arrangements of the case table reach the world through the fixture

    // Each test starts with the scene in place. Build is separate from the constructor because
    // tests that call RestartWorld have to set the scene up again in the new world.
    EventSystemTest() { Build(); }

    // The scene above, in the current world.
    void Build() {
        ui_test::SetView(world(), {540, 960});
        // The fixture outlives a RestartWorld, so counts from the previous scene must be cleared
        // here; the pointers below are replaced for the same reason.
        backClicks = frontClicks = 0;
        events = &world().CreateObject("EventSystem").AddComponent<EventSystem>();
        canvas = &MakeCanvas(world());
        back = MakeButton("Back", {0, 0}, &backClicks);
        // Made after Back, so it is drawn over it. 200 canvas units at scale 0.5 shift it 100
        // pixels to the right, leaving 270 to 370 shared by both.
        front = MakeButton("Front", {200, 0}, &frontClicks);
    }

    // The image is what the pointer hits, and the button is what reacts. The listener keeps the
    // bare counter pointer, so the counter must live as long as the button.
    Button* MakeButton(const char* name, Vector2 position, int* counter) {
        RectTransform& rt = MakeElement(world(), *canvas, name, {.5f, .5f}, {.5f, .5f}, position, {400, 200});
        rt.sceneObject().AddComponent<Image>();
        auto& button = rt.sceneObject().AddComponent<Button>();
        button.AddListener([counter] { ++*counter; });
        return &button;
    }

    void Tap(Vector2 downAt, Vector2 upAt) { ui_test::Tap(world(), downAt, upAt); }

    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    Button* back = nullptr;
    Button* front = nullptr;
    int backClicks = 0;
    int frontClicks = 0;
};

// In pixels, with y 480 in the middle of both buttons: Back alone covers x 170 to 270, both cover
// 270 to 370, Front alone 370 to 470. The last point lies outside both.
const Vector2 kBackOnly{200, 480};
const Vector2 kOverlap{320, 480};
const Vector2 kFrontOnly{420, 480};
const Vector2 kNothing{50, 50};

TEST_F(EventSystemTest, ReleaseOverThePressedButtonClicksIt) {
    Tap(kBackOnly, kBackOnly);
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(frontClicks, 0);
    // The selection is set by the press and stays after the release.
    EXPECT_EQ(events->currentSelectedObject.get(), &back->sceneObject());
}

TEST_F(EventSystemTest, TheTopMostButtonTakesThePress) {
    Tap(kOverlap, kOverlap);
    EXPECT_EQ(backClicks, 0);
    EXPECT_EQ(frontClicks, 1);
}

// Three ways to miss: released on another button, pressed on nothing, released on nothing.
TEST_F(EventSystemTest, NoClickUnlessPressAndReleaseLandOnTheSameButton) {
    Tap(kBackOnly, kFrontOnly);
    Tap(kNothing, kBackOnly);
    Tap(kFrontOnly, kNothing);
    EXPECT_EQ(backClicks, 0);
    EXPECT_EQ(frontClicks, 0);
}

TEST_F(EventSystemTest, ClickHappensOnReleaseNotOnPress) {
    world().GetSystem<InputSystem>().InjectDown(kBackOnly);
    // Injected input takes effect in the next stepped frame, so each injection is followed by a
    // step before anything is checked.
    StepFrames(1);
    EXPECT_EQ(backClicks, 0);
    EXPECT_TRUE(back->pressed());
    StepFrames(3);  // held
    world().GetSystem<InputSystem>().InjectUp(kBackOnly);
    StepFrames(1);
    EXPECT_EQ(backClicks, 1);
    EXPECT_FALSE(back->pressed());
}

// Reads the selection in its frame step, as a game behaviour asking "is the pointer over the interface?".
class SelectionProbe : public Behaviour {
public:
    bool sawSelection = false;
    bool sawClick = false;
    // Must be set before a frame in which the pointer goes up, because OnFrame reads through it
    // without a check.
    int* clicks = nullptr;

protected:
    void OnFrame() override {
        // Looks just in the very frame of the press or the release; a selection or click that
        // arrived one frame late would leave the flag false.
        if (Input::GetPointerDown()) {
            sawSelection = EventSystem::current()->HasSelection();
        }
        if (Input::GetPointerUp()) {
            sawClick = *clicks > 0;
        }
    }
};

TEST_F(EventSystemTest, EveryBehaviourSeesThisFramesSelectionAndClick) {
    // Made before the (first) event system of a new world, so its frame step would run first.
    RestartWorld();
    // For both flags to be true, the press and release must be routed before the behaviours take
    // their frame step, whatever the order in which the objects were made.
    auto& probe = world().CreateObject("Probe").AddComponent<SelectionProbe>();
    Build();
    probe.clicks = &backClicks;
    Tap(kBackOnly, kBackOnly);
    EXPECT_TRUE(probe.sawSelection);
    EXPECT_TRUE(probe.sawClick);
}

TEST_F(EventSystemTest, PressOnNothingClearsTheSelection) {
    Tap(kBackOnly, kBackOnly);
    ASSERT_TRUE(events->HasSelection());
    Tap(kNothing, kNothing);
    EXPECT_FALSE(events->HasSelection());
    // Clearing the selection leaves the event system itself in place as the current one.
    EXPECT_EQ(EventSystem::current(), events);
}

// Each row changes a fresh scene and then taps where the two buttons overlap. Untouched, the scene
// gives 0 and 1; a row with 1 and 0 lets the press through to Back, and one with 0 and 0 blocks it
// for both.
TEST_F(EventSystemTest, WhatLiesOnTopDecidesWhereThePressGoes) {
    struct Case {
        const char* what;
        std::function<void(EventSystemTest&)> arrange;
        int backClicks;
        int frontClicks;
    };
    const Case cases[] = {
        {"an inactive button lets the press through",
         [](EventSystemTest& t) { t.front->sceneObject().SetActive(false); }, 1, 0},
        {"an inactive panel hides the buttons in it",
         [](EventSystemTest& t) {
             SceneObject& panel = t.world().CreateObject("Panel", &t.canvas->transform());
             panel.AddComponent<RectTransform>().Stretch();
             t.front->transform().SetParent(&panel.transform(), false);
             // Front itself is still active here; it is the inactive parent that takes it out of
             // play.
             panel.SetActive(false);
         },
         1, 0},
        {"a disabled button component clicks nothing, and its image still blocks",
         [](EventSystemTest& t) { t.front->SetEnabled(false); }, 0, 0},
        {"a button that is not interactable blocks without clicking",
         [](EventSystemTest& t) { t.front->interactable = false; }, 0, 0},
        {"an image above both blocks them",
         [](EventSystemTest& t) {
             // 2000 canvas units are 1000 pixels at scale 0.5, more than the 540x960 view, so the
             // cover lies over the tapped point.
             MakeElement(t.world(), *t.canvas, "Cover", {.5f, .5f}, {.5f, .5f}, {0, 0}, {2000, 2000})
                 .sceneObject()
                 .AddComponent<Image>();
         },
         0, 0},
        {"an image that is no raycast target does not block",
         [](EventSystemTest& t) {
             MakeElement(t.world(), *t.canvas, "Cover", {.5f, .5f}, {.5f, .5f}, {0, 0}, {2000, 2000})
                 .sceneObject()
                 .AddComponent<Image>()
                 .raycastTarget = false;
         },
         0, 1},
        {"a label above does not block",
         [](EventSystemTest& t) {
             MakeElement(t.world(), *t.canvas, "Text", {.5f, .5f}, {.5f, .5f}, {0, 0}, {2000, 2000})
                 .sceneObject()
                 .AddComponent<TextLabel>();
         },
         0, 1},
        {"a hit on a child graphic presses the button it belongs to",
         [](EventSystemTest& t) {
             // With Front's own image out of the way, the hit can land just on the icon, and the
             // press has to find the button among the icon's parents.
             t.front->GetComponent<Image>()->raycastTarget = false;
             auto& icon =
                 MakeElement(t.world(), *t.front, "Icon", {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 200});
             icon.sceneObject().AddComponent<Image>();
         },
         0, 1},
        {"a later canvas with a lower sort order draws, and so hits, below",
         [](EventSystemTest& t) {
             Canvas& under = MakeCanvas(t.world());
             under.sortOrder = -1;
             // Front moves to the canvas sorted below, which makes Back the upper button although
             // it was made first.
             t.front->transform().SetParent(&under.transform(), false);
         },
         1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous row's arrangement; without a new world, covers and disabled buttons
        // would pile up.
        RestartWorld();
        Build();
        c.arrange(*this);
        Tap(kOverlap, kOverlap);
        EXPECT_EQ(backClicks, c.backClicks);
        EXPECT_EQ(frontClicks, c.frontClicks);
    }
}

TEST_F(EventSystemTest, DeactivatingAPressedButtonCancelsTheClick) {
    world().GetSystem<InputSystem>().InjectDown(kBackOnly);
    StepFrames(1);
    // Off and on again between two frames: the button is active at the release, but the press must
    // already be forgotten.
    back->sceneObject().SetActive(false);
    back->sceneObject().SetActive(true);
    world().GetSystem<InputSystem>().InjectUp(kBackOnly);
    StepFrames(1);
    EXPECT_EQ(backClicks, 0);
}

TEST_F(EventSystemTest, APointerTheSystemTookAwayClicksNothing) {
    auto& input = world().GetSystem<InputSystem>();
    input.InjectDown(kBackOnly);
    StepFrames(1);
    EXPECT_TRUE(back->pressed());
    // Ends the press without a release over the button, so there is no click. The tap below shows
    // that no stale press is left to spoil the next one.
    input.ReleasePointer();  // the window lost focus with the finger on the button
    StepFrames(1);
    EXPECT_FALSE(back->pressed());
    EXPECT_EQ(backClicks, 0);
    Tap(kBackOnly, kBackOnly);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(EventSystemTest, PressedButtonIsTintedUntilReleasedWithoutTouchingItsColour) {
    auto* image = back->sceneObject().GetComponent<Image>();
    image->color = {1, 0.5f, 1, 1};
    // Builds a new draw list on each call, so a change of colour shows without stepping a frame.
    auto drawnGreen = [&] {
        // Back is drawn first.
        return world().GetSystem<UiSystem>().BuildDrawList().at(0).color.g;
    };
    world().GetSystem<InputSystem>().InjectDown(kBackOnly);
    StepFrames(1);
    // The pressed tint multiplies the image's colour by 0.8 as it is drawn: 0.5 becomes 0.4, and
    // below 1.0 becomes 0.8.
    EXPECT_FLOAT_EQ(drawnGreen(), 0.4f);
    image->color.g = 1.0f;  // a colour tween while held
    EXPECT_FLOAT_EQ(drawnGreen(), 0.8f);
    // Releasing away from the button has to end the tint too.
    world().GetSystem<InputSystem>().InjectUp(kNothing);
    StepFrames(1);
    EXPECT_FLOAT_EQ(drawnGreen(), 1.0f);
    // The image's own colour still holds what the test wrote, so a tween running on it would not
    // be disturbed by the tint.
    EXPECT_FLOAT_EQ(image->color.g, 1.0f);
}

}  // namespace
