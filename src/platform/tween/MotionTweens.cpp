/*
 * Turns an eased position into Euler turns, punches and shakes, jump arcs, waypoint moves and
 * look-at turns. Startup reads where the target is and prepares what the motion needs, such as
 * unwrapped end angles, random offsets or a measured polyline; Render then writes a value computed
 * from that data and the position. The Render methods here carry nothing over from the previous
 * frame, so positions can be shown in any order, but Startup has to come first. ContinueFromTarget
 * carries a motion on from the target's current value.
 */
#include "platform/tween/MotionTweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"

namespace engine {

// ---- RotationTween ----

RotationTween::RotationTween(Transform& target, Vector3 endEuler, float duration, RotateMode mode, bool local)
    : ValueTween<Vector3>(
          [this]() -> Vector3 {
              // The lambdas read members through this, and the base class is built before those
              // members, so neither may run until construction has finished.
              Transform* t = target_.get();
              // The add modes tween an amount of turn, not an orientation, so they count from
              // zero: with end angles (0, 90, 0), halfway gives (0, 45, 0) to combine with base_.
              if (!t || mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd) {
                  return {};
              }
              return local_ ? t->localEulerAngles() : t->eulerAngles();
          },
          [this](const Vector3& angles) { SetAngles(angles); }, endEuler, duration),
      target_(target),
      mode_(mode),
      local_(local) {}

void RotationTween::SetAngles(Vector3 angles) {
    Transform* t = target_.get();
    if (!t) {
        return;
    }
    // The pose is rebuilt from base_ on each call instead of being added to the current one, so
    // turns do not pile up from frame to frame.
    Quaternion q = Quaternion::Euler(angles);
    if (mode_ == RotateMode::WorldAxisAdd) {
        // Order matters: on the left the turn acts after base_, about the fixed axes base_ is
        // measured in; on the right it acts about the target's own axes.
        q = q * base_;
    } else if (mode_ == RotateMode::LocalAxisAdd) {
        q = base_ * q;
    }
    if (local_) {
        t->SetLocalRotation(q);
    } else {
        t->SetRotation(q);
    }
}

// Has to read the same space, local or world, that SetAngles writes, or the add modes would make
// the target jump. If the target is gone, base_ keeps its value.
void RotationTween::ReadBase() {
    if (Transform* t = target_.get()) {
        base_ = local_ ? t->localRotation() : t->rotation();
    }
}

void RotationTween::ContinueFromTarget() {
    // In the add modes the getter reports zero, so the target's present pose enters through base_
    // alone; without this read the next run would turn from the old pose.
    ReadBase();
    ValueTween<Vector3>::ContinueFromTarget();
}

void RotationTween::Startup() {
    if (!fromFixed_) {
        ReadBase();  // a "from" value read it when it was shown, before the target took it
    }
    ValueTween<Vector3>::Startup();
    if (mode_ == RotateMode::Fast) {
        for (int i = 0; i < 3; ++i) {
            // Moves the end to within half a turn of the start. From 350 to 10 the difference is
            // 20, so the end becomes 370 and the angle does not run back through 340 degrees.
            end_[i] = start_[i] + Mathf::DeltaAngle(start_[i], end_[i]);
        }
    }
}

// ---- VibrateTween ----

VibrateTween::VibrateTween(Getter getter, Setter setter, float duration)
    : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)) {}

std::shared_ptr<VibrateTween> VibrateTween::Punch(Getter getter, Setter setter, Vector3 punch, float duration,
                                                  int vibrato, float elasticity) {
    auto t = std::make_shared<VibrateTween>(std::move(getter), std::move(setter), duration);
    t->amount_ = punch;
    // With zero oscillations the sine in OffsetAt would be zero throughout and nothing would move.
    t->vibrato_ = std::max(1, vibrato);
    t->elasticity_ = Mathf::Clamp01(elasticity);
    return t;
}

