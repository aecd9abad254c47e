#include "platform/splines/PathSpline.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine {

namespace {

/// Arc-length samples per segment: equal distances stay equal steps along the curve to within a percent
/// or two also round tight corners.
constexpr int kSamples = 64;

/// The knot interval of centripetal Catmull-Rom: the square root of the chord length. Coincident points get
/// a tiny interval instead of zero; the terms it divides shrink with it, so the curve stays finite.
float KnotInterval(Vector3 from, Vector3 to) {
    return std::max(std::sqrt((to - from).Length()), 1e-6f);
}

}  // namespace

int PathSpline::segmentCount() const {
    int n = static_cast<int>(points.size());
    if (n < 2) {
        return 0;
    }
    return closed ? n : n - 1;
}

void PathSpline::Refresh() const {
    if (built_ && builtPoints_ == points && builtClosed_ == closed && builtInterpolation_ == interpolation) {
        return;
    }
    builtPoints_ = points;
    builtClosed_ = closed;
    builtInterpolation_ = interpolation;
    built_ = true;
    segments_.clear();
    sampleDistances_.clear();

    const int n = static_cast<int>(points.size());
    const int count = segmentCount();
    // Control point i, with the ends of an open path continued by reflection.
    auto point = [&](int i) -> Vector3 {
        if (closed) {
            return points[static_cast<size_t>(((i % n) + n) % n)];
        }
        if (i < 0) {
            return points[0] * 2.0f - points[1];
        }
        if (i >= n) {
            return points[static_cast<size_t>(n - 1)] * 2.0f - points[static_cast<size_t>(n - 2)];
        }
        return points[static_cast<size_t>(i)];
    };
    for (int s = 0; s < count; ++s) {
        Vector3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
        Cubic cubic;
        cubic.d = p1;
        if (interpolation == PathInterpolation::Linear || (p2 - p1).SqrLength() < 1e-12f) {
            cubic.c = p2 - p1;
        } else {
            // Centripetal Catmull-Rom in Hermite form: end slopes from the non-uniform knot intervals,
            // scaled to the segment's own interval so that u runs over [0, 1].
            float t01 = KnotInterval(p0, p1), t12 = KnotInterval(p1, p2), t23 = KnotInterval(p2, p3);
            Vector3 m1 = ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12) * t12;
            Vector3 m2 = ((p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23) * t12;
            cubic.a = p1 * 2.0f - p2 * 2.0f + m1 + m2;
            cubic.b = p1 * -3.0f + p2 * 3.0f - m1 * 2.0f - m2;
            cubic.c = m1;
        }
        segments_.push_back(cubic);
    }

    sampleDistances_.reserve(static_cast<size_t>(count * kSamples + 1));
    sampleDistances_.push_back(0.0f);
    float total = 0.0f;
    for (const Cubic& cubic : segments_) {
        Vector3 previous = cubic.At(0.0f);
        for (int k = 1; k <= kSamples; ++k) {
            Vector3 next = cubic.At(static_cast<float>(k) / kSamples);
            total += (next - previous).Length();
            sampleDistances_.push_back(total);
            previous = next;
        }
    }
}

float PathSpline::length() const {
    Refresh();
    return sampleDistances_.empty() ? 0.0f : sampleDistances_.back();
}

float PathSpline::DistanceOfPoint(int index) const {
    Refresh();
    if (segments_.empty() || index <= 0) {
        return 0.0f;
    }
    size_t sample = static_cast<size_t>(std::min(index, static_cast<int>(segments_.size())) * kSamples);
    return sampleDistances_[sample];
}

float PathSpline::ClampDistance(float distance) const {
    float total = length();
    if (total <= 0.0f) {
        return 0.0f;
    }
    if (closed) {
        float wrapped = std::fmod(distance, total);
        return wrapped < 0.0f ? wrapped + total : wrapped;
    }
    return std::clamp(distance, 0.0f, total);
}

PathSpline::Place PathSpline::Locate(float distance) const {
    Refresh();
    Place place;
    if (segments_.empty()) {
        return place;
    }
    float total = sampleDistances_.back();
    if (total <= 0.0f) {
        return place;
    }
    distance = closed && distance == total ? total : ClampDistance(distance);
    // The first sample at or beyond the distance, and the one before it.
    auto it = std::lower_bound(sampleDistances_.begin() + 1, sampleDistances_.end(), distance);
    size_t hi = it == sampleDistances_.end() ? sampleDistances_.size() - 1
                                             : static_cast<size_t>(it - sampleDistances_.begin());
    size_t lo = hi - 1;
    float span = sampleDistances_[hi] - sampleDistances_[lo];
    float fraction = span > 0.0f ? std::clamp((distance - sampleDistances_[lo]) / span, 0.0f, 1.0f) : 0.0f;
    place.segment = static_cast<int>(lo / kSamples);
    place.u = (static_cast<float>(lo % kSamples) + fraction) / kSamples;
    return place;
}

Vector3 PathSpline::LocalPositionAt(float distance) const {
    if (points.empty()) {
        return {};
    }
    Place place = Locate(distance);
    if (segments_.empty()) {
        return points.front();
    }
    return segments_[static_cast<size_t>(place.segment)].At(place.u);
}

Vector3 PathSpline::LocalTangentAt(float distance) const {
    Place place = Locate(distance);
    if (segments_.empty()) {
        return Vector3::Forward();
    }
    const Cubic& cubic = segments_[static_cast<size_t>(place.segment)];
    Vector3 slope = cubic.Slope(place.u).Normalized();
    if (slope.SqrLength() > 0.0f) {
        return slope;
    }
    // A standstill inside the segment (coincident points): fall back to the segment's chord.
    Vector3 chord = (cubic.At(1.0f) - cubic.At(0.0f)).Normalized();
    return chord.SqrLength() > 0.0f ? chord : Vector3::Forward();
}

Vector3 PathSpline::PositionAt(float distance) const {
    return transform().TransformPoint(LocalPositionAt(distance));
}

Vector3 PathSpline::TangentAt(float distance) const {
    // Through two points, so that a non-uniform scale of the path's object bends the direction with it.
    Vector3 local = LocalPositionAt(distance);
    Vector3 world =
        transform().TransformPoint(local + LocalTangentAt(distance)) - transform().TransformPoint(local);
    Vector3 unit = world.Normalized();
    return unit.SqrLength() > 0.0f ? unit : Vector3::Forward();
}

}  // namespace engine
