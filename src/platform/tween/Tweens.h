#pragma once
// Building tweens. Every builder makes the tween, hands it to the current
// world's TweenManager (it starts at the next tween update) and returns it for
// further settings. Transform tweens target the transform's scene object: they
// end quietly when it is destroyed, and Kill(object) finds them.
//
//   Tweens::Scale(shield, Vector3{0.9f, 0.9f, 0.9f}, 0.1f)->OnComplete([&] { ... });
//   auto seq = Tweens::MakeSequence();
//   seq->Append(Tweens::Move(t, {0, 0, 5}, 1.0f)).Join(Tweens::Scale(t, 2.0f, 0.5f));

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/MotionTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/ValueTween.h"

namespace engine::Tweens {

/// Registers `tween` with the current world's manager and returns it.
template <class T>
std::shared_ptr<T> Play(std::shared_ptr<T> tween) {
    TweenManager::Current().Add(tween);
    return tween;
}

/// Any value (float, int, Vector2/3/4, Color) through a getter and a setter, to `to` over `seconds`.
template <class T>
std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(const T&)> setter, T to,
                                  float seconds) {
    return Play(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to, seconds));
}

/// An empty sequence.
std::shared_ptr<Sequence> MakeSequence();

// ---- Transform ----
/// World position to `to` over `seconds`; `snapping` rounds to whole units.
std::shared_ptr<ValueTween<Vector3>> Move(Transform& t, Vector3 to, float seconds, bool snapping = false);
std::shared_ptr<ValueTween<Vector3>> LocalMove(Transform& t, Vector3 to, float seconds,
                                               bool snapping = false);
/// World rotation to Euler angles `euler` (degrees) with `mode`.
std::shared_ptr<RotationTween> Rotate(Transform& t, Vector3 euler, float seconds,
                                      RotateMode mode = RotateMode::Fast);
std::shared_ptr<RotationTween> LocalRotate(Transform& t, Vector3 euler, float seconds,
                                           RotateMode mode = RotateMode::Fast);
/// Local scale to `to`.
std::shared_ptr<ValueTween<Vector3>> Scale(Transform& t, Vector3 to, float seconds);
std::shared_ptr<ValueTween<Vector3>> Scale(Transform& t, float to, float seconds);

/// Punch of the local position by `punch`: `vibrato` oscillations, `elasticity` in [0, 1].
std::shared_ptr<VibrateTween> PunchPosition(Transform& t, Vector3 punch, float seconds, int vibrato = 10,
                                            float elasticity = 1.0f, bool snapping = false);
/// Punch of the local rotation by Euler angles `punch` (degrees).
std::shared_ptr<VibrateTween> PunchRotation(Transform& t, Vector3 punch, float seconds, int vibrato = 10,
                                            float elasticity = 1.0f);
std::shared_ptr<VibrateTween> PunchScale(Transform& t, Vector3 punch, float seconds, int vibrato = 10,
                                         float elasticity = 1.0f);
/// Shake of the local position with `strength` per axis; `randomness` in degrees, 0..180.
std::shared_ptr<VibrateTween> ShakePosition(Transform& t, float seconds, Vector3 strength, int vibrato = 10,
                                            float randomness = 90.0f, bool snapping = false,
                                            bool fadeOut = true);
std::shared_ptr<VibrateTween> ShakeRotation(Transform& t, float seconds, Vector3 strength, int vibrato = 10,
                                            float randomness = 90.0f, bool fadeOut = true);
std::shared_ptr<VibrateTween> ShakeScale(Transform& t, float seconds, Vector3 strength, int vibrato = 10,
                                         float randomness = 90.0f, bool fadeOut = true);

/// A jump to world position `end`: `count` hops (at least 1) of height `power`. The jump is a sequence.
std::shared_ptr<Sequence> Jump(Transform& t, Vector3 end, float power, int count, float seconds,
                               bool snapping = false);
/// The same in local position.
std::shared_ptr<Sequence> LocalJump(Transform& t, Vector3 end, float power, int count, float seconds,
                                    bool snapping = false);

/// Along world-space `waypoints`, starting from where the target is; `resolution` (at least 1) is the
/// number of pieces per curved segment.
std::shared_ptr<PathTween> Path(Transform& t, std::vector<Vector3> waypoints, float seconds,
                                PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                                int resolution = 10, engine::Color previewColor = {0, 1, 0, 1});
std::shared_ptr<PathTween> LocalPath(Transform& t, std::vector<Vector3> waypoints, float seconds,
                                     PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                                     int resolution = 10, engine::Color previewColor = {0, 1, 0, 1});

/// Turns the world rotation to face `worldPoint`, limited to `constraint`, with `up` as the up direction.
std::shared_ptr<LookAtTween> LookAt(Transform& t, Vector3 worldPoint, float seconds,
                                    AxisConstraint constraint = AxisConstraint::None,
                                    Vector3 up = Vector3::Up());

// ---- Vector punch and shake through a getter and a setter (for 2D values, pass x and y) ----
std::shared_ptr<VibrateTween> Punch(VibrateTween::Getter getter, VibrateTween::Setter setter, Vector3 punch,
                                    float seconds, int vibrato = 10, float elasticity = 1.0f);
std::shared_ptr<VibrateTween> Shake(VibrateTween::Getter getter, VibrateTween::Setter setter,
                                    Vector3 strength, float seconds, int vibrato = 10,
                                    float randomness = 90.0f, bool fadeOut = true, bool planar = false);

// ---- Control by target ----
/// Kills every free tween of `target` (completing each first when `complete`); returns how many.
int Kill(ObjectId target, bool complete = false);
int Kill(const Object& target, bool complete = false);
int Kill(Transform& target, bool complete = false);
/// Completes every free tween of `target`; returns how many.
int Complete(ObjectId target, bool withCallbacks = false);

}  // namespace engine::Tweens
