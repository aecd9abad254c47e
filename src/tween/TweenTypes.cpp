#include "tween/TweenTypes.h"

#include <string>

#include "platform/content/TypeRegistry.h"
#include "tween/DOSteps.h"
#include "tween/DOTweener.h"

void RegisterTweenTypes() {
    using engine::content::Types;

    Types().Enum<engine::Ease>("Ease");
    Types().Enum<engine::LoopType>("LoopType");
    Types().Enum<engine::RotateMode>("RotateMode");
    Types().Enum<engine::AxisConstraint>("AxisConstraint");
    Types().Enum<engine::PathType>("PathType");
    Types().Enum<engine::PathMode>("PathMode");
    Types().Enum<ToType>("ToType");
    Types().Enum<DOType>("DOType");
    Types().Enum<DOerType>("DOerType");
    Types().Enum<PlayOptions>("PlayOptions");
    Types().Enum<KillOptions>("KillOptions");

    Types()
        .Record<SelectiveVector2>("SelectiveVector2")
        .Field("ToType", &SelectiveVector2::ToType)
        .Field("x", &SelectiveVector2::x)
        .Field("y", &SelectiveVector2::y);
    Types()
        .Record<SelectiveVector3>("SelectiveVector3")
        .Field("ToType", &SelectiveVector3::ToType)
        .Field("x", &SelectiveVector3::x)
        .Field("y", &SelectiveVector3::y)
        .Field("z", &SelectiveVector3::z);

    Types()
        .Asset<DOBase>("DOBase")
        .Field("Delay", &DOBase::Delay)
        .Field("Ease", &DOBase::Ease)
        .Field("LoopCount", &DOBase::LoopCount)
        .Field("LoopType", &DOBase::LoopType);
    Types().Asset<DOTimed>("DOTimed").Field("Duration", &DOTimed::Duration);
    Types().Asset<DOTransform>("DOTransform");
    Types().Asset<DORectTransform>("DORectTransform");

    Types()
        .Asset<DOMover>("DOMover", "DOTweeners/Transform/Mover", "DOMover")
        .Field("TargetPosition", &DOMover::TargetPosition)
        .Field("Type", &DOMover::Type)
        .Field("Vibrato", &DOMover::Vibrato)
        .Field("Elasticity", &DOMover::Elasticity)
        .Field("Randomness", &DOMover::Randomness)
        .Field("Fadeout", &DOMover::Fadeout)
        .Field("From", &DOMover::From)
        .Field("SetFromPosition", &DOMover::SetFromPosition)
        .Field("FromPosition", &DOMover::FromPosition)
        .Field("IsLocal", &DOMover::IsLocal)
        .Field("SnapValues", &DOMover::SnapValues);
    Types()
        .Asset<DORotator>("DORotator", "DOTweeners/Transform/Rotator", "DORotator")
        .Field("TargetRotation", &DORotator::TargetRotation)
        .Field("Type", &DORotator::Type)
        .Field("Vibrato", &DORotator::Vibrato)
        .Field("Elasticity", &DORotator::Elasticity)
        .Field("Randomness", &DORotator::Randomness)
        .Field("Fadeout", &DORotator::Fadeout)
        .Field("RotateMode", &DORotator::RotateMode)
        .Field("From", &DORotator::From)
        .Field("SetFromRotation", &DORotator::SetFromRotation)
        .Field("FromRotation", &DORotator::FromRotation)
        .Field("IsLocal", &DORotator::IsLocal);
    Types()
        .Asset<DOScaler>("DOScaler", "DOTweeners/Transform/Scaler", "DOScaler")
        .Field("TargetScale", &DOScaler::TargetScale)
        .Field("Type", &DOScaler::Type)
        .Field("Vibrato", &DOScaler::Vibrato)
        .Field("Elasticity", &DOScaler::Elasticity)
        .Field("Randomness", &DOScaler::Randomness)
        .Field("Fadeout", &DOScaler::Fadeout)
        .Field("From", &DOScaler::From)
        .Field("SetFromScale", &DOScaler::SetFromScale)
        .Field("FromScale", &DOScaler::FromScale);
    Types()
        .Asset<DOJumper>("DOJumper", "DOTweeners/Transform/Jumper", "DOJumper")
        .Field("EndPosition", &DOJumper::EndPosition)
        .Field("JumpPower", &DOJumper::JumpPower)
        .Field("JumpCount", &DOJumper::JumpCount)
        .Field("SnapValues", &DOJumper::SnapValues)
        .Field("IsLocal", &DOJumper::IsLocal);
    Types()
        .Asset<DOLookAt>("DOLookAt", "DOTweeners/Transform/LookAt", "DOLookAt")
        .Field("TargetPosition", &DOLookAt::TargetPosition)
        .Field("AxisConstraint", &DOLookAt::AxisConstraint)
        .Field("Up", &DOLookAt::Up);
    Types()
        .Asset<DOPather>("DOPather", "DOTweeners/Transform/Pather", "DOPather")
        .Field("Path", &DOPather::Path)
        .Field("PathType", &DOPather::PathType)
        .Field("PathMode", &DOPather::PathMode)
        .Field("Resolution", &DOPather::Resolution)
        .Field("PathColor", &DOPather::PathColor)
        .Field("IsLocal", &DOPather::IsLocal);
    Types()
        .Asset<DOAnchorMover>("DOAnchorMover", "DOTweeners/RectTransform/AnchorMover", "DOAnchorMover")
        .Field("TargetPosition", &DOAnchorMover::TargetPosition)
        .Field("Type", &DOAnchorMover::Type)
        .Field("Vibrato", &DOAnchorMover::Vibrato)
        .Field("Elasticity", &DOAnchorMover::Elasticity)
        .Field("Randomness", &DOAnchorMover::Randomness)
        .Field("Fadeout", &DOAnchorMover::Fadeout)
        .Field("From", &DOAnchorMover::From)
        .Field("SetFromPosition", &DOAnchorMover::SetFromPosition)
        .Field("FromPosition", &DOAnchorMover::FromPosition)
        .Field("SnapValues", &DOAnchorMover::SnapValues);
    Types()
        .Asset<DOSizeDelta>("DOSizeDelta", "DOTweeners/RectTransform/SizeDelta", "DOSizeDelta")
        .Field("TargetSizeDelta", &DOSizeDelta::TargetSizeDelta)
        .Field("From", &DOSizeDelta::From)
        .Field("SetFromSizeDelta", &DOSizeDelta::SetFromSizeDelta)
        .Field("FromSizeDelta", &DOSizeDelta::FromSizeDelta)
        .Field("SnapValues", &DOSizeDelta::SnapValues);

    Types()
        .Record<DOer>("DOer")
        .Field("Target", &DOer::Target)
        .Field("Tween", &DOer::Tween)
        .Field("OnStart", &DOer::OnStart)
        .Field("OnComplete", &DOer::OnComplete);
    Types()
        .Record<DOerSequence>("DOerSequence")
        .Field("DOerType", &DOerSequence::DOerType)
        .Field("insertTime", &DOerSequence::insertTime)
        .Field("callback", &DOerSequence::callback)
        .Field("DOer", &DOerSequence::DOer);
    Types()
        .Asset<DOSequence>("DOSequence", "DOTweeners/DOSequence", "DOSequence")
        .Field("DOers", &DOSequence::DOers);

    Types()
        .Record<NamedDOer>("NamedDOer")
        .Field("tweenName", &NamedDOer::tweenName)
        .Field("tween", &NamedDOer::tween)
        .Field("playOptions", &NamedDOer::playOptions)
        .Field("killOptions", &NamedDOer::killOptions);
    // Bindable forms: one name at a time, killing without completing and completing without callbacks.
    Types()
        .Component<DOTweener>("DOTweener")
        .Field("_baseDOers", &DOTweener::_baseDOers)
        .Operation("PlayAll", &DOTweener::PlayAll)
        .Operation("PlayNamed", [](DOTweener& t, std::string name) { t.PlayNamed({name}); })
        .Operation("KillAll", [](DOTweener& t, bool complete) { t.KillAll(complete); })
        .Operation("KillNamed", [](DOTweener& t, std::string name) { t.KillNamed(false, {name}); })
        .Operation("CompleteAll", [](DOTweener& t, bool withCallbacks) { t.CompleteAll(withCallbacks); })
        .Operation("CompleteNamed", [](DOTweener& t, std::string name) { t.CompleteNamed(false, {name}); });
}
