/*
 * Builds the tween that a step plays, from its authored fields and its target. The steps with a
 * selective end vector resolve it against the target's value at the moment Prepare runs, so
 * preparing the same step later can give another end. Movers, rotators, scalers and anchor movers
 * then branch on Type into a shake, a punch or a plain tween. The plain branch and the size step
 * finish in ApplyFrom; jumps, look-ats and paths have no "from" options and return their tween
 * directly.
 */
#include "tween/DOSteps.h"

#include "platform/tween/PropertyTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiProperties.h"

namespace bulwark::tween {

namespace Tweens = engine::Tweens;
using engine::TweenPtr;
using engine::Vector2;
using engine::Vector3;

namespace {

// The "from" options shared by the plain tweens.
template <class T, class Tween>
TweenPtr ApplyFrom(std::shared_ptr<Tween> tween, bool from, bool setFrom, const T& fromValue) {
    // setFrom counts only together with from: with from false, neither the flag nor fromValue has
    // an effect.
    if (from) {
        if (setFrom) {
            tween->From(fromValue);
        } else {
            tween->From();
        }
    }
    // The tween keeps its concrete type up to this point, because From takes a typed value; the
    // return converts it to the common pointer.
    return tween;
}

}  // namespace

TweenPtr DOMover::Prepare() {
    engine::Transform& t = *target();
    // The space read here must match the tween chosen below. Under an unrotated, unscaled parent
    // at x = 10, a child at local x = 2 reads 12 in world space; giving that 12 to LocalMove would
    // put the child at world x = 22.
    Vector3 end = TargetPosition.GetValue(IsLocal ? t.localPosition() : t.position());
    // Shake and punch return before ApplyFrom, so the From fields do nothing for them. Note the
    // argument order: shake takes Duration before the vector, punch after it.
    if (Type == DOType::Shake) {
        return Tweens::ShakePosition(t, Duration, end, Vibrato, Randomness, SnapValues, Fadeout);
    }
    if (Type == DOType::Punch) {
        return Tweens::PunchPosition(t, end, Duration, Vibrato, static_cast<float>(Elasticity), SnapValues);
    }
    auto tween = IsLocal ? Tweens::LocalMove(t, end, Duration, SnapValues)
                         : Tweens::Move(t, end, Duration, SnapValues);
    return ApplyFrom(tween, From, SetFromPosition, FromPosition);
}

TweenPtr DORotator::Prepare() {
    engine::Transform& t = *target();
    Vector3 end = TargetRotation.GetValue(IsLocal ? t.localEulerAngles() : t.eulerAngles());
    if (Type == DOType::Shake) {
        return Tweens::ShakeRotation(t, Duration, end, Vibrato, Randomness, Fadeout);
    }
    if (Type == DOType::Punch) {
        return Tweens::PunchRotation(t, end, Duration, Vibrato, static_cast<float>(Elasticity));
    }
    // RotateMode reaches the plain rotation alone; the shake and punch calls above do not take it.
    auto tween = IsLocal ? Tweens::LocalRotate(t, end, Duration, RotateMode)
                         : Tweens::Rotate(t, end, Duration, RotateMode);
    return ApplyFrom(tween, From, SetFromRotation, FromRotation);
}

TweenPtr DOScaler::Prepare() {
    engine::Transform& t = *target();
    Vector3 end = TargetScale.GetValue(t.localScale());
    if (Type == DOType::Shake) {
        return Tweens::ShakeScale(t, Duration, end, Vibrato, Randomness, Fadeout);
    }
    if (Type == DOType::Punch) {
        return Tweens::PunchScale(t, end, Duration, Vibrato, static_cast<float>(Elasticity));
    }
    return ApplyFrom(Tweens::Scale(t, end, Duration), From, SetFromScale, FromScale);
}

TweenPtr DOJumper::Prepare() {
    engine::Transform& t = *target();
    Vector3 end = EndPosition.GetValue(t.position());  // world position even for a local jump
    return IsLocal ? Tweens::LocalJump(t, end, JumpPower, JumpCount, Duration, SnapValues)
                   : Tweens::Jump(t, end, JumpPower, JumpCount, Duration, SnapValues);
}

TweenPtr DOLookAt::Prepare() {
    // TargetPosition is a plain vector here, so all three coordinates are used as authored.
    return Tweens::LookAt(*target(), TargetPosition, Duration, AxisConstraint, Up);
}

TweenPtr DOPather::Prepare() {
    return IsLocal ? Tweens::LocalPath(*target(), Path, Duration, PathType, PathMode, Resolution, PathColor)
                   : Tweens::Path(*target(), Path, Duration, PathType, PathMode, Resolution, PathColor);
}

TweenPtr DOAnchorMover::Prepare() {
    engine::RectTransform& r = *target();
    Vector2 end = TargetPosition.GetValue(r.anchoredPosition);
    if (Type == DOType::Shake) {
        return Tweens::ShakeProperty(r, engine::UiProperties::kAnchoredPosition, Duration, end, Vibrato,
                                     Randomness, SnapValues, Fadeout);
    }
    if (Type == DOType::Punch) {
        return Tweens::PunchProperty(r, engine::UiProperties::kAnchoredPosition, end, Duration, Vibrato,
                                     static_cast<float>(Elasticity), SnapValues);
    }
    // This generic property tween takes no snapping argument, unlike Move, so snapping is set
    // while the concrete type is still at hand.
    auto tween = Tweens::Property(r, engine::UiProperties::kAnchoredPosition, end, Duration);
    tween->SetSnapping(SnapValues);
    return ApplyFrom(tween, From, SetFromPosition, FromPosition);
}

TweenPtr DOSizeDelta::Prepare() {
    engine::RectTransform& r = *target();
    Vector2 end = TargetSizeDelta.GetValue(r.sizeDelta);
    auto tween = Tweens::Property(r, engine::UiProperties::kSizeDelta, end, Duration);
    tween->SetSnapping(SnapValues);
    return ApplyFrom(tween, From, SetFromSizeDelta, FromSizeDelta);
}

}  // namespace bulwark::tween
