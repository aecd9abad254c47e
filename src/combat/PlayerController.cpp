/*
 * Turns pointer drags into aiming while the character stands, and keeps the world's aim target up
 * to date from a ray cast in each physics step. Stop and Move open and close the drag gate through
 * touch, and Stop also stores the heading that OnFrame uses as the centre of its limit. The ray
 * does not look at touch, so a target is published while walking as well.
 */
#include "combat/PlayerController.h"

#include "combat/AimMath.h"
#include "combat/Authoring.h"
#include "combat/EnemyController.h"
#include "platform/animation/RotationConstraint.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "services/HapticManager.h"

namespace bulwark::combat {

namespace {
constexpr float kDegreesPerViewWidth = 360.0f;
constexpr float kLimit = 90.0f;
constexpr int kFinishPulses = 2;
constexpr float kFinishPulseDelay = 0.2f;

// The index fills the high 32 bits and the generation goes below it, so an object that reuses an
// index under a new generation gets its own key, and its own warning.
uint64_t Key(engine::ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}
}  // namespace

float PlayerController::WrapAngle(float angle) {
    return combat::WrapAngle(angle);
}

void PlayerController::OnStart() {
    cam = engine::Camera::main();
    touch = false;
    if (!cam) {
        combat::Warn("PlayerController", sceneObject(), "the scene has no main camera; drags do not aim");
    }
}

void PlayerController::OnFrame() {
    if (!cam) {
        return;
    }
    // The press frame only stores a sample. Without it the first drag step would be measured from
    // where the last drag ended, and the pivot would jump.
    if (engine::Input::GetPointerDown() && touch) {
        previousPosition = cam->ScreenToViewportPoint(engine::Vector3(engine::Input::pointerPosition()));
        return;
    }
    if (!engine::Input::GetPointer() || !touch) {
        return;
    }
    const engine::Vector3 p = cam->ScreenToViewportPoint(engine::Vector3(engine::Input::pointerPosition()));
    // Viewport x grows to the right, so a drag from 0.50 to 0.60 gives d = -0.10, and the negated
    // factor makes that a turn of +36 degrees.
    const float d = (previousPosition - p).x;
    engine::Transform& pivot = TurnTarget->transform();
    combat::TurnPivot(pivot, parentObj->transform().position(), d * -kDegreesPerViewWidth, distanceToTarget);
    previousPosition = p;

    // The limit reads the character's own heading, compared with currentRot +- 90 as plain numbers. The
    // content turns the character after the pivot (a rotation constraint in the late frame), so the heading
    // read is the one it gets in this frame: its heading of the last frame would let one frame's drag show
    // past the limit before the next frame pulls it back.
    const float e = combat::WrapAngle(engine::HeadingAfterConstraints(sceneObject()));
    // With currentRot 30 the upper bound is 120: a heading of 125 puts the pivot back to 120,
    // while 118 is left alone.
    if (e > currentRot + kLimit) {
        pivot.SetEulerAngles({0.0f, currentRot + kLimit, 0.0f});
    }
    if (e < currentRot - kLimit) {
        pivot.SetEulerAngles({0.0f, currentRot - kLimit, 0.0f});
    }
}

void PlayerController::OnPhysicsStep() {
    // The old target is dropped before the cast, so each early return below leaves none; an enemy
    // still in sight is set again within the same step.
    if (selection.get()) {
        target() = nullptr;
        selection = nullptr;
    }
    const engine::Transform& origin = raySpawnPoint->transform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin.position(), origin.forward(), hit, kAimRayLength)) {
        return;
    }
    engine::SceneObject* seen = hit.sceneObject();
    if (!seen || !seen->CompareTag("Enemy")) {
        return;
    }
    auto* enemy = seen->GetComponent<EnemyController>();
    if (!enemy) {
        // insert reports true just for a new key, which keeps the warning from repeating in every
        // physics step.
        if (warnedEnemies_.insert(Key(seen->id())).second) {
            combat::Warn("PlayerController", sceneObject(),
                         "the aim ray met '" + seen->name() +
                             "', tagged \"Enemy\" without an EnemyController; it is not a target");
        }
        return;
    }
    target() = enemy->deadPoint;
    // Remembers that a target was published, which is what the next step checks before clearing
    // it.
    selection = enemy->deadPoint;
}

void PlayerController::Move() {
    GetComponent<engine::BoxCollider>()->enabled = false;
    follower->SetFollow(true);
    playerAnimator->SetBool("move", true);
    touch = false;
}

void PlayerController::Stop() {
    GetComponent<engine::BoxCollider>()->enabled = true;
    follower->SetFollow(false);
    playerAnimator->SetBool("move", false);
    touch = true;
    // Wrapped so that it is in the same range as the heading OnFrame compares with it: 270 is
    // stored as -90.
    currentRot = combat::WrapAngle(transform().eulerAngles().y);
}

void PlayerController::OnFinishLine() {
    services::HapticManager::Instance()->PlayCoroutineHaptic(engine::HapticKind::Success, kFinishPulses,
                                                             kFinishPulseDelay);
    finishLineTouchGameEvent->Invoke(events::FinishLineTouchData{true});
}

void PlayerController::ChangeCamForScene(engine::VirtualCamera* virtualCam) {
    if (virtualCam) {
        virtualCam->priority = kSceneCameraPriority;
    }
}

// The earlier priority is not remembered: the camera ends at 8 whatever it had before
// ChangeCamForScene.
void PlayerController::BackGameCamForScene(engine::VirtualCamera* virtualCam) {
    if (virtualCam) {
        virtualCam->priority = kBackgroundCameraPriority;
    }
}

}  // namespace bulwark::combat
