// The autopilot's decisions: which buttons it presses and how, how it drags to
// aim, that `idle` never drags, that a seed fixes everything it does, and, on a
// small scene, that pointer input alone is how it reaches the game.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "SceneView.h"
#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace {

using app::Autopilot;
using app::AutoplayMode;
using app::SceneView;
using app::SeenButton;
using app::SeenEnemy;
using app::SeenPlayer;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Drives the autopilot one frame at a time and checks the pointer events that Decide returns. Some
// tests repeat a fixed view, so nothing the autopilot does changes what it sees. Others close the
// loop through DragModel, which turns the player's heading by the drags before the next decision.
// The last group uses a real world: a frame is stepped, the scene is read into a view, and the
// events are injected into the input system for the next frame. Timing is counted in frames
// throughout, and a pilot keeps its state between calls, so most tests begin with a new one.
const Rect kPlayRect{170, 130, 200, 100};

// Sets neither a player nor enemies, so the button is the only thing in the view that the
// autopilot can act on.
SceneView ViewWithButton(const std::string& caption, const std::string& name = "Button") {
    SceneView view;
    view.buttons.push_back({caption, name, kPlayRect});
    return view;
}

// Everything the autopilot does over `frames` frames of an unchanging view, frame by frame.
std::vector<std::vector<PointerEvent>> Frames(Autopilot& pilot, const SceneView& view, int frames) {
    std::vector<std::vector<PointerEvent>> out;
    for (int i = 0; i < frames; ++i) {
        // Frames without events are kept as empty lists, so an index in the result is the frame
        // number that the timing tests compare.
        out.push_back(pilot.Decide(view));
    }
    return out;
}

int Count(const std::vector<std::vector<PointerEvent>>& frames, PointerEventType type) {
    int n = 0;
    for (const auto& events : frames) {
        for (const PointerEvent& e : events) {
            n += e.type == type ? 1 : 0;
        }
    }
    return n;
}

struct ButtonCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string label;
    std::string caption;
    std::string name;
    bool pressed;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.label;
}

class WhichButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(WhichButtons, PressesPlayNextAndRetryByCaptionOrName) {
    const ButtonCase& c = GetParam();
    Autopilot pilot(AutoplayMode::Idle, 1);
    // Long enough for one whole press but short enough that the button, which never goes away
    // here, is not pressed a second time.
    auto frames = Frames(pilot, ViewWithButton(c.caption, c.name), 60);
    EXPECT_EQ(Count(frames, PointerEventType::Down), c.pressed ? 1 : 0);
    EXPECT_EQ(Count(frames, PointerEventType::Up), c.pressed ? 1 : 0);
}

TEST(Autopilot, AButtonThatStaysAfterItsPressIsPressedAgain) {
    Autopilot pilot(AutoplayMode::Idle, 1);
    auto frames = Frames(pilot, ViewWithButton("RETRY"), 300);
    EXPECT_GE(Count(frames, PointerEventType::Down), 2);
    // Equal counts mean that no press is left held when the frames run out.
    EXPECT_EQ(Count(frames, PointerEventType::Down), Count(frames, PointerEventType::Up));
}

// The caption is matched as a whole and in any case, so REPLAY ALL does not count as PLAY. The
// object's name is consulted when the caption is empty: a button captioned WIN is left alone
// although it is named Play Button.
INSTANTIATE_TEST_SUITE_P(Autopilot, WhichButtons,
                         ::testing::Values(ButtonCase{"PlayCaption", "PLAY", "Button", true},
                                           ButtonCase{"NextCaptionInAnyCase", "Next", "Button", true},
                                           ButtonCase{"RetryByNameWithoutCaption", "", "Retry Button", true},
                                           ButtonCase{"OtherCaption", "SETTINGS", "Button", false},
                                           ButtonCase{"CaptionDecidesOverName", "WIN", "Play Button", false},
                                           ButtonCase{"WordInsideACaptionIsNotEnough", "REPLAY ALL", "Button",
                                                      false}),
                         [](const auto& info) { return info.param.label; });