std::shared_ptr<VibrateTween> VibrateTween::Shake(Getter getter, Setter setter, Vector3 strength,
                                                  float duration, int vibrato, float randomness, bool fadeOut,
                                                  bool planar) {
    auto t = std::make_shared<VibrateTween>(std::move(getter), std::move(setter), duration);
    t->shake_ = true;
    t->amount_ = strength;
    t->vibrato_ = std::max(1, vibrato);
    // A turn of up to 180 degrees either way already reaches the full circle; 0 gives a straight
    // back-and-forth.
    t->randomness_ = Mathf::Clamp(randomness, 0.0f, 180.0f);
    t->fadeOut_ = fadeOut;
    t->planar_ = planar;
    return t;
}

// Random offsets are drawn once here, not while rendering, so showing a position again gives the
// same value and a backwards run retraces its way.
void VibrateTween::Startup() {
    start_ = getter_();
    if (!shake_) {
        return;
    }
    // Each offset points roughly opposite the previous one, turned by up to `randomness` degrees.
    RandomGenerator& random = World::Current().random();
    Vector3 dir;
    if (planar_) {
        float a = random.Range(0.0f, 360.0f) * Mathf::kDeg2Rad;
        dir = {std::cos(a), std::sin(a), 0.0f};
    } else {
        // A uniform height and a uniform angle spread directions evenly over the sphere. The
        // radius at height u is r, 0.8 for u = 0.6; the max keeps rounding from putting a negative
        // number under the root.
        float u = random.Range(-1.0f, 1.0f);
        float a = random.Range(0.0f, 360.0f) * Mathf::kDeg2Rad;
        float r = std::sqrt(std::max(0.0f, 1.0f - u * u));
        dir = {r * std::cos(a), u, r * std::sin(a)};
    }
    keys_.clear();
    for (int k = 0; k < vibrato_; ++k) {
        if (k > 0) {
            float turn = random.Range(-randomness_, randomness_);
            Vector3 axis = Vector3::Forward();
            if (!planar_) {
                Vector3 other{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                              random.Range(-1.0f, 1.0f)};
                // An axis at right angles to dir lets the turn tilt the direction by its full
                // angle. If the random vector is nearly parallel to dir the product almost
                // vanishes, so a world axis well away from dir is used.
                axis = Vector3::Cross(dir, other);
                if (axis.SqrLength() < 1e-8f) {
                    axis = Vector3::Cross(dir, std::fabs(dir.x) < 0.9f ? Vector3::Right() : Vector3::Up());
                }
            }
            dir = (Quaternion::AngleAxis(turn, axis) * -dir).Normalized();
        }
        // With four offsets the fade gives 1, 0.75, 0.5 and 0.25; the way down to zero is left to
        // the last segment in OffsetAt.
        float amplitude = fadeOut_ ? static_cast<float>(vibrato_ - k) / static_cast<float>(vibrato_) : 1.0f;
        keys_.push_back(Vector3::Scale(dir, amount_) * amplitude);
    }
}

Vector3 VibrateTween::OffsetAt(float t) const {
    t = Mathf::Clamp01(t);
    if (!shake_) {
        // Oscillates `vibrato` times, decaying to nothing; the swings past the start are scaled by
        // elasticity.
        float s = std::sin(2.0f * Mathf::kPi * static_cast<float>(vibrato_) * t);
        if (s < 0.0f) {
            s *= elasticity_;
        }
        return amount_ * ((1.0f - t) * s);
    }
    if (keys_.empty()) {
        return {};
    }
    // Straight lines through start, each offset, and back to start, evenly spaced in time.
    size_t segments = keys_.size() + 1;
    // Three offsets make four segments: t = 0.375 gives u = 1.5, halfway between the first and
    // second offset. At t = 1 the index is held at the last segment and f becomes 1, which lands
    // exactly on the start value.
    float u = t * static_cast<float>(segments);
    size_t i = std::min(static_cast<size_t>(u), segments - 1);
    float f = u - static_cast<float>(i);
    Vector3 a = i == 0 ? Vector3{} : keys_[i - 1];
    Vector3 b = i + 1 < segments ? keys_[i] : Vector3{};
    return Vector3::Lerp(a, b, f);
}

