/*
 * Describes the combat components to the content system, so that authored data can create them by
 * name, fill their fields and call their operations. Each Types() chain starts one type, and a
 * modifier such as Required, Range or NonEmpty belongs to the field named just before it. Requires
 * and ChildrenWith instead state what the component's object or its children must have. The quoted
 * names are the ones content uses, so changing a string breaks the data that refers to it, even
 * when the C++ member keeps its name.
 */
#include "combat/CombatTypes.h"

#include "combat/AimMarker.h"
#include "combat/BulletLook.h"
#include "combat/BulletScript.h"
#include "combat/CombatHud.h"
#include "combat/DangerView.h"
#include "combat/DeadController.h"
#include "combat/DestroyerScript.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/EnemyTell.h"
#include "combat/FirstStopHint.h"
#include "combat/Flash.h"
#include "combat/HandGesture.h"
#include "combat/HitStop.h"
#include "combat/ImapactScript.h"
#include "combat/PlayerController.h"
#include "combat/RagdollData.h"
#include "combat/RagdollHandler.h"
#include "combat/ShieldRotator.h"
#include "combat/StopPushIn.h"
#include "combat/TestComponents.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::combat {

// A new authored member needs its Field line here as well as its declaration in the class. When
// adding one, put it after the modifiers of the previous field; placed between a field and its
// Required, it would take that Required over.
void RegisterCombatTypes() {
    using engine::content::Types;

    // `selection` and `cam` carry no Required, unlike the other object references here, so content
    // may leave them out. The five operations are the calls that authored events can bind to.
    Types()
        .Component<PlayerController>("PlayerController")
        .Field("follower", &PlayerController::follower)
        .Required()
        .Field("playerAnimator", &PlayerController::playerAnimator)
        .Required()
        .Field("raySpawnPoint", &PlayerController::raySpawnPoint)
        .Required()
        .Field("selection", &PlayerController::selection)
        .Field("cam", &PlayerController::cam)
        .Field("TurnTarget", &PlayerController::TurnTarget)
        .Required()
        .Field("parentObj", &PlayerController::parentObj)
        .Required()
        .Field("distanceToTarget", &PlayerController::distanceToTarget)
        .Field("finishLineTouchGameEvent", &PlayerController::finishLineTouchGameEvent)
        .Required()
        .Field("currentRot", &PlayerController::currentRot)
        .Field("touch", &PlayerController::touch)
        .Operation("Move", &PlayerController::Move)
        .Operation("Stop", &PlayerController::Stop)
        .Operation("OnFinishLine", &PlayerController::OnFinishLine)
        .Operation("ChangeCamForScene", &PlayerController::ChangeCamForScene)
        .Operation("BackGameCamForScene", &PlayerController::BackGameCamForScene)
        .Requires<engine::BoxCollider>();  // switched by Move and Stop

    // Here `cam` is required, although the field of the same name in PlayerController is not.
    Types()
        .Component<ShieldRotator>("ShieldRotator")
        .Field("cam", &ShieldRotator::cam)
        .Required()
        .Field("target", &ShieldRotator::target)
        .Required()
        .Field("parentObj", &ShieldRotator::parentObj)
        .Required()
        .Field("distanceToTarget", &ShieldRotator::distanceToTarget);

    // `bulletMat` is private in BulletScript; taking its address works only because the class
    // declares this function a friend. Required and NonEmpty both apply to it, since the bullet
    // picks its look from the list and needs at least one entry. `target` stays optional because
    // the shooter sets it, and none is a valid value. The lifetime and the other constants of the
    // class are not registered, so content cannot tune them.
    Types()
        .Component<BulletScript>("BulletScript")
        .Field("speed", &BulletScript::speed)
        .Range(0, 20)
        .Field("collisionMask", &BulletScript::collisionMask)
        .Field("target", &BulletScript::target)
        .Field("bulletExplosion", &BulletScript::bulletExplosion)
        .Required()
        .Field("bulletMat", &BulletScript::bulletMat)
        .Required()
        .NonEmpty()
        .Requires<engine::Rigidbody, engine::Collider, engine::Renderer>();

    // `isGameFail` is more than an authored value: DangerView polls it to notice that a pack has
    // been failed. `enemies` is not required, while ChildrenWith asks for an EnemyController and a
    // BoxCollider on the children themselves.
    Types()
        .Component<EnemyPackController>("EnemyPackController")
        .Field("radius", &EnemyPackController::radius)
        .Range(0, 25)
        .Field("enemies", &EnemyPackController::enemies)
        .Field("killedEvent", &EnemyPackController::killedEvent)
        .Required()
        .Field("target", &EnemyPackController::target)
        .Field("minAttackTime", &EnemyPackController::minAttackTime)
        .Field("maxAttackTime", &EnemyPackController::maxAttackTime)
        .Field("isGameFail", &EnemyPackController::isGameFail)
        .Operation("TargetDetect", &EnemyPackController::TargetDetect)
        .ChildrenWith<EnemyController, engine::BoxCollider>();  // every direct child is a member

    // `dead` is registered without Required, so an enemy need not state it. CombatHud leaves dead
    // enemies out of its bar and DangerView gives them no warning pulse. `deadPoint` is required
    // because a bullet aimed at this enemy takes it as its target. Content names are
    // case-sensitive strings, so `EnemyAnimator` keeps its capital beside `enemyRenderer`.
    Types()
        .Component<EnemyController>("EnemyController")
        .Field("bullet", &EnemyController::bullet)
        .Required()
        .Field("spawnPoint", &EnemyController::spawnPoint)
        .Required()
        .Field("deadPoint", &EnemyController::deadPoint)
        .Required()
        .Field("agent", &EnemyController::agent)
        .Required()
        .Field("destructibleObj", &EnemyController::destructibleObj)
        .Required()
        .Field("destructibleTwin", &EnemyController::destructibleTwin)
        .Required()
        .Field("dead", &EnemyController::dead)
        .Field("enemyRenderer", &EnemyController::enemyRenderer)
        .Required()
        .Field("EnemyAnimator", &EnemyController::EnemyAnimator)
        .Required()
        .Operation("Shoot", &EnemyController::Shoot)
        .Operation("DestructibleChange", &EnemyController::DestructibleChange)
        .Operation("DoColorChange", &EnemyController::DoColorChange);

    // DangerView treats each object with this component as a fail zone and measures it by its
    // BoxCollider. No collider is required here; a zone without one gets no band and counts as
    // very far away.
    Types()
        .Component<DeadController>("DeadController")
        .Field("RedPanel", &DeadController::RedPanel)
        .Field("gameEvent", &DeadController::gameEvent)
        .Required()
        .Operation("LateShowDeadPanel", &DeadController::LateShowDeadPanel);
    Types().Component<DestroyerScript>("DestroyerScript").Field("destroyTime", &DestroyerScript::destroyTime);
    // No fields or operations: registering the bare name is enough for content to attach the
    // component.
    Types().Component<ImapactScript>("ImapactScript");

    // A record is a plain group of values rather than a component, so it is not attached to an
    // object by itself. Only `Collider` must be given; a part may come without a body or a joint.
    Types()
        .Record<RagdollData>("RagdollData")
        .Field("Collider", &RagdollData::Collider)
        .Required()
        .Field("Rigidbody", &RagdollData::Rigidbody)
        .Field("Joint", &RagdollData::Joint);
    // The handler's field has the same name as the record type: `&RagdollHandler::RagdollData` is
    // the member, while `Record<RagdollData>` above names the type.
    Types()
        .Component<RagdollHandler>("RagdollHandler")
        .Field("RagdollData", &RagdollHandler::RagdollData)
        .Operation("EnableRagdoll", &RagdollHandler::EnableRagdoll)
        .Operation("DisableRagdoll", &RagdollHandler::DisableRagdoll)
        .Operation("ApplyForceToAllBodyParts", &RagdollHandler::ApplyForceToAllBodyParts)
        .Operation("CopyFromOtherRagdollHandler", &RagdollHandler::CopyFromOtherRagdollHandler);

    // Carrying follows `_handImage` and so concerns that reference alone: what it points to must
    // have a RectTransform. The leading underscores are part of the names that content writes.
    Types()
        .Component<HandGesture>("HandGesture")
        .Field("_dragText", &HandGesture::_dragText)
        .Required()
        .Field("_handImage", &HandGesture::_handImage)
        .Required()
        .Carrying<engine::RectTransform>()
        .Field("_radiusCos", &HandGesture::_radiusCos)
        .Field("_radiusSin", &HandGesture::_radiusSin)
        .Field("_rateCos", &HandGesture::_rateCos)
        .Field("_rateSin", &HandGesture::_rateSin)
        .Field("_offset", &HandGesture::_offset)
        .Field("_infinityImage", &HandGesture::_infinityImage)
        .Required();

    // What the fight looks and feels like, beside its rules.
    Types()
        .Component<AimMarker>("AimMarker")
        .Field("ringColor", &AimMarker::ringColor)
        .Field("ringRadius", &AimMarker::ringRadius)
        .Field("ringWidth", &AimMarker::ringWidth)
        .Field("lineColor", &AimMarker::lineColor)
        .Field("lineLength", &AimMarker::lineLength);
    // None of these fields is required, so a bullet's look can be authored with just the values
    // that matter to it.
    Types()
        .Component<BulletLook>("BulletLook")
        .Field("incomingColor", &BulletLook::incomingColor)
        .Field("incomingGlow", &BulletLook::incomingGlow)
        .Field("deflectedColor", &BulletLook::deflectedColor)
        .Field("deflectedGlow", &BulletLook::deflectedGlow)
        .Field("hitStopSeconds", &BulletLook::hitStopSeconds)
        .Field("hitStopScale", &BulletLook::hitStopScale)
        .Field("shake", &BulletLook::shake)
        .Field("killShake", &BulletLook::killShake)
        .Field("killBurst", &BulletLook::killBurst)
        .Field("muzzleFlash", &BulletLook::muzzleFlash);
    Types()
        .Component<EnemyTell>("EnemyTell")
        .Field("tellSeconds", &EnemyTell::tellSeconds)
        .Field("glow", &EnemyTell::glow);
    Types().Component<HitStop>("HitStop");
    Types().Component<Flash>("Flash").Field("color", &Flash::color).Field("seconds", &Flash::seconds);
    // OnFrame reads both colours again every frame, so a change to them shows at once on bands
    // already built. `onCross` is authored as a list of calls, each with a target, an operation
    // name and an argument.
    Types()
        .Component<DangerView>("DangerView")
        .Field("warnDistance", &DangerView::warnDistance)
        .Field("pulseSeconds", &DangerView::pulseSeconds)
        .Field("offenderSeconds", &DangerView::offenderSeconds)
        .Field("bandColor", &DangerView::bandColor)
        .Field("edgeColor", &DangerView::edgeColor)
        .Field("onCross", &DangerView::onCross);
    // Only the camera and the items are required; OnFrame checks each of the other references
    // before use, so a HUD without a bar or a vignette still works. `stars` must be listed in the
    // order they should pop. StarsFor gives three at most, so a fourth entry would stay grey.
    // `barWidth` is the fill's width with every enemy standing.
    Types()
        .Component<CombatHud>("CombatHud")
        .Field("gameCam", &CombatHud::gameCam)
        .Required()
        .Field("items", &CombatHud::items)
        .Required()
        .Field("hiddenWhile", &CombatHud::hiddenWhile)
        .Field("levelSource", &CombatHud::levelSource)
        .Field("levelLabel", &CombatHud::levelLabel)
        .Field("barFill", &CombatHud::barFill)
        .Field("barWidth", &CombatHud::barWidth)
        .Field("hitsLabel", &CombatHud::hitsLabel)
        .Field("vignette", &CombatHud::vignette)
        .Field("vignetteAlpha", &CombatHud::vignetteAlpha)
        .Field("vignetteSeconds", &CombatHud::vignetteSeconds)
        .Field("successPanel", &CombatHud::successPanel)
        .Field("stars", &CombatHud::stars)
        .Field("parSeconds", &CombatHud::parSeconds)
        .Field("starInterval", &CombatHud::starInterval)
        .Field("onStar", &CombatHud::onStar);

    // The hint and the camera are required; the label, its text and the hiding panels are
    // optional.
    Types()
        .Component<FirstStopHint>("FirstStopHint")
        .Field("hint", &FirstStopHint::hint)
        .Required()
        .Field("gameCam", &FirstStopHint::gameCam)
        .Required()
        .Field("levelLabel", &FirstStopHint::levelLabel)
        .Field("levelText", &FirstStopHint::levelText)
        .Field("hiddenBy", &FirstStopHint::hiddenBy);

    // Three plain values with no required references, so the component can be attached with no
    // fields given.
    Types()
        .Component<StopPushIn>("StopPushIn")
        .Field("walkOffset", &StopPushIn::walkOffset)
        .Field("stopOffset", &StopPushIn::stopOffset)
        .Field("seconds", &StopPushIn::seconds);

    // The two test components are registered by name alone, with nothing for content to set or
    // call.
    Types().Component<Test>("Test");
    Types().Component<PlayerTest>("PlayerTest");
}

}  // namespace bulwark::combat
