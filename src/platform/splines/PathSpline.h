#pragma once
// An authored path: control points in its object's local space, joined by a
// centripetal Catmull-Rom curve (through every point, without loops or cusps
// where points crowd together) or by straight segments, open or closed.
// Places along it are given by distance from the first point, measured through
// an arc-length table, so equal distances are equal steps along the curve.
//
//   {"type": "PathSpline", "points": [[0, 0, 0], [0, 0, 10], [6, 0, 14]], "closed": false,
//    "interpolation": "CatmullRom"}

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace engine {

/// How consecutive control points are joined.
enum class PathInterpolation {
    CatmullRom = 0,  ///< a smooth curve through every point (centripetal Catmull-Rom)
    Linear = 1,      ///< straight segments with corners at the points
};

class PathSpline final : public Component {
public:
    /// Control points in this object's local space; a path needs at least two.
    std::vector<Vector3> points;
    /// A closed path runs on from the last point back to the first.
    bool closed = false;
    PathInterpolation interpolation = PathInterpolation::CatmullRom;

    /// Length along the path in the object's local units (world units while its scale is 1); 0 with fewer
    /// than two points.
    float length() const;
    /// Number of segments: points - 1 when open, points when closed (0 with fewer than two points).
    int segmentCount() const;
    /// Distance along the path at which control point `index` lies (0 for the first).
    float DistanceOfPoint(int index) const;

    /// The distance brought onto the path: clamped to [0, length] when open, wrapped when closed.
    float ClampDistance(float distance) const;
    /// The place at `distance` along the path, in this object's local space.
    Vector3 LocalPositionAt(float distance) const;
    /// The unit direction of travel at `distance`, in this object's local space.
    Vector3 LocalTangentAt(float distance) const;
    /// The place at `distance` along the path, in world space.
    Vector3 PositionAt(float distance) const;
    /// The unit direction of travel at `distance`, in world space.
    Vector3 TangentAt(float distance) const;

private:
    // One segment as a cubic in u in [0, 1]: p(u) = ((a u + b) u + c) u + d.
    struct Cubic {
        Vector3 a, b, c, d;
        Vector3 At(float u) const { return ((a * u + b) * u + c) * u + d; }
        Vector3 Slope(float u) const { return (a * (3.0f * u) + b * 2.0f) * u + c; }
    };
    // Where a distance lands: a segment and the curve parameter inside it.
    struct Place {
        int segment = 0;
        float u = 0.0f;
    };

    /// Rebuilds the segments and the arc-length table when the authored values changed since.
    void Refresh() const;
    Place Locate(float distance) const;

    // The table, built from a snapshot of the authored values and rebuilt when they differ from it.
    mutable std::vector<Vector3> builtPoints_;
    mutable bool builtClosed_ = false;
    mutable PathInterpolation builtInterpolation_ = PathInterpolation::CatmullRom;
    mutable bool built_ = false;
    mutable std::vector<Cubic> segments_;
    /// Distance from the start at each sample; sample i lies at segment i / kSamples, u = (i % kSamples) /
    /// kSamples, and the last one at the path's end.
    mutable std::vector<float> sampleDistances_;
};

}  // namespace engine