void VibrateTween::Render(float position, bool /*fireInner*/) {
    Vector3 v = start_ + OffsetAt(position);
    setter_(snapping_ ? TweenValue<Vector3>::Snap(v) : v);
}

// ---- JumpTween ----

JumpTween::JumpTween(ValueTween<Vector3>::Getter getter, ValueTween<Vector3>::Setter setter, Vector3 end,
                     float power, int count, float duration, bool snapping)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      end_(end),
      power_(power),
      count_(std::max(1, count)),
      snapping_(snapping) {
    SetEase(Ease::Linear);  // the sequence around it carries the ease
}

void JumpTween::ContinueFromTarget() {
    // The displacement must be taken before start_ is overwritten. A jump from 0 to 5 whose target
    // now stands at 5 goes on from 5 to 10.
    Vector3 change = end_ - start_;
    start_ = getter_();
    end_ = start_ + change;
}

void JumpTween::Render(float position, bool /*fireInner*/) {
    // Past the landing (an overshooting ease) the move carries on along the ground, without hops.
    Vector3 p = start_ + (end_ - start_) * position;
    if (position > 0.0f && position < 1.0f) {
        // With two hops, position 0.25 is the middle of the first, at full height, and 0.5 gives f
        // = 0, a touch of the ground between hops.
        float hops = position * static_cast<float>(count_);
        float f = hops - std::floor(hops);
        p.y += power_ * 4.0f * f * (1.0f - f);  // a parabola per hop, peaking at `power_`
    }
    setter_(snapping_ ? TweenValue<Vector3>::Snap(p) : p);
}

// ---- PathTween ----

PathTween::PathTween(ValueTween<Vector3>::Getter getter, ValueTween<Vector3>::Setter setter,
                     std::vector<Vector3> waypoints, float duration, PathType type, PathMode mode,
                     int resolution, Color previewColor)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      waypoints_(std::move(waypoints)),
      type_(type),
      mode_(mode),
      resolution_(std::max(1, resolution)),
      previewColor_(previewColor) {}

namespace {

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 merely shape the tangents, which is what joins
// neighbouring pieces smoothly.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Starts at p0 and ends at p1, while c1 and c2 pull the curve without it generally passing through
// them.
Vector3 Bezier(Vector3 p0, Vector3 c1, Vector3 c2, Vector3 p1, float t) {
    float u = 1.0f - t;
    return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p1 * (t * t * t);
}

}  // namespace

void PathTween::Startup() {
    std::vector<Vector3> nodes;
    nodes.push_back(getter_());
    points_.clear();
    if (type_ == PathType::CubicBezier) {
        points_.push_back(nodes[0]);
        // Waypoints are used in complete threes, so with seven of them the seventh is ignored.
        for (size_t i = 0; i + 2 < waypoints_.size(); i += 3) {
            // The next curve begins where the last one ended. That point is already stored, so
            // sampling starts at s = 1 and adds no duplicate.
            Vector3 from = points_.back();
            for (int s = 1; s <= resolution_; ++s) {
                float t = static_cast<float>(s) / static_cast<float>(resolution_);
                points_.push_back(Bezier(from, waypoints_[i], waypoints_[i + 1], waypoints_[i + 2], t));
            }
        }
    } else {
        nodes.insert(nodes.end(), waypoints_.begin(), waypoints_.end());
        if (type_ == PathType::CatmullRom && nodes.size() > 1) {
            points_.push_back(nodes[0]);
            for (size_t i = 0; i + 1 < nodes.size(); ++i) {
                // The first and last pieces lack an outer neighbour, so the end node stands in for
                // it.
                Vector3 p0 = nodes[i == 0 ? 0 : i - 1];
                Vector3 p3 = nodes[std::min(i + 2, nodes.size() - 1)];
                for (int s = 1; s <= resolution_; ++s) {
                    float t = static_cast<float>(s) / static_cast<float>(resolution_);
                    points_.push_back(CatmullRom(p0, nodes[i], nodes[i + 1], p3, t));
                }
            }
        } else {
            points_ = nodes;
        }
    }
    // Holds the distance travelled up to each point, starting at 0: points at 0, 3 and 7 on a line
    // give 0, 3, 7. PointAt relies on it having the same size as points_.
    lengths_.assign(points_.size(), 0.0f);
    for (size_t i = 1; i < points_.size(); ++i) {
        lengths_[i] = lengths_[i - 1] + Vector3::Distance(points_[i - 1], points_[i]);
    }
}