TEST(Autopilot, PausesThenPressesAtTheCentreHoldsAndReleasesThere) {
    Autopilot pilot(AutoplayMode::Win, 7);
    auto frames = Frames(pilot, ViewWithButton("PLAY"), 80);
    // With -1 for "not seen", a missing press fails the lower bound on downAt, and a missing
    // release makes the difference negative and fails the hold check.
    int downAt = -1;
    int upAt = -1;
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        for (const PointerEvent& e : frames[i]) {
            EXPECT_EQ(e.position, kPlayRect.center());
            (e.type == PointerEventType::Down ? downAt : upAt) = i;
        }
    }
    EXPECT_GE(downAt, 15) << "a moment's look before the press";
    EXPECT_LE(downAt, 45);
    EXPECT_GE(upAt - downAt, 3) << "the press is held for a few frames";
    EXPECT_LE(upAt - downAt, 6);
    EXPECT_EQ(pilot.pressedButtons(), std::vector<std::string>{"PLAY"});
}

TEST(Autopilot, ASeedFixesEveryEventAndAnotherSeedChangesThePauses) {
    auto eventsFor = [](uint32_t seed) {
        // A new pilot for each call, so two runs with one seed start from the same state. Within a
        // run the same pilot meets all three buttons, so its later pauses also depend on what it
        // has already drawn.
        Autopilot pilot(AutoplayMode::Win, seed);
        std::vector<std::pair<int, PointerEventType>> out;
        // A PLAY button, then a NEXT button, then a RETRY button, each 100 frames.
        for (const char* caption : {"PLAY", "NEXT", "RETRY"}) {
            auto frames = Frames(pilot, ViewWithButton(caption), 100);
            for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
                for (const PointerEvent& e : frames[i]) {
                    // Frame numbers restart at 0 for each caption. Positions are left out, so two
                    // seeds can only differ here in the timing or the kind of their events.
                    out.emplace_back(i, e.type);
                }
            }
        }
        return out;
    };
    EXPECT_EQ(eventsFor(3), eventsFor(3));
    EXPECT_NE(eventsFor(3), eventsFor(4));
}

// A character whose heading answers drags the way the game's aiming does: a drag of dx view widths turns
// it by 360 * dx degrees, the press itself turns nothing.
struct DragModel {
    // Both the input to Decide and the state that Apply changes; this is what lets the autopilot
    // see the effect of its own drag.
    SceneView view;
    bool held = false;
    float lastX = 0.0f;
    int moves = 0;
    std::vector<float> steps;  // finger travel of each move, pixels
    // Stays set once any event falls outside the view's width. Height is not checked.
    bool leftTheView = false;

    void Apply(const std::vector<PointerEvent>& events) {
        for (const PointerEvent& e : events) {
            leftTheView |= e.position.x < 0 || e.position.x > view.viewSize.x;
            if (e.type == PointerEventType::Down) {
                held = true;
            } else if (e.type == PointerEventType::Up) {
                held = false;
            } else if (held) {
                const float dx = e.position.x - lastX;
                steps.push_back(dx);
                // Adding 360 before the remainder keeps the heading from going negative on a left
                // drag. In a view 540 wide, a move of -27 pixels is -18 degrees, which takes a
                // heading of 10 to 352.
                view.player->heading =
                    std::fmod(view.player->heading + dx / view.viewSize.x * 360.0f + 360.0f, 360.0f);
                ++moves;
            }
            // Recorded for every event, the press included, so the first move is measured from
            // where the finger came down and not from where it was last lifted.
            lastX = e.position.x;
        }
    }
    // Zero is along +z and positive turns towards +x, so an enemy at (5, 0, 5) is at 45. The
    // result runs from -180 to 180 while the model's heading runs from 0 to 360, so compare the
    // two through AngleBetween.
    float HeadingTo(const SeenEnemy& enemy) const {
        const Vector3 d = enemy.position - view.player->position;
        return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
    }
};

// The smaller angle between two headings, whatever range each is given in: 350 and 10 differ by
// 340, which becomes 20, and -170 against 190 gives 0.
float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

DragModel StandingBefore(std::vector<SeenEnemy> enemies, float heading = 0.0f) {
    DragModel model;
    model.view.player = SeenPlayer{{0, 0, 0}, heading};
    model.view.enemies = std::move(enemies);
    return model;
}

