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

void RegisterCombatTypes() {
    using engine::content::Types;

    Types()
        .Component<PlayerController>("PlayerController")
        .Field("follower", &PlayerController::follower)
        .Field("playerAnimator", &PlayerController::playerAnimator)
        .Field("raySpawnPoint", &PlayerController::raySpawnPoint)
        .Field("selection", &PlayerController::selection)
        .Field("cam", &PlayerController::cam)
        .Field("TurnTarget", &PlayerController::TurnTarget)
        .Field("parentObj", &PlayerController::parentObj)
        .Field("distanceToTarget", &PlayerController::distanceToTarget)
        .Field("finishLineTouchGameEvent", &PlayerController::finishLineTouchGameEvent)
        .Field("currentRot", &PlayerController::currentRot)
        .Field("touch", &PlayerController::touch)
        .Operation("Move", &PlayerController::Move)
        .Operation("Stop", &PlayerController::Stop)
        .Operation("OnFinishLine", &PlayerController::OnFinishLine)
        .Operation("ChangeCamForScene", &PlayerController::ChangeCamForScene)
        .Operation("BackGameCamForScene", &PlayerController::BackGameCamForScene)
        .Check(PlayerController::AuthoringProblem);

    Types()
        .Component<ShieldRotator>("ShieldRotator")
        .Field("cam", &ShieldRotator::cam)
        .Field("target", &ShieldRotator::target)
        .Field("parentObj", &ShieldRotator::parentObj)
        .Field("distanceToTarget", &ShieldRotator::distanceToTarget)
        .Check(ShieldRotator::AuthoringProblem);

    Types()
        .Component<BulletScript>("BulletScript")
        .Field("speed", &BulletScript::speed)
        .Range(0, 20)
        .Field("collisionMask", &BulletScript::collisionMask)
        .Field("target", &BulletScript::target)
        .Field("bulletExplosion", &BulletScript::bulletExplosion)
        .Field("bulletMat", &BulletScript::bulletMat)
        .Check(BulletScript::AuthoringProblem);

    Types()
        .Component<EnemyPackController>("EnemyPackController")
        .Field("radius", &EnemyPackController::radius)
        .Range(0, 25)
        .Field("enemies", &EnemyPackController::enemies)
        .Field("killedEvent", &EnemyPackController::killedEvent)
        .Field("target", &EnemyPackController::target)
        .Field("minAttackTime", &EnemyPackController::minAttackTime)
        .Field("maxAttackTime", &EnemyPackController::maxAttackTime)
        .Field("isGameFail", &EnemyPackController::isGameFail)
        .Operation("TargetDetect", &EnemyPackController::TargetDetect)
        .Check(EnemyPackController::AuthoringProblem);

    Types()
        .Component<EnemyController>("EnemyController")
        .Field("bullet", &EnemyController::bullet)
        .Field("spawnPoint", &EnemyController::spawnPoint)
        .Field("deadPoint", &EnemyController::deadPoint)
        .Field("agent", &EnemyController::agent)
        .Field("destructibleObj", &EnemyController::destructibleObj)
        .Field("destructibleTwin", &EnemyController::destructibleTwin)
        .Field("dead", &EnemyController::dead)
        .Field("enemyRenderer", &EnemyController::enemyRenderer)
        .Field("EnemyAnimator", &EnemyController::EnemyAnimator)
        .Operation("Shoot", &EnemyController::Shoot)
        .Operation("DestructibleChange", &EnemyController::DestructibleChange)
        .Operation("DoColorChange", &EnemyController::DoColorChange)
        .Check(EnemyController::AuthoringProblem);

    Types()
        .Component<DeadController>("DeadController")
        .Field("RedPanel", &DeadController::RedPanel)
        .Field("gameEvent", &DeadController::gameEvent)
        .Operation("LateShowDeadPanel", &DeadController::LateShowDeadPanel)
        .Check(DeadController::AuthoringProblem);
    Types().Component<DestroyerScript>("DestroyerScript").Field("destroyTime", &DestroyerScript::destroyTime);
    Types().Component<ImapactScript>("ImapactScript");

    Types()
        .Record<RagdollData>("RagdollData")
        .Field("Collider", &RagdollData::Collider)
        .Field("Rigidbody", &RagdollData::Rigidbody)
        .Field("Joint", &RagdollData::Joint);
    Types()
        .Component<RagdollHandler>("RagdollHandler")
        .Field("RagdollData", &RagdollHandler::RagdollData)
        .Operation("EnableRagdoll", &RagdollHandler::EnableRagdoll)
        .Operation("DisableRagdoll", &RagdollHandler::DisableRagdoll)
        .Operation("ApplyForceToAllBodyParts", &RagdollHandler::ApplyForceToAllBodyParts)
        .Operation("CopyFromOtherRagdollHandler", &RagdollHandler::CopyFromOtherRagdollHandler)
        .Check(RagdollHandler::AuthoringProblem);

    Types()
        .Component<HandGesture>("HandGesture")
        .Field("_dragText", &HandGesture::_dragText)
        .Field("_handImage", &HandGesture::_handImage)
        .Field("_radiusCos", &HandGesture::_radiusCos)
        .Field("_radiusSin", &HandGesture::_radiusSin)
        .Field("_rateCos", &HandGesture::_rateCos)
        .Field("_rateSin", &HandGesture::_rateSin)
        .Field("_offset", &HandGesture::_offset)
        .Field("_infinityImage", &HandGesture::_infinityImage)
        .Check(HandGesture::AuthoringProblem);

    // What the fight looks and feels like, beside its rules.
    Types()
        .Component<AimMarker>("AimMarker")
        .Field("ringColor", &AimMarker::ringColor)
        .Field("ringRadius", &AimMarker::ringRadius)
        .Field("ringWidth", &AimMarker::ringWidth)
        .Field("lineColor", &AimMarker::lineColor)
        .Field("lineLength", &AimMarker::lineLength);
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
    Types()
        .Component<DangerView>("DangerView")
        .Field("warnDistance", &DangerView::warnDistance)
        .Field("pulseSeconds", &DangerView::pulseSeconds)
        .Field("offenderSeconds", &DangerView::offenderSeconds)
        .Field("bandColor", &DangerView::bandColor)
        .Field("edgeColor", &DangerView::edgeColor)
        .Field("onCross", &DangerView::onCross);
    Types()
        .Component<CombatHud>("CombatHud")
        .Field("gameCam", &CombatHud::gameCam)
        .Field("items", &CombatHud::items)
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
        .Field("onStar", &CombatHud::onStar)
        .Check(CombatHud::AuthoringProblem);

    Types()
        .Component<FirstStopHint>("FirstStopHint")
        .Field("hint", &FirstStopHint::hint)
        .Field("gameCam", &FirstStopHint::gameCam)
        .Field("levelLabel", &FirstStopHint::levelLabel)
        .Field("levelText", &FirstStopHint::levelText)
        .Field("hiddenBy", &FirstStopHint::hiddenBy)
        .Check(FirstStopHint::AuthoringProblem);

    Types()
        .Component<StopPushIn>("StopPushIn")
        .Field("walkOffset", &StopPushIn::walkOffset)
        .Field("stopOffset", &StopPushIn::stopOffset)
        .Field("seconds", &StopPushIn::seconds);

    Types().Component<Test>("Test");
    Types().Component<PlayerTest>("PlayerTest");
}