void PathTween::ContinueFromTarget() {
    if (points_.empty()) {
        Startup();
        return;
    }
    // Shifting the whole polyline leaves distances unchanged, so lengths_ stays valid.
    Vector3 offset = getter_() - points_.front();
    for (Vector3& p : points_) {
        p = p + offset;
    }
}

Vector3 PathTween::PointAt(float t) const {
    if (points_.empty()) {
        return {};
    }
    float total = lengths_.back();
    // A path without length has nothing to divide by. Past this check there are at least two
    // points, which the piece lookups below need.
    if (total <= 0.0f) {
        return points_.back();
    }
    if (t < 0.0f || t > 1.0f) {
        // Straight on along the first or last piece, at the path's speed.
        size_t a = t < 0.0f ? 0 : points_.size() - 2;
        Vector3 piece = points_[a + 1] - points_[a];
        float length = piece.Length();
        Vector3 from = t < 0.0f ? points_.front() : points_.back();
        // Negative before the start, so the point moves backwards from the front. On a path of
        // length 10, t = 1.1 goes 1 unit beyond the end.
        float past = (t < 0.0f ? t : t - 1.0f) * total;
        return length > 0.0f ? from + piece * (past / length) : from;
    }
    float d = t * total;
    // Finds the first point farther along than d. With lengths 0, 3, 7 and t = 0.5, d is 3.5, i is
    // 2 and f is 0.125. Since lengths_[0] is 0, i is at least 1; at the very end no entry is
    // greater and the last point is returned.
    size_t i = static_cast<size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), d) - lengths_.begin());
    if (i >= points_.size()) {
        return points_.back();
    }
    float seg = lengths_[i] - lengths_[i - 1];
    float f = seg > 0.0f ? (d - lengths_[i - 1]) / seg : 1.0f;
    return Vector3::Lerp(points_[i - 1], points_[i], f);
}

void PathTween::Render(float position, bool /*fireInner*/) {
    // PointAt gives the origin for an empty path, which must not be written to the target.
    if (!points_.empty()) {
        setter_(PointAt(position));
    }
}

// ---- LookAtTween ----

LookAtTween::LookAtTween(Transform& target, Vector3 worldPoint, float duration, AxisConstraint constraint,
                         Vector3 up)
    : Tween(duration), target_(target), point_(worldPoint), constraint_(constraint), up_(up) {}

void LookAtTween::Startup() {
    Transform* t = target_.get();
    if (!t) {
        return;
    }
    start_ = t->rotation();
    // The facing is worked out once, from the position at startup, so later movement of the target
    // does not change where it turns.
    end_ = Quaternion::LookRotation(point_ - t->position(), up_);
    if (constraint_ == AxisConstraint::X || constraint_ == AxisConstraint::Y ||
        constraint_ == AxisConstraint::Z) {
        // Keep the start angles on the other two axes.
        Vector3 s = start_.EulerAngles();
        Vector3 e = end_.EulerAngles();
        // The stored axis numbers are not indices and need mapping. For Y the result takes its y
        // angle from the look rotation and x and z from the start.
        int keep = constraint_ == AxisConstraint::X ? 0 : (constraint_ == AxisConstraint::Y ? 1 : 2);
        for (int i = 0; i < 3; ++i) {
            if (i != keep) {
                e[i] = s[i];
            }
        }
        end_ = Quaternion::Euler(e);
    }
}

void LookAtTween::Render(float position, bool /*fireInner*/) {
    // Resolved again for each frame, so a target destroyed midway is simply no longer written.
    if (Transform* t = target_.get()) {
        t->SetRotation(Quaternion::Slerp(start_, end_, position));
    }
}

}  // namespace engine
