/*
 * Describes the tween enums, records, step assets and the tweener component to the content type
 * registry, so that authored files can refer to them by name. Nothing is played here; the calls
 * tie text names to enum values, member pointers and operations. Among the types registered here,
 * enums come first, then the selective vectors, the shared bases, the concrete steps, the sequence
 * types and last the component. Keep a new type ahead of those whose fields use it, as the present
 * order does.
 */
#include "tween/TweenTypes.h"

#include <string>
#include <utility>

#include "platform/content/TypeRegistry.h"
#include "tween/DOSteps.h"
#include "tween/DOTweener.h"

namespace bulwark::tween {

namespace {

/// Authored names of the ease kinds (the internal kinds 36 and 37 have none).
constexpr std::pair<const char*, engine::Ease> kEaseNames[] = {
    {"Unset", engine::Ease::Unset},           {"Linear", engine::Ease::Linear},
    {"InSine", engine::Ease::InSine},         {"OutSine", engine::Ease::OutSine},
    {"InOutSine", engine::Ease::InOutSine},   {"InQuad", engine::Ease::InQuad},
    {"OutQuad", engine::Ease::OutQuad},       {"InOutQuad", engine::Ease::InOutQuad},
    {"InCubic", engine::Ease::InCubic},       {"OutCubic", engine::Ease::OutCubic},
    {"InOutCubic", engine::Ease::InOutCubic}, {"InQuart", engine::Ease::InQuart},
    {"OutQuart", engine::Ease::OutQuart},     {"InOutQuart", engine::Ease::InOutQuart},
    {"InQuint", engine::Ease::InQuint},       {"OutQuint", engine::Ease::OutQuint},
    {"InOutQuint", engine::Ease::InOutQuint}, {"InExpo", engine::Ease::InExpo},
    {"OutExpo", engine::Ease::OutExpo},       {"InOutExpo", engine::Ease::InOutExpo},
    {"InCirc", engine::Ease::InCirc},         {"OutCirc", engine::Ease::OutCirc},
    {"InOutCirc", engine::Ease::InOutCirc},   {"InElastic", engine::Ease::InElastic},
    {"OutElastic", engine::Ease::OutElastic}, {"InOutElastic", engine::Ease::InOutElastic},
    {"InBack", engine::Ease::InBack},         {"OutBack", engine::Ease::OutBack},
    {"InOutBack", engine::Ease::InOutBack},   {"InBounce", engine::Ease::InBounce},
    {"OutBounce", engine::Ease::OutBounce},   {"InOutBounce", engine::Ease::InOutBounce},
    {"Flash", engine::Ease::Flash},           {"InFlash", engine::Ease::InFlash},
    {"OutFlash", engine::Ease::OutFlash},     {"InOutFlash", engine::Ease::InOutFlash},
};

}  // namespace

// In each Field call the string is the name used by content and the member pointer is the code
// side. A C++ member can be renamed freely while its string stays; changing a string cuts off
// files that still use the old key.
void RegisterTweenTypes() {
    using engine::content::Types;

    // Authored files may give these by name ("Ease": "OutQuad") or by number; files written by the tools
    // use numbers.
    auto ease = Types().Enum<engine::Ease>("Ease");
    // The ease builder is kept in a variable so that the loop can add to it. A new named ease
    // needs just one more row in kEaseNames.
    for (const auto& [name, value] : kEaseNames) {
        ease.Value(name, value);
    }
    // Used by the LoopType field of DOBase. As files may hold the number instead of the name,
    // renumbering an enumerator changes what existing files mean; this goes for the other enums
    // below too.
    Types()
        .Enum<engine::LoopType>("LoopType")
        .Value("Restart", engine::LoopType::Restart)
        .Value("Yoyo", engine::LoopType::Yoyo)
        .Value("Incremental", engine::LoopType::Incremental);
    // Read by DORotator, and there by the plain rotation, not by a shake or punch.
    Types()
        .Enum<engine::RotateMode>("RotateMode")
        .Value("Fast", engine::RotateMode::Fast)
        .Value("FastBeyond360", engine::RotateMode::FastBeyond360)
        .Value("WorldAxisAdd", engine::RotateMode::WorldAxisAdd)
        .Value("LocalAxisAdd", engine::RotateMode::LocalAxisAdd);
    // Used by DOLookAt, which hands the value to the look-at tween unchanged.
    Types()
        .Enum<engine::AxisConstraint>("AxisConstraint")
        .Value("None", engine::AxisConstraint::None)
        .Value("X", engine::AxisConstraint::X)
        .Value("Y", engine::AxisConstraint::Y)
        .Value("Z", engine::AxisConstraint::Z)
        .Value("W", engine::AxisConstraint::W);
    // The shape of a DOPather path. Resolution, the number of pieces per curved segment, matters
    // for the curved types and not for Linear.
    Types()
        .Enum<engine::PathType>("PathType")
        .Value("Linear", engine::PathType::Linear)
        .Value("CatmullRom", engine::PathType::CatmullRom)
        .Value("CubicBezier", engine::PathType::CubicBezier);
    // Passed on by DOPather for local and world paths alike.
    Types()
        .Enum<engine::PathMode>("PathMode")
        .Value("Ignore", engine::PathMode::Ignore)
        .Value("Full3D", engine::PathMode::Full3D)
        .Value("TopDown2D", engine::PathMode::TopDown2D)
        .Value("SideScroller2D", engine::PathMode::SideScroller2D);
    // A flag set: combinations are authored as their sum (ToX | ToZ is 10).
    Types()
        .Enum<ToType>("ToType")
        .Value("None", ToType::None)
        .Value("ToX", ToType::ToX)
        .Value("ToY", ToType::ToY)
        .Value("ToZ", ToType::ToZ);
    // Chooses the branch in the Prepare of the mover, rotator, scaler and anchor mover. They test
    // for Shake and Punch, so any other number builds the plain tween, just as Default does.
    Types()
        .Enum<DOType>("DOType")
        .Value("Default", DOType::Default)
        .Value("Punch", DOType::Punch)
        .Value("Shake", DOType::Shake);
    // Append and Insert each have a callback counterpart; Join has none.
    Types()
        .Enum<DOerType>("DOerType")
        .Value("Append", DOerType::Append)
        .Value("Join", DOerType::Join)
        .Value("Insert", DOerType::Insert)
        .Value("AppendCallback", DOerType::AppendCallback)
        .Value("InsertCallback", DOerType::InsertCallback);
    // Each value but DontPlay matches one lifecycle call of DOTweener: PlayOnAwake (2) plays from
    // OnCreate, PlayOnEnabled (1) from OnEnable and PlayOnStart (3) from OnStart. The numbers do
    // not give the order of those calls.
    Types()
        .Enum<PlayOptions>("PlayOptions")
        .Value("DontPlay", PlayOptions::DontPlay)
        .Value("PlayOnEnabled", PlayOptions::PlayOnEnabled)
        .Value("PlayOnAwake", PlayOptions::PlayOnAwake)
        .Value("PlayOnStart", PlayOptions::PlayOnStart);
    // Registered so that authored values can be loaded and kept. DOTweener does not consult them:
    // whether a kill completes first depends on the argument of the call, so an entry authored
    // with KillComplete (2) is still killed without completing by PlayAll.
    Types()
        .Enum<KillOptions>("KillOptions")
        .Value("Default", KillOptions::Default)
        .Value("KillDontComplete", KillOptions::KillDontComplete)
        .Value("KillComplete", KillOptions::KillComplete)
        .Value("CompleteWithoutCallbacks", KillOptions::CompleteWithoutCallbacks)
        .Value("CompleteWithCallbacks", KillOptions::CompleteWithCallbacks);

    // The two-axis form shares the ToType flags with the three-axis one but has no z key, so ToZ
    // has no coordinate to go with here.
    Types()
        .Record<SelectiveVector2>("SelectiveVector2")
        .Field("ToType", &SelectiveVector2::ToType)
        .Field("x", &SelectiveVector2::x)
        .Field("y", &SelectiveVector2::y);
    // ToType is both the enum's registered name and the key of the field that holds it, here and
    // in the two-axis record.
    Types()
        .Record<SelectiveVector3>("SelectiveVector3")
        .Field("ToType", &SelectiveVector3::ToType)
        .Field("x", &SelectiveVector3::x)
        .Field("y", &SelectiveVector3::y)
        .Field("z", &SelectiveVector3::z);

    // These four keys are declared once, on the base. The concrete steps below do not list them
    // again, so a change here concerns all of them.
    Types()
        .Asset<DOBase>("DOBase")
        .Field("Delay", &DOBase::Delay)
        .Field("Ease", &DOBase::Ease)
        .Field("LoopCount", &DOBase::LoopCount)
        .Field("LoopType", &DOBase::LoopType);
    // Duration is likewise declared here and not by the steps, although each of their Prepare
    // methods passes it to the tween, in seconds.
    Types().Asset<DOTimed>("DOTimed").Field("Duration", &DOTimed::Duration);
    // The two target bases add no keys of their own. Six of the steps build on DOTransform and two
    // on DORectTransform.
    Types().Asset<DOTransform>("DOTransform");
    Types().Asset<DORectTransform>("DORectTransform");

    // Elasticity is a whole number in the step and becomes a float only when the punch is built,
    // so a value such as 0.5 cannot be held. The three From keys work as a chain: FromPosition
    // counts when both From and SetFromPosition are true, and only for Type Default.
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
    // Follows the mover's keys, with RotateMode added and no SnapValues. TargetRotation and
    // FromRotation are Euler angles in degrees.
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
    // Has no IsLocal key, because the step reads and tweens the local scale alone.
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
    // Has neither Type nor From keys: the step builds a jump in every case, and IsLocal selects
    // between the two jump calls.
    Types()
        .Asset<DOJumper>("DOJumper", "DOTweeners/Transform/Jumper", "DOJumper")
        .Field("EndPosition", &DOJumper::EndPosition)
        .Field("JumpPower", &DOJumper::JumpPower)
        .Field("JumpCount", &DOJumper::JumpCount)
        .Field("SnapValues", &DOJumper::SnapValues)
        .Field("IsLocal", &DOJumper::IsLocal);
    // TargetPosition is a plain vector here, while the mover's key of the same name holds a
    // selective vector with flags. The two values are not interchangeable in content.
    Types()
        .Asset<DOLookAt>("DOLookAt", "DOTweeners/Transform/LookAt", "DOLookAt")
        .Field("TargetPosition", &DOLookAt::TargetPosition)
        .Field("AxisConstraint", &DOLookAt::AxisConstraint)
        .Field("Up", &DOLookAt::Up);
    // IsLocal decides how the points in Path are read, so switching it on an authored step without
    // converting the points moves the whole route, unless the parent's space equals world space.
    Types()
        .Asset<DOPather>("DOPather", "DOTweeners/Transform/Pather", "DOPather")
        .Field("Path", &DOPather::Path)
        .Field("PathType", &DOPather::PathType)
        .Field("PathMode", &DOPather::PathMode)
        .Field("Resolution", &DOPather::Resolution)
        .Field("PathColor", &DOPather::PathColor)
        .Field("IsLocal", &DOPather::IsLocal);
    // Unlike DOMover it has no IsLocal, since the anchored position is a single property.
    // TargetPosition is a selective two-axis vector, FromPosition a plain one.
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
    // Has no Type key, so this step is a plain tween in every case and its From keys are never
    // bypassed.
    Types()
        .Asset<DOSizeDelta>("DOSizeDelta", "DOTweeners/RectTransform/SizeDelta", "DOSizeDelta")
        .Field("TargetSizeDelta", &DOSizeDelta::TargetSizeDelta)
        .Field("From", &DOSizeDelta::From)
        .Field("SetFromSizeDelta", &DOSizeDelta::SetFromSizeDelta)
        .Field("FromSizeDelta", &DOSizeDelta::FromSizeDelta)
        .Field("SnapValues", &DOSizeDelta::SnapValues);

    // Used by the tweener's entries as well as by sequences, so a changed key here affects both
    // kinds of content.
    Types()
        .Record<DOer>("DOer")
        .Field("Target", &DOer::Target)
        .Field("Tween", &DOer::Tween)
        .Field("OnStart", &DOer::OnStart)
        .Field("OnComplete", &DOer::OnComplete);
    // DOer and DOerType each serve twice, as a registered type name and as a field key of this
    // record. The other two keys start in lower case, like the members they point to.
    Types()
        .Record<DOerSequence>("DOerSequence")
        .Field("DOerType", &DOerSequence::DOerType)
        .Field("insertTime", &DOerSequence::insertTime)
        .Field("callback", &DOerSequence::callback)
        .Field("DOer", &DOerSequence::DOer);
    // Declares just the list of entries; there is no Duration key for the sequence itself.
    Types()
        .Asset<DOSequence>("DOSequence", "DOTweeners/DOSequence", "DOSequence")
        .Field("DOers", &DOSequence::DOers);

    // tweenName is what the by-name operations below look up, with exact case: a call with "open"
    // does not find "Open". PlayNamed then warns and skips, while the named kill and completion
    // skip silently, so rename an entry together with the authored calls that use it.
    Types()
        .Record<NamedDOer>("NamedDOer")
        .Field("tweenName", &NamedDOer::tweenName)
        .Field("tween", &NamedDOer::tween)
        .Field("playOptions", &NamedDOer::playOptions)
        .Field("killOptions", &NamedDOer::killOptions);
    // Bindable forms take one name at a time; an authored call has one argument, so the flag of the
    // named kill and completion is in the operation's name.
    Types()
        .Component<DOTweener>("DOTweener")
        .Field("_baseDOers", &DOTweener::_baseDOers)
        .Operation("PlayAll", &DOTweener::PlayAll)
        .Operation("PlayNamed", [](DOTweener& t, std::string name) { t.PlayNamed({name}); })
        .Operation("KillAll", [](DOTweener& t, bool complete) { t.KillAll(complete); })
        .Operation("KillNamed", [](DOTweener& t, std::string name) { t.KillNamed(false, {name}); })
        .Operation("KillNamedAndComplete", [](DOTweener& t, std::string name) { t.KillNamed(true, {name}); })
        .Operation("CompleteAll", [](DOTweener& t, bool withCallbacks) { t.CompleteAll(withCallbacks); })
        .Operation("CompleteNamed", [](DOTweener& t, std::string name) { t.CompleteNamed(false, {name}); })
        .Operation("CompleteNamedWithCallbacks",
                   [](DOTweener& t, std::string name) { t.CompleteNamed(true, {name}); });
}

}  // namespace bulwark::tween