TEST(Autopilot, WinTurnsTheAimToTheNearestEnemyWithAnEasedDrag) {
    // The far enemy straight ahead, the near one 40 degrees to the right.
    const SeenEnemy nearRight{2, "Near", {6.4f, 0, 7.7f}};
    DragModel model = StandingBefore({{1, "Far", {0, 0, 20}}, nearRight});
    Autopilot pilot(AutoplayMode::Win, 1);
    for (int i = 0; i < 90; ++i) {
        // Each decision is made on the heading left by the previous frame's events, so the drag
        // can stop when the aim arrives.
        model.Apply(pilot.Decide(model.view));
    }
    EXPECT_EQ(pilot.aimTarget(), "Near");
    EXPECT_LT(AngleBetween(model.view.player->heading, model.HeadingTo(nearRight)),
              Autopilot::kMaxAimTolerance);
    // Must come before the indexing below, which reads the third step. The steps are positive
    // because the target is to the right, so the plain comparison shows the drag speeding up.
    ASSERT_GE(model.steps.size(), 3u);
    EXPECT_LT(model.steps[0], model.steps[2]) << "the drag eases in";
    EXPECT_TRUE(pilot.fingerDown()) << "the finger holds the aim";
    EXPECT_FALSE(model.leftTheView);
}

TEST(Autopilot, AWideTurnGripsAgainBeforeTheFingerLeavesTheView) {
    // 170 degrees to the left: almost half the view width of drag, from a grip in the middle.
    const SeenEnemy behind{1, "Behind", {-1.7f, 0, -9.8f}};
    // 170 / 360 is about 0.47 of the view's width, so a single drag from the middle would end
    // about 0.03 from the left edge. That is inside the 0.05 margin checked below, so one grip
    // cannot complete the turn.
    DragModel model = StandingBefore({behind});
    Autopilot pilot(AutoplayMode::Win, 2);
    int presses = 0;
    for (int i = 0; i < 200; ++i) {
        auto events = pilot.Decide(model.view);
        for (const PointerEvent& e : events) {
            presses += e.type == PointerEventType::Down ? 1 : 0;
            if (e.type != PointerEventType::Up) {
                EXPECT_GT(e.position.x, 0.05f * model.view.viewSize.x);
            }
        }
        model.Apply(events);
    }
    EXPECT_GE(presses, 2);
    EXPECT_LT(AngleBetween(model.view.player->heading, model.HeadingTo(behind)), Autopilot::kMaxAimTolerance);
}

TEST(Autopilot, IdleNeverDragsAndNeverTouchesWithoutAButton) {
    DragModel model = StandingBefore({{1, "Enemy", {5, 0, 5}}});
    Autopilot pilot(AutoplayMode::Idle, 1);
    // The enemy stands 45 degrees off the player's heading, which is the situation where Win mode
    // would start to drag.
    auto frames = Frames(pilot, model.view, 200);
    EXPECT_EQ(Count(frames, PointerEventType::Down), 0);
    EXPECT_EQ(Count(frames, PointerEventType::Move), 0);
}

TEST(Autopilot, NoDragWhileTheCharacterWalksAndTheFingerLiftsWhenItSetsOff) {
    DragModel model = StandingBefore({{1, "Enemy", {5, 0, 5}}});
    Autopilot pilot(AutoplayMode::Win, 1);
    for (int i = 0; i < 20; ++i) {
        model.Apply(pilot.Decide(model.view));
    }
    ASSERT_TRUE(pilot.fingerDown());
    // It walks on: a few centimetres every frame.
    std::vector<PointerEvent> all;
    // The 20 frames above bring the finger down first. From here the position changes before every
    // decision, and the single event allowed over all 60 frames is the release: no further move
    // and no new press.
    for (int i = 0; i < 60; ++i) {
        model.view.player->position.z += 0.05f;
        auto events = pilot.Decide(model.view);
        all.insert(all.end(), events.begin(), events.end());
    }
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, PointerEventType::Up);
    EXPECT_FALSE(pilot.fingerDown());
}

