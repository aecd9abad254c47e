/*
 * Gives the animation layer's enums, records, assets and components the names by which authored
 * data and callbacks refer to them. One public function runs three helpers in turn: one for clips,
 * one for controllers and one for the two components. Each helper builds chains on the shared
 * registry from content::Types(), pairing a string with an enum value, a member pointer or a
 * callable. A Range in a chain follows the field it bounds.
 */
#include "platform/animation/AnimationTypes.h"

#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/RotationConstraint.h"
#include "platform/content/TypeRegistry.h"

namespace engine {

namespace {

// The strings here are the words of the clip file format, so changing one means changing the
// assets that use it. The C++ names may change freely as long as the strings stay.
void RegisterClipTypes() {
    using content::Types;
    Types()
        .Enum<AnimationProperty>("AnimationProperty")
        .Value("LocalPosition", AnimationProperty::LocalPosition)
        .Value("LocalRotation", AnimationProperty::LocalRotation)
        .Value("LocalScale", AnimationProperty::LocalScale)
        .Value("Active", AnimationProperty::Active)
        .Value("AnchoredPosition", AnimationProperty::AnchoredPosition)
        .Value("SizeDelta", AnimationProperty::SizeDelta)
        .Value("Color", AnimationProperty::Color)
        .Value("Alpha", AnimationProperty::Alpha)
        .Value("GroupAlpha", AnimationProperty::GroupAlpha);
    Types()
        .Enum<KeyInterpolation>("KeyInterpolation")
        .Value("Linear", KeyInterpolation::Linear)
        .Value("Smooth", KeyInterpolation::Smooth)
        .Value("Step", KeyInterpolation::Step);
    // A key's value can be authored as a number, true/false, a list or a colour string, because
    // AnimationValue has its own FieldTraits instead of a record here.
    Types()
        .Record<AnimationKey>("AnimationKey")
        .Field("time", &AnimationKey::time)
        .Field("value", &AnimationKey::value);
    Types()
        .Record<AnimationCurve>("AnimationCurve")
        .Field("path", &AnimationCurve::path)
        .Field("property", &AnimationCurve::property)
        .Field("interpolation", &AnimationCurve::interpolation)
        .Field("keys", &AnimationCurve::keys);
    // The argument also goes through its own FieldTraits, which is how one field can hold a flag,
    // a number or a string.
    Types()
        .Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("call", &AnimationEvent::call)
        .Field("arg", &AnimationEvent::arg);
    // A length of 0 is within the range because it means a still pose; the upper bound is 3600
    // seconds.
    Types()
        .Asset<AnimationClip>("AnimationClip", "Animation/Animation Clip", "New Animation Clip")
        .Field("length", &AnimationClip::length)
        .Range(0.0, 3600.0)
        .Field("loop", &AnimationClip::loop)
        .Field("curves", &AnimationClip::curves)
        .Field("events", &AnimationClip::events);
}

void RegisterControllerTypes() {
    using content::Types;
    Types()
        .Enum<AnimatorParameterKind>("AnimatorParameterKind")
        .Value("Bool", AnimatorParameterKind::Bool)
        .Value("Trigger", AnimatorParameterKind::Trigger)
        .Value("Float", AnimatorParameterKind::Float)
        .Value("Integer", AnimatorParameterKind::Integer);
    // True and Set pass on the same values; they differ in that a transition taken on Set clears
    // the parameter afterwards. Keep both names apart for that reason.
    Types()
        .Enum<AnimatorConditionTest>("AnimatorConditionTest")
        .Value("True", AnimatorConditionTest::True)
        .Value("False", AnimatorConditionTest::False)
        .Value("Set", AnimatorConditionTest::Set)
        .Value("Greater", AnimatorConditionTest::Greater)
        .Value("Less", AnimatorConditionTest::Less)
        .Value("Equals", AnimatorConditionTest::Equals)
        .Value("NotEquals", AnimatorConditionTest::NotEquals);
    // The authored name is "default", which C++ reserves as a keyword, so the member behind it is
    // called defaultValue.
    Types()
        .Record<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("kind", &AnimatorParameter::kind)
        .Field("default", &AnimatorParameter::defaultValue);
    // The state's speed multiplies the animator's own: a state at 2 under an animator at 1.5 moves
    // its clip 3 seconds for each second of frame time.
    Types()
        .Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Range(0.0, 1000.0);
    Types()
        .Record<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("test", &AnimatorCondition::test)
        .Field("threshold", &AnimatorCondition::threshold);
    // Unlike duration, exitTime has no Range: the animator tests an exit time only when it is 0 or
    // more, so a negative one means that the conditions alone decide.
    Types()
        .Record<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("anyState", &AnimatorTransition::anyState)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Range(0.0, 3600.0)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    Types()
        .Asset<AnimatorController>("AnimatorController", "Animation/Animator Controller",
                                   "New Animator Controller")
        .Field("parameters", &AnimatorController::parameters)
        .Field("defaultState", &AnimatorController::defaultState)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions);
}

void RegisterComponents() {
    using content::Types;
    // Operations are called by name with at most one argument, so setting a bool is split into one
    // operation for true and one for false. The lambdas also pick the overload that takes a name,
    // since the trigger and bool setters exist for ids too; Rebind can be passed directly.
    Types()
        .Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Range(0.0, 1000.0)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Operation("SetTrigger", [](Animator& a, std::string name) { a.SetTrigger(name); })
        .Operation("ResetTrigger", [](Animator& a, std::string name) { a.ResetTrigger(name); })
        .Operation("SetBoolTrue", [](Animator& a, std::string name) { a.SetBool(name, true); })
        .Operation("SetBoolFalse", [](Animator& a, std::string name) { a.SetBool(name, false); })
        .Operation("Play", [](Animator& a, std::string state) { a.Play(state); })
        .Operation("SetSpeed", [](Animator& a, float speed) { a.speed = speed; })
        .Operation("Rebind", &Animator::Rebind);
    Types()
        .Enum<RotationConstraintMode>("RotationConstraintMode")
        .Value("CopyHeading", RotationConstraintMode::CopyHeading)
        .Value("LookAtHeading", RotationConstraintMode::LookAtHeading)
        .Value("LookAt", RotationConstraintMode::LookAt);
    // SetSource takes an object, which the fixed argument of an animation event cannot carry, as
    // that holds only a flag, a number or a string.
    Types()
        .Component<RotationConstraint>("RotationConstraint")
        .Field("source", &RotationConstraint::source)
        .Field("mode", &RotationConstraint::mode)
        .Field("offset", &RotationConstraint::offset)
        .Field("turnRate", &RotationConstraint::turnRate)
        .Range(0.0, 100000.0)
        .Operation("SetSource", [](RotationConstraint& c, SceneObject* source) { c.source = source; });
}

}  // namespace

void RegisterAnimationTypes() {
    RegisterClipTypes();
    RegisterControllerTypes();
    RegisterComponents();
}

}  // namespace engine
