#pragma once
// The tween kinds beyond a plain value: rotations with their modes, punch and
// shake, the jump arc, paths and look-at. Each reads its target through
// getters and setters or a TransformHandle; build them with the functions in
// Tweens.h.

#include <functional>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/ValueTween.h"

namespace engine {

/// How a rotation tween reaches its end angles. Numbers are stored in authored data.
enum class RotateMode : int32_t {
    Fast = 0,           ///< the shortest way on each axis, never beyond 360 degrees
    FastBeyond360 = 1,  ///< straight from the start angles to the end angles, whole turns included
    WorldAxisAdd = 2,   ///< the end angles are added to the rotation about the world axes
    LocalAxisAdd = 3,   ///< the end angles are added about the target's own axes
};

/// The axis a look-at rotation is limited to. Numbers are stored in authored data.
enum class AxisConstraint : int32_t { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

/// The curve through a path's waypoints. Numbers are stored in authored data.
enum class PathType : int32_t {
    Linear = 0,       ///< straight segments
    CatmullRom = 1,   ///< a smooth curve through every waypoint
    CubicBezier = 2,  ///< waypoints in threes: first control, second control, end point
};

/// Orientation along a path; stored for authored data, the tween itself only moves.
enum class PathMode : int32_t { Ignore = 0, Full3D = 1, TopDown2D = 2, SideScroller2D = 3 };

/// A scene object's transform held by id: resolves to nullptr once the object is destroyed.
class TransformHandle {
public:
    TransformHandle() = default;
    explicit TransformHandle(Transform& t) : id_(t.sceneObject().id()) {}
    Transform* get() const {
        Object* o = ObjectTable::Resolve(id_);
        return o ? &static_cast<SceneObject*>(o)->transform() : nullptr;
    }
    ObjectId id() const { return id_; }

private:
    ObjectId id_{};
};

/// A component or asset held by id: resolves to nullptr once it is destroyed.
template <class T>
class ObjectHandle {
public:
    ObjectHandle() = default;
    explicit ObjectHandle(T& target) : id_(static_cast<const Object&>(target).id()) {}
    T* get() const { return static_cast<T*>(ObjectTable::Resolve(id_)); }
    ObjectId id() const { return id_; }

private:
    ObjectId id_{};
};

/// Rotation towards Euler angles (degrees), world or local, with a rotate mode.
class RotationTween final : public ValueTween<Vector3> {
public:
    RotationTween(Transform& target, Vector3 endEuler, float duration, RotateMode mode, bool local);
    RotateMode mode() const { return mode_; }

protected:
    void Startup() override;
    void ContinueFromTarget() override;
    void PrepareFrom() override { ReadBase(); }

private:
    void SetAngles(Vector3 angles);
    void ReadBase();

    TransformHandle target_;
    RotateMode mode_;
    bool local_;
    Quaternion base_{};  // rotation the add modes add to: at start, or when a "from" value was set
};

/// Punch or shake: the value moves away from where it started and comes back to it.
class VibrateTween final : public Tween {
public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(const Vector3&)>;

    /// A punch by `punch`: `vibrato` oscillations, `elasticity` 0..1 how far it swings past the start.
    static std::shared_ptr<VibrateTween> Punch(Getter getter, Setter setter, Vector3 punch, float duration,
                                               int vibrato, float elasticity);
    /// A shake with `strength` per axis: `vibrato` random offsets, each turned up to `randomness`
    /// degrees from the direction opposite the previous one; `planar` keeps it in the xy plane.
    static std::shared_ptr<VibrateTween> Shake(Getter getter, Setter setter, Vector3 strength, float duration,
                                               int vibrato, float randomness, bool fadeOut, bool planar);

    VibrateTween& SetSnapping(bool snapping) {
        snapping_ = snapping;
        return *this;
    }
    /// The offset from the start value at linear progress `t` in [0, 1].
    Vector3 OffsetAt(float t) const;

    VibrateTween(Getter getter, Setter setter, float duration);  // use Punch or Shake

protected:
    void Startup() override;
    void Render(float position, bool fireInner) override;

private:
    Getter getter_;
    Setter setter_;
    Vector3 start_{};
    bool shake_ = false;
    Vector3 amount_{};  // punch vector or shake strength
    int vibrato_ = 10;
    float elasticity_ = 1.0f;
    float randomness_ = 90.0f;
    bool fadeOut_ = true;
    bool planar_ = false;
    bool snapping_ = false;
    std::vector<Vector3> keys_;  // shake offsets, drawn at start
};

/// The arc of a jump: a straight move to `end` with `count` hops of height `power` on top.
class JumpTween final : public Tween {
public:
    JumpTween(ValueTween<Vector3>::Getter getter, ValueTween<Vector3>::Setter setter, Vector3 end,
              float power, int count, float duration, bool snapping);

protected:
    void Startup() override { start_ = getter_(); }
    void ContinueFromTarget() override;
    void Render(float position, bool fireInner) override;

private:
    ValueTween<Vector3>::Getter getter_;
    ValueTween<Vector3>::Setter setter_;
    Vector3 start_{};
    Vector3 end_;
    float power_;
    int count_;
    bool snapping_;
};

/// Moves along waypoints at constant speed, starting from where the target is when it starts.
class PathTween final : public Tween {
public:
    PathTween(ValueTween<Vector3>::Getter getter, ValueTween<Vector3>::Setter setter,
              std::vector<Vector3> waypoints, float duration, PathType type, PathMode mode, int resolution,
              Color previewColor);

    PathType type() const { return type_; }
    PathMode mode() const { return mode_; }
    int resolution() const { return resolution_; }
    Color previewColor() const { return previewColor_; }
    /// The sampled polyline (start point first); empty before the tween starts.
    const std::vector<Vector3>& polyline() const { return points_; }
    /// The point at fraction `t` of the path's length; outside [0, 1] the path carries on straight
    /// along its first or last piece.
    Vector3 PointAt(float t) const;

protected:
    void Startup() override;
    void ContinueFromTarget() override;
    void Render(float position, bool fireInner) override;

private:
    ValueTween<Vector3>::Getter getter_;
    ValueTween<Vector3>::Setter setter_;
    std::vector<Vector3> waypoints_;
    PathType type_;
    PathMode mode_;
    int resolution_;
    Color previewColor_;
    std::vector<Vector3> points_;
    std::vector<float> lengths_;  // cumulative length at each point
};

/// Turns the target so that it faces a world point, optionally about one axis only.
class LookAtTween final : public Tween {
public:
    LookAtTween(Transform& target, Vector3 worldPoint, float duration, AxisConstraint constraint, Vector3 up);

protected:
    void Startup() override;
    void Render(float position, bool fireInner) override;

private:
    TransformHandle target_;
    Vector3 point_;
    AxisConstraint constraint_;
    Vector3 up_;
    Quaternion start_{};
    Quaternion end_{};
};

}  // namespace engine