TEST(Autopilot, AButtonInViewEndsADragBeforeThePress) {
    DragModel model = StandingBefore({{1, "Enemy", {5, 0, 5}}});
    Autopilot pilot(AutoplayMode::Win, 1);
    for (int i = 0; i < 20; ++i) {
        model.Apply(pilot.Decide(model.view));
    }
    ASSERT_TRUE(pilot.fingerDown());
    model.view.buttons.push_back({"NEXT", "Next Button", kPlayRect});
    // The release must come alone in the very first frame that shows the button, so that the press
    // which follows starts with the finger up.
    auto first = pilot.Decide(model.view);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, PointerEventType::Up);
    auto rest = Frames(pilot, model.view, 80);
    EXPECT_EQ(Count(rest, PointerEventType::Move), 0);
    EXPECT_EQ(Count(rest, PointerEventType::Down), 1);
}

TEST(Autopilot, ADragTheGameDoesNotAnswerIsLetGo) {
    // The heading never changes (the aim is at its limit): the finger lets go and rests.
    DragModel model = StandingBefore({{1, "Enemy", {5, 0, 5}}});
    Autopilot pilot(AutoplayMode::Win, 1);
    bool lifted = false;
    // The events are never applied to the model, so the heading stays at 0 however far the finger
    // travels. The loop ends with the frame in which the finger lifts, and the resting frames are
    // counted from the next one.
    for (int i = 0; i < 60 && !lifted; ++i) {
        for (const PointerEvent& e : pilot.Decide(model.view)) {
            lifted |= e.type == PointerEventType::Up;
        }
    }
    EXPECT_TRUE(lifted);
    auto resting = Frames(pilot, model.view, 20);
    EXPECT_EQ(Count(resting, PointerEventType::Down), 0);
}

struct ThreatCase {
    std::string label;
    std::vector<SeenEnemy> enemies;
    // The id of the enemy aimed at so far. The cases use 0 for no target, as none of their enemies
    // has that id.
    uint64_t current;
    std::string expected;
};

void PrintTo(const ThreatCase& c, std::ostream* os) {
    *os << c.label;
}

class Threat : public ::testing::TestWithParam<ThreatCase> {};

TEST_P(Threat, TheNearestOnTheGroundWithSomeLoyaltyToTheCurrentTarget) {
    const ThreatCase& c = GetParam();
    const SeenEnemy* pick = Autopilot::MostThreatening(c.enemies, SeenPlayer{{0, 0, 0}, 0}, c.current);
    // No pick at all is compared as an empty name.
    EXPECT_EQ(pick ? pick->name : "", c.expected);
}

// Distance is measured on the ground: the enemy at (0, 8, 3) counts as 3 away and beats one at 4,
// though it is about 8.5 away in space. The current target is kept at 5.5 against 5 but dropped at
// 8 against 5. The exact switching point between those is not fixed by these cases.
INSTANTIATE_TEST_SUITE_P(
    Autopilot, Threat,
    ::testing::Values(
        ThreatCase{"None", {}, 0, ""},
        ThreatCase{"Nearest", {{1, "A", {0, 0, 9}}, {2, "B", {3, 0, 4}}}, 0, "B"},
        ThreatCase{"HeightDoesNotCount", {{1, "A", {0, 8, 3}}, {2, "B", {0, 0, 4}}}, 0, "A"},
        ThreatCase{"KeepsTheCurrentWhenAboutAsNear", {{1, "A", {0, 0, 5.5f}}, {2, "B", {0, 0, 5}}}, 1, "A"},
        ThreatCase{"LeavesTheCurrentForAMuchNearerOne", {{1, "A", {0, 0, 8}}, {2, "B", {0, 0, 5}}}, 1, "B"},
        ThreatCase{"ACurrentThatIsGoneIsForgotten", {{2, "B", {0, 0, 5}}}, 1, "B"}),
    [](const auto& info) { return info.param.label; });

// ---- on a small scene: pointer input is the only way in ----

// Turns its object the way the game's aiming does while the pointer is held: 360 degrees per view width.
class DragTurner : public engine::Behaviour {
protected:
    void OnFrame() override {
        const float x = engine::Input::pointerPosition().x;
        // The frame of the press is left out because lastX_ still holds the pointer's position
        // from before it, and the jump to the new position would be taken for a drag.
        if (engine::Input::GetPointer() && !engine::Input::GetPointerDown()) {
            // The 540 must match the screen width set in the fixture below. A drag of 67.5 pixels
            // then turns the object by 45 degrees.
            transform().Rotate({0, 1, 0}, (x - lastX_) / 540.0f * 360.0f, engine::Space::World);
        }
        // Updated on every frame, held or not, so that the first dragged frame is measured from
        // the press.
        lastX_ = x;
    }

private:
    float lastX_ = 0.0f;
};

