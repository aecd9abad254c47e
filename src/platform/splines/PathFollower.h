#pragma once
// Moves its object along a PathSpline while its follow flag is set, in scaled
// game time (a paused game stands still). Stopping and following again goes
// on from where it stood. Path triggers call authored lists as the follower
// passes their distances; a trigger that clears the flag stops the follower
// exactly there.
//
//   {"type": "PathFollower", "path": {"ref": "Path"}, "speed": 3, "follow": false,
//    "endMode": "Stop", "orientation": "Heading", "turnRate": 360,
//    "triggers": [{"distance": 12, "onPass": [{"target": {"ref": "Player"}, "call":
//    "PlayerController.Stop"}]}], "onEnd": [{"target": {"ref": "Player"}, "call":
//    "PlayerController.OnFinishLine"}]}

#include <vector>

#include "platform/content/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/splines/PathSpline.h"

namespace engine {

/// What the follower does when it reaches the end of its path.
enum class PathEndMode {
    Stop = 0,          ///< stays at the end
    Loop = 1,          ///< starts again from the start (seamless on a closed path)
    BackAndForth = 2,  ///< turns round and walks back, and so on at each end
};

/// How the follower turns its object as it goes.
enum class PathOrientation {
    None = 0,     ///< leaves the rotation alone
    Heading = 1,  ///< faces the direction of travel about the vertical axis only, staying upright
    Full = 2,     ///< faces along the path's tangent, pitching up and down slopes
};

/// An authored place along the path and what happens there.
struct PathTrigger {
    /// Distance from the path's start in world units, 0..the path's length.
    float distance = 0.0f;
    /// Called each time the follower passes `distance` while following.
    CallbackList<> onPass;
};

class PathFollower : public Behaviour {
public:
    /// The path to walk; the follower does nothing without one.
    Ref<PathSpline> path;
    /// World units per second of scaled game time, >= 0.
    float speed = 1.0f;
    /// Moves only while true; clearing and setting it again goes on from where it stood.
    bool follow = true;
    /// Where the follower stands: world units from the path's start, 0..the path's length. Authored as the
    /// starting place. Writing it puts the follower there when it next moves (SnapToPath at once), and
    /// triggers at that place fire as it moves on.
    float distance = 0.0f;
    PathEndMode endMode = PathEndMode::Stop;
    PathOrientation orientation = PathOrientation::Heading;
    /// Degrees per second the object turns towards the direction of travel; 0 turns at once. >= 0.
    float turnRate = 0.0f;
    /// Each fires when the follower passes its distance while following (once per lap on a loop, once each
    /// way when going back and forth), in the order of travel; triggers at the same distance fire together
    /// in authored order. Passing several in one frame fires them all. A trigger at the starting place
    /// fires on the first frame of following.
    std::vector<PathTrigger> triggers;
    /// Called when the follower reaches an end of its travel: once when it stops there, at each lap's end
    /// on a loop, at both ends when going back and forth.
    CallbackList<> onEnd;

    /// Sets the follow flag (bindable as StartFollowing / StopFollowing / SetFollow), ending a pause.
    void SetFollow(bool value);
    /// Stands still for `seconds` of scaled game time (>= 0), then follows again: a wait at a stop,
    /// authored as a trigger's call. SetFollow during the pause ends it.
    void PauseFor(float seconds);
    /// True while a PauseFor is under way.
    bool paused() const { return static_cast<bool>(pause_); }
    /// True while walking from the end towards the start (back-and-forth mode).
    bool movingBackwards() const { return backwards_; }
    /// True once the follower has reached the end in Stop mode; moving `distance` clears it.
    bool finished() const { return atEnd_ && endMode == PathEndMode::Stop; }
    /// Back to the start, walking forwards, with every trigger armed again.
    void Restart();
    /// Puts the object at `distance` on the path and, unless orientation is None, turns it at once.
    void SnapToPath();

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    /// Walks from `distance` towards `to` (same direction), firing the triggers on the way. Returns false
    /// when a trigger cleared the follow flag (or otherwise ended the walk for this frame); `distance` is
    /// then the trigger's distance.
    bool WalkTo(const PathSpline& spline, float to);
    /// Places and turns the object for `distance`, turning at most `turnBudget_` degrees.
    void Place(const PathSpline& spline, bool turnAtOnce);
    /// Whether the walk can go on after authored calls ran: still following the same path, still active,
    /// and still at `expectedDistance` (a call that moved the follower ends this frame's walk).
    bool CanGoOn(const PathSpline& spline, float expectedDistance);
    /// Notices a `distance` written from outside since the last frame.
    void NoticeMoves();
    Routine ResumeAfter(float seconds);
    /// False, with one warning until the values are finite again, when the speed, the distance, the turn
    /// rate, the path's control points or its length hold NaN or an infinity: the object then stays put.
    bool FiniteOrWarn(const PathSpline& spline);

    bool backwards_ = false;
    /// Arrived at an end and called onEnd; the end mode's wrap or turn happens when it next moves on.
    bool atEnd_ = false;
    /// The place where the follower stands has not been passed yet, so its triggers fire on the next move.
    bool startArmed_ = true;
    /// `distance` as the follower left it, to notice writes from outside.
    float placedDistance_ = 0.0f;
    /// Degrees the object may still turn in this frame.
    float turnBudget_ = 0.0f;
    /// The routine that ends a PauseFor, while one is under way.
    RoutineHandle pause_;
    /// A value that is not finite has been reported and not yet put right.
    bool warnedNonFinite_ = false;
};

}  // namespace engine
