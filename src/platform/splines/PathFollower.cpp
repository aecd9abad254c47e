/*
 * Moves an object along a path spline each frame, firing triggers in travel order and an end
 * event, then stopping, looping or turning back. OnFrame cuts the frame's step into legs that end
 * at the path's ends; WalkTo covers one leg, and Place sets position and rotation. Callbacks may
 * pause, move or destroy the follower in mid-walk, so CanGoOn is asked after them before the walk
 * continues. The distance last placed is remembered, which is how a write to `distance` from
 * outside is noticed.
 */
#include "platform/splines/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"

namespace engine {

namespace {

/// Stretches walked in one frame at most (each ends at an end of the path). A tiny looping path under a
/// huge step drops the rest of the step instead of spinning here.
constexpr int kMaxLegs = 64;

/// `distance` brought onto the path; the end of a closed path stays the end rather than wrapping to 0.
float OnPath(const PathSpline& spline, float distance) {
    if (distance >= 0.0f && distance <= spline.length()) {
        return distance;
    }
    return spline.ClampDistance(distance);
}

}  // namespace

// Names the first bad value found, and warns once until everything is finite again, so a lasting
// fault does not fill the log each frame.
bool PathFollower::FiniteOrWarn(const PathSpline& spline) {
    std::string bad;
    if (!std::isfinite(speed)) {
        bad = "speed";
    } else if (!std::isfinite(distance)) {
        bad = "distance";
    } else if (!std::isfinite(turnRate)) {
        bad = "turnRate";
    } else {
        for (size_t i = 0; i < spline.points.size() && bad.empty(); ++i) {
            const Vector3 p = spline.points[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                bad = "control point " + std::to_string(i) + " of its path";
            }
        }
        if (bad.empty() && !std::isfinite(spline.length())) {
            bad = "the length of its path (control points too far apart)";
        }
    }
    if (bad.empty()) {
        warnedNonFinite_ = false;
        return true;
    }
    if (!warnedNonFinite_) {
        warnedNonFinite_ = true;
        Log::Warning("PathFollower on '" + sceneObject().name() + "': " + bad +
                     " is not a finite number; it stays where it is");
    }
    return false;
}

void PathFollower::OnStart() {
    SnapToPath();
}

// Dropping the pending pause first keeps an old timer from overriding this choice later.
void PathFollower::SetFollow(bool value) {
    if (pause_) {
        StopRoutine(pause_);
        pause_ = {};
    }
    follow = value;
}

// A new pause replaces a running one: PauseFor(2) followed a second later by PauseFor(5) resumes
// five seconds after the second call.
void PathFollower::PauseFor(float seconds) {
    SetFollow(false);
    pause_ = StartRoutine(ResumeAfter(seconds));
}

// Sets `follow` directly, since SetFollow would try to stop this very routine while it runs.
Routine PathFollower::ResumeAfter(float seconds) {
    co_await Wait{seconds < 0.0f ? 0.0f : seconds};
    pause_ = {};
    follow = true;
}

// The flags are reset by hand because NoticeMoves sees no change once both distances are 0.
void PathFollower::Restart() {
    distance = 0.0f;
    placedDistance_ = 0.0f;
    backwards_ = false;
    atEnd_ = false;
    startArmed_ = true;
    SnapToPath();
}

void PathFollower::SnapToPath() {
    PathSpline* spline = path.get();
    if (!spline || spline->segmentCount() == 0 || !FiniteOrWarn(*spline)) {
        return;
    }
    NoticeMoves();
    distance = OnPath(*spline, distance);
    Place(*spline, true);
    placedDistance_ = distance;
}

// Has to run before the distance is clamped or walked, while a difference can still only come from
// an outside write. Such a move leaves the end and lets a trigger exactly at the new place fire.
void PathFollower::NoticeMoves() {
    if (distance != placedDistance_) {
        atEnd_ = false;
        startArmed_ = true;
        placedDistance_ = distance;
    }
}

void PathFollower::OnFrame() {
    PathSpline* spline = path.get();
    const float dt = world().deltaTime();
    if (!follow || !spline || dt <= 0.0f || !FiniteOrWarn(*spline) || spline->length() <= 0.0f) {
        return;
    }
    NoticeMoves();
    const float total = spline->length();
    distance = OnPath(*spline, distance);
    // One turning allowance for the whole frame, shared by each Place call in it, so stopping at
    // several triggers does not make the follower turn faster.
    turnBudget_ = turnRate * dt;
    // A negative speed counts as standing still; direction comes from backwards_ alone.
    float remaining = std::max(speed, 0.0f) * dt;
    bool walked = false;
    for (int leg = 0; leg < kMaxLegs; ++leg) {
        if (atEnd_) {
            if (endMode == PathEndMode::Stop) {
                break;
            }
            if (endMode == PathEndMode::Loop) {
                // The start is a new place to pass, also where a closed path meets itself.
                distance = backwards_ ? total : 0.0f;
                startArmed_ = true;
            } else {
                backwards_ = !backwards_;
            }
            atEnd_ = false;
        }
        walked = true;
        const float end = backwards_ ? 0.0f : total;
        const float room = std::fabs(end - distance);
        // On a looping path of length 10, a step of 4 from 8 has room 2: it reaches the end, fires
        // onEnd, and the next leg walks the remaining 2 from 0. Landing exactly on the end counts
        // as reaching it, and the wrap then waits for the next frame.
        const bool reachesEnd = remaining >= room;
        const float to = reachesEnd ? end : (backwards_ ? distance - remaining : distance + remaining);
        if (!WalkTo(*spline, to)) {
            break;  // a trigger stopped the walk where it stands
        }
        if (!reachesEnd) {
            break;
        }
        remaining -= room;
        atEnd_ = true;
        // Placed before the event, so listeners find the object at the end.
        Place(*spline, false);
        onEnd.Invoke();
        if (!CanGoOn(*spline, end) || remaining <= 0.0f) {
            break;
        }
    }
    // A callback may have swapped the path or written a distance beyond it.
    if (walked && path.get() == spline) {
        distance = OnPath(*spline, distance);
        Place(*spline, false);
    }
    placedDistance_ = distance;
}

bool PathFollower::WalkTo(const PathSpline& spline, float to) {
    const float from = distance;
    const float total = spline.length();
    struct Due {
        size_t index;
        float at;
    };
    // The triggers in the stretch walked, in the order of travel; equal distances keep their authored order.
    std::vector<Due> due;
    for (size_t i = 0; i < triggers.size(); ++i) {
        float at = std::clamp(triggers[i].distance, 0.0f, total);
        bool ahead = backwards_ ? (at < from && at >= to) : (at > from && at <= to);
        // The start of a leg is normally excluded, because a trigger there fired when the last leg
        // arrived; startArmed_ includes it once after a start, wrap or jump.
        if (ahead || (startArmed_ && at == from)) {
            due.push_back({i, at});
        }
    }
    startArmed_ = false;
    std::stable_sort(due.begin(), due.end(),
                     [this](const Due& a, const Due& b) { return backwards_ ? a.at > b.at : a.at < b.at; });
    for (size_t k = 0; k < due.size();) {
        const float at = due[k].at;
        distance = at;
        Place(spline, false);
        // Triggers sharing a distance all run before the check below, even if the first one pauses
        // the follower. The index is tested because a callback may have shortened the list.
        for (; k < due.size() && due[k].at == at; ++k) {
            if (due[k].index < triggers.size()) {
                // A copy: the calls may not change this list under the invocation.
                CallbackList<> calls = triggers[due[k].index].onPass;
                calls.Invoke();
            }
        }
        if (!CanGoOn(spline, at)) {
            return false;
        }
    }
    distance = to;
    return true;
}

bool PathFollower::CanGoOn(const PathSpline& spline, float expectedDistance) {
    if (distance != expectedDistance) {
        // An authored call moved the follower (Restart, or a write): it goes on from there next frame.
        atEnd_ = false;
        // Set here because OnFrame then records the new distance as placed, so NoticeMoves would
        // not see the jump next frame.
        startArmed_ = true;
        return false;
    }
    return follow && path.get() == &spline && isActiveAndEnabled() && !destroyPending() &&
           !sceneObject().destroyPending();
}

void PathFollower::Place(const PathSpline& spline, bool turnAtOnce) {
    Transform& t = transform();
    t.SetPosition(spline.PositionAt(distance));
    if (orientation == PathOrientation::None) {
        return;
    }
    Vector3 travel = spline.TangentAt(distance) * (backwards_ ? -1.0f : 1.0f);
    Quaternion goal;
    if (orientation == PathOrientation::Heading) {
        if (travel.x * travel.x + travel.z * travel.z < 1e-8f) {
            return;  // straight up or down: no heading to take
        }
        // Travel along +x gives 90 degrees and along +z gives 0.
        goal = Quaternion::Euler(0.0f, std::atan2(travel.x, travel.z) * Mathf::kRad2Deg, 0.0f);
    } else {
        goal = Quaternion::LookRotation(travel, Vector3::Up());
    }
    if (turnAtOnce || turnRate <= 0.0f) {
        t.SetRotation(goal);
        return;
    }
    Quaternion current = t.rotation();
    float angle = Quaternion::Angle(current, goal);
    if (angle <= turnBudget_) {
        t.SetRotation(goal);
        turnBudget_ -= angle;
        return;
    }
    // With 9 left of the allowance and a goal 30 away, this turns 0.3 of the way and uses up the
    // rest.
    t.SetRotation(Quaternion::Slerp(current, goal, turnBudget_ / angle));
    turnBudget_ = 0.0f;
}

}  // namespace engine