class AutopilotOnAScene : public testing_support::WorldTest {
protected:
    AutopilotOnAScene() {
        world().GetSystem<engine::RenderWorld>().SetScreenSize(540, 960);
        world().CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        engine::SceneObject& canvas = world().CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();

        panel = &world().CreateObject("In Game Panel", &canvas.transform());
        panel->AddComponent<engine::RectTransform>().Stretch();
        // The group sits on the panel above the button, so a test can fade or lock the button
        // through it without touching the button itself.
        group = &panel->AddComponent<engine::InterfaceGroup>();
        engine::SceneObject& play = world().CreateObject("Play Button", &panel->transform());
        auto& rect = play.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.2f});
        rect.sizeDelta = {400, 160};
        play.AddComponent<engine::Image>();
        // Hiding the panel takes the button out of view after its first click. Otherwise the
        // autopilot would press it again and would not go on to aim.
        play.AddComponent<engine::Button>().AddListener([this] {
            ++clicks;
            panel->SetActive(false);
        });
        engine::SceneObject& caption = world().CreateObject("Caption", &play.transform());
        caption.AddComponent<engine::RectTransform>().Stretch();
        caption.AddComponent<engine::TextLabel>().text = "PLAY";

        player = &world().CreateObject("Player");
        player->SetTag("Player");
        player->AddComponent<DragTurner>();
        engine::SceneObject& enemy = world().CreateObject("Gunner");
        enemy.SetTag("Enemy");
        // The player starts at the origin with a heading of 0, so this enemy is at 45 degrees, the
        // heading the drag test expects.
        enemy.transform().SetPosition({5, 0, 5});
    }

    // Frames with the autopilot's finger: look, decide, and hand the events to the input system.
    void Play(Autopilot& pilot, int frames) {
        auto& input = world().GetSystem<engine::InputSystem>();
        for (int i = 0; i < frames; ++i) {
            // The step comes first, so the view shows the scene after the last events took effect.
            // Events injected after it are seen by the next step, which means those of the final
            // frame wait for the next call to Play.
            StepFrames(1);
            for (const PointerEvent& e : pilot.Decide(app::LookAt(world(), {}))) {
                input.Inject(e);
            }
        }
    }

    engine::SceneObject* panel = nullptr;
    engine::InterfaceGroup* group = nullptr;
    engine::SceneObject* player = nullptr;
    int clicks = 0;
};

TEST_F(AutopilotOnAScene, PressesTheDrawnPlayButtonThenDragsTheCharacterRound) {
    Autopilot pilot(AutoplayMode::Win, 1);
    // Enough for the longest pause and hold that the press timing test allows, 45 and 6 frames,
    // with a few over for the click to arrive.
    Play(pilot, 60);
    EXPECT_EQ(clicks, 1);
    Play(pilot, 120);
    EXPECT_NEAR(player->transform().eulerAngles().y, 45.0f, Autopilot::kMaxAimTolerance);
    EXPECT_EQ(pilot.aimTarget(), "Gunner");
}

TEST_F(AutopilotOnAScene, AButtonFadingInOrLockedIsNotPressedYet) {
    Autopilot pilot(AutoplayMode::Idle, 1);
    group->alpha = 0.5f;
    // Each phase lasts longer than a press needs, so a count of 0 after the first two means the
    // button was refused and not merely still waiting. The same pilot runs through all three, so
    // the refusals must not keep it from pressing later.
    Play(pilot, 80);
    group->alpha = 1.0f;
    group->interactable = false;
    Play(pilot, 80);
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Play(pilot, 80);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AutopilotOnAScene, IdleLeavesTheCharacterAlone) {
    Autopilot pilot(AutoplayMode::Idle, 1);
    Play(pilot, 200);
    EXPECT_EQ(clicks, 1);
    // Compared with 0 almost exactly, without the aim tolerance: in the frames left after the
    // click, even a slight drag would fail this.
    EXPECT_FLOAT_EQ(player->transform().eulerAngles().y, 0.0f);
}

}  // namespace
