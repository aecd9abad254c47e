/*
 * Makes paths and followers authorable: it describes their fields, value ranges, enum names and
 * callable operations to the content type registry, and supplies a check for each of the two
 * components. A check returns an empty string when it has no objection, otherwise the message for
 * the author. The follower's check measures the path it refers to, so it leaves a path that is too
 * short to the path's own check.
 */
#include "platform/splines/SplineTypes.h"

#include <string>

#include "platform/content/TypeRegistry.h"
#include "platform/splines/PathFollower.h"
#include "platform/splines/PathSpline.h"

namespace engine {

namespace {

/// Authored distances may overshoot a curve's measured length by this much (world units): an author who
/// types the length shown by a tool should not be refused for rounding.
constexpr float kLengthSlack = 0.01f;

std::string Number(float value) {
    return content::detail::FormatNumber(value);
}

std::string CheckPath(const PathSpline& spline) {
    if (spline.points.size() < 2) {
        return "a path needs at least two points (\"points\"), got " + std::to_string(spline.points.size());
    }
    return {};
}

// Only the upper end of each distance is tested here, because the Range on the registered fields
// states the lower bound of 0. On a path of length 12, a distance of 12.005 passes within the
// slack and 12.02 is refused.
std::string CheckFollower(const PathFollower& follower) {
    const PathSpline* spline = follower.path.get();
    if (!spline) {
        return "the follower has no path (\"path\")";
    }
    // Such a path has length 0, so going on would also blame nearly every authored distance for
    // what is one mistake.
    if (spline->points.size() < 2) {
        return {};  // the path's own check names that problem
    }
    // Measured once for the whole check; the call builds the path's arc-length table if its
    // authored values changed.
    const float total = spline->length();
    if (follower.distance > total + kLengthSlack) {
        return "the starting distance (\"distance\") " + Number(follower.distance) +
               " lies beyond the path's length " + Number(total);
    }
    // Stops at the first trigger out of range and names it by its zero-based index in the authored
    // list.
    for (size_t i = 0; i < follower.triggers.size(); ++i) {
        if (follower.triggers[i].distance > total + kLengthSlack) {
            return "path trigger " + std::to_string(i) + " (\"triggers\") at distance " +
                   Number(follower.triggers[i].distance) + " lies beyond the path's length " + Number(total);
        }
    }
    return {};
}

}  // namespace

void RegisterSplineTypes() {
    using content::Types;
    Types()
        .Enum<PathInterpolation>("PathInterpolation")
        .Value("CatmullRom", PathInterpolation::CatmullRom)
        .Value("Linear", PathInterpolation::Linear);
    Types()
        .Enum<PathEndMode>("PathEndMode")
        .Value("Stop", PathEndMode::Stop)
        .Value("Loop", PathEndMode::Loop)
        .Value("BackAndForth", PathEndMode::BackAndForth);
    Types()
        .Enum<PathOrientation>("PathOrientation")
        .Value("None", PathOrientation::None)
        .Value("Heading", PathOrientation::Heading)
        .Value("Full", PathOrientation::Full);

    Types()
        .Component<PathSpline>("PathSpline")
        .Field("points", &PathSpline::points)
        .Field("closed", &PathSpline::closed)
        .Field("interpolation", &PathSpline::interpolation)
        .Check(CheckPath);
    Types()
        .Record<PathTrigger>("PathTrigger")
        .Field("distance", &PathTrigger::distance)
        .Range(0.0, 1.0e9)
        .Field("onPass", &PathTrigger::onPass);
    // Each Range belongs to the Field just before it, so a new field must not come between them.
    // SetSpeed writes the field directly and therefore raises a negative argument to 0 itself: -2
    // becomes 0.
    Types()
        .Component<PathFollower>("PathFollower")
        .Field("path", &PathFollower::path)
        .Field("speed", &PathFollower::speed)
        .Range(0.0, 1.0e6)
        .Field("follow", &PathFollower::follow)
        .Field("distance", &PathFollower::distance)
        .Range(0.0, 1.0e9)
        .Field("endMode", &PathFollower::endMode)
        .Field("orientation", &PathFollower::orientation)
        .Field("turnRate", &PathFollower::turnRate)
        .Range(0.0, 1.0e6)
        .Field("triggers", &PathFollower::triggers)
        .Field("onEnd", &PathFollower::onEnd)
        .Operation("StartFollowing", [](PathFollower& f) { f.SetFollow(true); })
        .Operation("StopFollowing", [](PathFollower& f) { f.SetFollow(false); })
        .Operation("SetFollow", &PathFollower::SetFollow)
        .Operation("PauseFor", &PathFollower::PauseFor)
        .Operation("SetSpeed", [](PathFollower& f, float speed) { f.speed = speed < 0.0f ? 0.0f : speed; })
        .Operation("Restart", &PathFollower::Restart)
        .Operation("SnapToPath", &PathFollower::SnapToPath)
        .Check(CheckFollower);
}

}  // namespace engine
