/*
 * Builds the ready-made tweens and registers them with the current world's TweenManager. Most
 * transform builders wrap the transform in a TransformAccess, whose getter and setter closures
 * feed a general tween; rotation and look-at tweens take the transform itself. Targeted then sets
 * the scene object's id and passes the tween to Play. Registration comes before the return, so
 * settings chained by the caller still arrive ahead of the first update. Kill and Complete go back
 * to the manager and find tweens by that same id.
 */
#include "platform/tween/Tweens.h"

namespace engine::Tweens {

namespace {

// Makes closures that read and write one Vector3 property of a transform. Each closure copies the
// handle, so it outlives this object, which is a local in the builders, and looks the transform up
// again on every call.
struct TransformAccess {
    TransformHandle handle;

    std::function<Vector3()> Getter(Vector3 (Transform::*get)() const) const {
        return [h = handle, get]() -> Vector3 {
            Transform* t = h.get();
            // A transform that is gone reads as a zero vector.
            return t ? (t->*get)() : Vector3{};
        };
    }
    std::function<void(const Vector3&)> Setter(void (Transform::*set)(Vector3)) const {
        return [h = handle, set](const Vector3& v) {
            // Writes to a transform that is gone are dropped.
            if (Transform* t = h.get()) {
                (t->*set)(v);
            }
        };
    }
};

// Keeps the concrete tween type, so callers can go on with that type's own settings. The target is
// set before Play, so the tween is already findable by id when the manager receives it.
template <class T>
std::shared_ptr<T> Targeted(std::shared_ptr<T> tween, ObjectId target) {
    tween->SetTarget(target);
    return Play(std::move(tween));
}

std::shared_ptr<ValueTween<Vector3>> MakeMove(Transform& t, Vector3 to, float seconds, bool snapping,
                                              bool local) {
    TransformAccess a{TransformHandle(t)};
    // Getter and setter must use the same space, because the start is read through one and the
    // motion written through the other. For a child at local x 1 under a parent at x 10, reading
    // 11 in world space and writing it locally would throw the child to world x 21.
    auto tween = std::make_shared<ValueTween<Vector3>>(
        a.Getter(local ? &Transform::localPosition : &Transform::position),
        a.Setter(local ? &Transform::SetLocalPosition : &Transform::SetPosition), to, seconds);
    tween->SetSnapping(snapping);
    return Targeted(std::move(tween), a.handle.id());
}

std::shared_ptr<Sequence> MakeJump(Transform& t, Vector3 end, float power, int count, float seconds,
                                   bool snapping, bool local) {
    TransformAccess a{TransformHandle(t)};
    // The inner tween is not passed to Play: the sequence drives it, and registering it as well
    // would only give the manager an entry to sweep out.
    auto jump =
        std::make_shared<JumpTween>(a.Getter(local ? &Transform::localPosition : &Transform::position),
                                    a.Setter(local ? &Transform::SetLocalPosition : &Transform::SetPosition),
                                    end, power, count, seconds, snapping);
    jump->SetTarget(a.handle.id());
    auto seq = std::make_shared<Sequence>();
    seq->Append(jump);
    // The sequence needs the id too, since the manager's searches skip tweens inside a sequence
    // and would not find the jump through its inner tween.
    return Targeted(std::move(seq), a.handle.id());
}

// Takes the waypoints by value and moves them on into the tween, so the caller's list can change
// or go away afterwards.
std::shared_ptr<PathTween> MakePath(Transform& t, std::vector<Vector3> waypoints, float seconds,
                                    PathType type, PathMode mode, int resolution, engine::Color color,
                                    bool local) {
    TransformAccess a{TransformHandle(t)};
    auto tween =
        std::make_shared<PathTween>(a.Getter(local ? &Transform::localPosition : &Transform::position),
                                    a.Setter(local ? &Transform::SetLocalPosition : &Transform::SetPosition),
                                    std::move(waypoints), seconds, type, mode, resolution, color);
    return Targeted(std::move(tween), a.handle.id());
}

}  // namespace

// Registered while still empty, so fill it before the next tween update: a free tween with finite
// loops and a zero duration finishes in its first Update.
std::shared_ptr<Sequence> MakeSequence() {
    return Play(std::make_shared<Sequence>());
}

std::shared_ptr<ValueTween<Vector3>> Move(Transform& t, Vector3 to, float seconds, bool snapping) {
    return MakeMove(t, to, seconds, snapping, false);
}

std::shared_ptr<ValueTween<Vector3>> LocalMove(Transform& t, Vector3 to, float seconds, bool snapping) {
    return MakeMove(t, to, seconds, snapping, true);
}

std::shared_ptr<RotationTween> Rotate(Transform& t, Vector3 euler, float seconds, RotateMode mode) {
    // The last constructor argument is the only difference from LocalRotate. The id comes straight
    // from the scene object, as no TransformAccess is made here.
    return Targeted(std::make_shared<RotationTween>(t, euler, seconds, mode, false), t.sceneObject().id());
}

std::shared_ptr<RotationTween> LocalRotate(Transform& t, Vector3 euler, float seconds, RotateMode mode) {
    return Targeted(std::make_shared<RotationTween>(t, euler, seconds, mode, true), t.sceneObject().id());
}

// Reads and writes the local scale, so the parent's scale still multiplies the result.
std::shared_ptr<ValueTween<Vector3>> Scale(Transform& t, Vector3 to, float seconds) {
    TransformAccess a{TransformHandle(t)};
    auto tween = std::make_shared<ValueTween<Vector3>>(a.Getter(&Transform::localScale),
                                                       a.Setter(&Transform::SetLocalScale), to, seconds);
    return Targeted(std::move(tween), a.handle.id());
}

std::shared_ptr<ValueTween<Vector3>> Scale(Transform& t, float to, float seconds) {
    // Spelling out Vector3 selects the overload above; 2 becomes {2, 2, 2}. Passing the float on
    // would call this function again without end.
    return Scale(t, Vector3{to, to, to}, seconds);
}

// Works on the local position, so a parent that moves meanwhile still carries the transform along.
std::shared_ptr<VibrateTween> PunchPosition(Transform& t, Vector3 punch, float seconds, int vibrato,
                                            float elasticity, bool snapping) {
    TransformAccess a{TransformHandle(t)};
    auto tween =
        VibrateTween::Punch(a.Getter(&Transform::localPosition), a.Setter(&Transform::SetLocalPosition),
                            punch, seconds, vibrato, elasticity);
    // Snapping is not a parameter of the factory, so it is set on the finished tween, before
    // registration.
    tween->SetSnapping(snapping);
    return Targeted(std::move(tween), a.handle.id());
}

std::shared_ptr<VibrateTween> PunchRotation(Transform& t, Vector3 punch, float seconds, int vibrato,
                                            float elasticity) {
    TransformAccess a{TransformHandle(t)};
    // Treats the three Euler angles as a plain vector, so the punch is in degrees per axis.
    return Targeted(
        VibrateTween::Punch(a.Getter(&Transform::localEulerAngles), a.Setter(&Transform::SetLocalEulerAngles),
                            punch, seconds, vibrato, elasticity),
        a.handle.id());
}

// The punch is in scale units, so its visible effect depends on the current scale: 0.5 is half of
// a scale of 1 but a tenth of a scale of 5.
std::shared_ptr<VibrateTween> PunchScale(Transform& t, Vector3 punch, float seconds, int vibrato,
                                         float elasticity) {
    TransformAccess a{TransformHandle(t)};
    return Targeted(VibrateTween::Punch(a.Getter(&Transform::localScale), a.Setter(&Transform::SetLocalScale),
                                        punch, seconds, vibrato, elasticity),
                    a.handle.id());
}

std::shared_ptr<VibrateTween> ShakePosition(Transform& t, float seconds, Vector3 strength, int vibrato,
                                            float randomness, bool snapping, bool fadeOut) {
    TransformAccess a{TransformHandle(t)};
    // The factory takes strength before seconds, the reverse of this function. The closing false
    // is the planar flag, which only the getter and setter version of Shake leaves to the caller.
    auto tween =
        VibrateTween::Shake(a.Getter(&Transform::localPosition), a.Setter(&Transform::SetLocalPosition),
                            strength, seconds, vibrato, randomness, fadeOut, false);
    tween->SetSnapping(snapping);
    return Targeted(std::move(tween), a.handle.id());
}

std::shared_ptr<VibrateTween> ShakeRotation(Transform& t, float seconds, Vector3 strength, int vibrato,
                                            float randomness, bool fadeOut) {
    TransformAccess a{TransformHandle(t)};
    return Targeted(
        VibrateTween::Shake(a.Getter(&Transform::localEulerAngles), a.Setter(&Transform::SetLocalEulerAngles),
                            strength, seconds, vibrato, randomness, fadeOut, false),
        a.handle.id());
}

std::shared_ptr<VibrateTween> ShakeScale(Transform& t, float seconds, Vector3 strength, int vibrato,
                                         float randomness, bool fadeOut) {
    TransformAccess a{TransformHandle(t)};
    return Targeted(VibrateTween::Shake(a.Getter(&Transform::localScale), a.Setter(&Transform::SetLocalScale),
                                        strength, seconds, vibrato, randomness, fadeOut, false),
                    a.handle.id());
}

std::shared_ptr<Sequence> Jump(Transform& t, Vector3 end, float power, int count, float seconds,
                               bool snapping) {
    // Settings on the returned sequence cover the whole jump: OnComplete fires after the last hop,
    // and an ease set there bends the time of all hops together. Left unset, a sequence runs
    // linear.
    return MakeJump(t, end, power, count, seconds, snapping, false);
}

std::shared_ptr<Sequence> LocalJump(Transform& t, Vector3 end, float power, int count, float seconds,
                                    bool snapping) {
    return MakeJump(t, end, power, count, seconds, snapping, true);
}

std::shared_ptr<PathTween> Path(Transform& t, std::vector<Vector3> waypoints, float seconds, PathType type,
                                PathMode mode, int resolution, engine::Color previewColor) {
    return MakePath(t, std::move(waypoints), seconds, type, mode, resolution, previewColor, false);
}

std::shared_ptr<PathTween> LocalPath(Transform& t, std::vector<Vector3> waypoints, float seconds,
                                     PathType type, PathMode mode, int resolution,
                                     engine::Color previewColor) {
    return MakePath(t, std::move(waypoints), seconds, type, mode, resolution, previewColor, true);
}

// The point is copied, so the tween turns towards where it was at this call and does not follow
// something that moves.
std::shared_ptr<LookAtTween> LookAt(Transform& t, Vector3 worldPoint, float seconds,
                                    AxisConstraint constraint, Vector3 up) {
    return Targeted(std::make_shared<LookAtTween>(t, worldPoint, seconds, constraint, up),
                    t.sceneObject().id());
}

// Sets no target, so the tween does not end by itself when an object behind the closures is
// destroyed, and Kill by id cannot find it. Whatever they capture must outlive the tween, or the
// caller sets a target or keeps the pointer to kill it.
std::shared_ptr<VibrateTween> Punch(VibrateTween::Getter getter, VibrateTween::Setter setter, Vector3 punch,
                                    float seconds, int vibrato, float elasticity) {
    return Play(
        VibrateTween::Punch(std::move(getter), std::move(setter), punch, seconds, vibrato, elasticity));
}

// Has no target either, so the same lifetime rule holds for its getter and setter.
std::shared_ptr<VibrateTween> Shake(VibrateTween::Getter getter, VibrateTween::Setter setter,
                                    Vector3 strength, float seconds, int vibrato, float randomness,
                                    bool fadeOut, bool planar) {
    return Play(VibrateTween::Shake(std::move(getter), std::move(setter), strength, seconds, vibrato,
                                    randomness, fadeOut, planar));
}

// The other two overloads only work out an id and end up here. The search covers the current
// world's manager, so tweens registered in another world are not reached.
int Kill(ObjectId target, bool complete) {
    return TweenManager::Current().KillTweensOf(target, complete);
}
int Kill(const Object& target, bool complete) {
    return Kill(target.id(), complete);
}
int Kill(Transform& target, bool complete) {
    // The key is the scene object, not one property: moves, scales and shakes of this transform
    // are all killed together.
    return Kill(target.sceneObject().id(), complete);
}
// Endless tweens have no end to jump to, so they keep running after this call; Kill is the way to
// stop them.
int Complete(ObjectId target, bool withCallbacks) {
    return TweenManager::Current().CompleteTweensOf(target, withCallbacks);
}

}  // namespace engine::Tweens
