#pragma once
// A player made of code: it looks at what is on screen after each frame and
// decides what its finger does before the next one. It acts only through
// pointer events, as a person would: it presses PLAY, NEXT and RETRY where
// those buttons are drawn and, in `win` mode, drags horizontally with a held
// finger to turn the aim towards the living enemy that threatens most (the
// one nearest the player). `idle` presses the buttons and never drags.
//
// Human touches: a short pause before each press, a press held for a few
// frames, a drag that eases in and lifts the finger to grip again before it
// runs off the screen. All of it is deterministic for a seed: the pauses come
// from the autopilot's own generator, never from the game's.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "AutoplayMode.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace app {

/// A button as a player sees it: drawn on top, interactable, with its caption.
struct SeenButton {
    std::string caption;  ///< the text drawn on it, "" when none
    std::string name;     ///< its object's name
    engine::Rect pixels;  ///< the drawn rectangle, view pixels (origin bottom-left)
};

/// The playing character as it is seen.
struct SeenPlayer {
    engine::Vector3 position;  ///< world units
    float heading = 0.0f;      ///< yaw in degrees, 0 facing +z, positive turning towards +x
};

/// A living enemy in view.
struct SeenEnemy {
    uint64_t id = 0;  ///< tells enemies apart from frame to frame (names repeat)
    std::string name;
    engine::Vector3 position;  ///< world units
};

/// A bullet in flight.
struct SeenBullet {
    uint64_t id = 0;  ///< tells bullets apart from frame to frame
};

/// Everything the autopilot goes by, gathered after a frame (see SceneView.h).
struct SceneView {
    engine::Vector2 viewSize{540.0f, 960.0f};  ///< view pixels
    std::vector<SeenButton> buttons;           ///< every pressable button
    std::optional<SeenPlayer> player;
    std::vector<SeenEnemy> enemies;
    std::vector<SeenBullet> bullets;
};

class Autopilot {
public:
    /// Captions (or object names) of the buttons it presses, compared without regard to case.
    static constexpr const char* kButtonWords[] = {"PLAY", "NEXT", "RETRY"};
    /// Degrees the aim turns for a drag across the whole view width.
    static constexpr float kDegreesPerViewWidth = 360.0f;
    /// The aim is good enough when the aim line passes within this many world units of the target's
    /// middle (a body is about twice as wide), and within these bounds in degrees.
    static constexpr float kAimHalfWidth = 0.12f;
    static constexpr float kMinAimTolerance = 0.25f;
    static constexpr float kMaxAimTolerance = 1.5f;
    /// The aim tolerance in degrees for a target `distance` world units away.
    static float AimTolerance(float distance);

    Autopilot(AutoplayMode mode, uint32_t seed);

    /// The pointer events for the next frame's input sample, from what `view` shows after this frame.
    std::vector<engine::PointerEvent> Decide(const SceneView& view);

    AutoplayMode mode() const { return mode_; }
    /// The name of the enemy it is turning to or holding its aim on, "" when none.
    const std::string& aimTarget() const { return targetName_; }
    /// Whether its finger is down, and where it is (view pixels, origin bottom-left).
    bool fingerDown() const { return fingerDown_; }
    engine::Vector2 finger() const { return finger_; }
    /// Buttons pressed so far (press and release), by caption or name.
    const std::vector<std::string>& pressedButtons() const { return pressed_; }

    /// The button among `buttons` that the autopilot presses, or nullptr.
    static const SeenButton* WantedButton(const std::vector<SeenButton>& buttons);
    /// The living enemy that threatens most: the one nearest `player` on the ground plane. The enemy
    /// with id `current` keeps its place unless another is nearer by more than kRetargetMargin, so that two
    /// enemies at about the same distance do not make the aim swing between them. Enemies in `taken`
    /// (a shot fired while the aim was on them is already on its way) come only when no other is left.
    static const SeenEnemy* MostThreatening(const std::vector<SeenEnemy>& enemies, const SeenPlayer& player,
                                            uint64_t current, const std::set<uint64_t>& taken = {});
    /// World units by which another enemy must be nearer before the aim leaves its current target.
    static constexpr float kRetargetMargin = 1.0f;

private:
    /// One step of the button routine; false when no wanted button is in view.
    bool PressButtons(const SceneView& view, std::vector<engine::PointerEvent>& out);
    /// Notes the shots fired since the last frame and forgets the bullets that are gone.
    void NoteShots(const SceneView& view);
    /// One step of aiming at the most threatening enemy.
    void Aim(const SceneView& view, std::vector<engine::PointerEvent>& out);
    void Lift(std::vector<engine::PointerEvent>& out);
    void Press(engine::Vector2 at, std::vector<engine::PointerEvent>& out);
    /// Where a drag starts: low in the middle of the view, away from every button.
    engine::Vector2 GripPoint(const SceneView& view) const;
    int Between(int lo, int hi);

    AutoplayMode mode_;
    std::mt19937 random_;

    bool fingerDown_ = false;
    engine::Vector2 finger_;
    std::vector<std::string> pressed_;

    // Buttons: frames the wanted button has been in view, the pause drawn for it, frames a press has
    // been held and how long to hold it, frames to wait after a press before looking again.
    std::string buttonKey_;
    int buttonSeen_ = 0;
    int buttonPause_ = 0;
    int holdFrames_ = -1;
    int holdFor_ = 0;
    int cooldown_ = 0;

    // Aiming: the age of the drag in frames, how long the
    // player has stood still, where it stood in the last frame, and frames of rest after a drag that
    // the game did not answer.
    uint64_t target_ = 0;
    std::string targetName_;
    int dragFrames_ = 0;
    int stillFrames_ = 0;
    std::optional<engine::Vector3> lastPlayerPosition_;
    int restFrames_ = 0;
    // Shots: every bullet seen, and for those that came up while the aim was held on an enemy, that
    // enemy (the shot will fly back at it from the shield, so the aim moves on to another).
    std::set<uint64_t> bulletsSeen_;
    std::map<uint64_t, uint64_t> shotAt_;
    bool onTarget_ = false;
    // The answer check: frames since the last check, finger travel since then (view pixels) and the
    // heading then (degrees).
    int checkFrames_ = 0;
    float checkMoved_ = 0.0f;
    float checkHeading_ = 0.0f;
};

}  // namespace app
