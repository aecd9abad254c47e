/*
 * Flies a bullet and applies the rules of what it hits. OnPhysicsStep moves it in one of two ways:
 * straight along its forward axis, or homing on the target while reflect is set. OnCollisionBegin
 * hands each strike to the method for the struck tag. A shield strike is the one that sets
 * reflect, and the bullet survives it; enemy, player and mirror strikes end with the bullet's
 * destruction. Setting an enemy's dead flag also ends the homing of other bullets aimed at it.
 */
#include "combat/BulletScript.h"

#include <cmath>

#include "combat/Authoring.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/PlayerController.h"
#include "combat/RagdollHandler.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tweens.h"
#include "services/HapticManager.h"

namespace bulwark::combat {

namespace {

constexpr float kPunchScale = 0.9f;
constexpr float kRestScale = 0.8f;
constexpr float kPunchSeconds = 0.1f;
constexpr float kTurnSeconds = 0.1f;
constexpr float kBounceRaySlack = 0.1f;
// Converts radians to degrees and flips the sign, because atan2 angles grow the opposite way to
// yaw about the up axis.
constexpr float kRadiansToNegativeDegrees = -57.29578f;

}  // namespace

void BulletScript::OnStart() {
    rb = GetComponent<engine::Rigidbody>();
    // Scheduled at the start, so a bullet that hits nothing still goes away.
    world().Destroy(sceneObject(), kLifetime);
    renderer = GetComponent<engine::Renderer>();
    // Needs a Renderer on the bullet and at least one entry in bulletMat; the pick is used
    // directly as an index.
    const int pick = world().random().Range(0, static_cast<int>(bulletMat.size()));
    renderer->SetSharedMaterial(bulletMat[static_cast<size_t>(pick)]);
}

// Searches the parents too, since the target may be an object below the one that carries the
// EnemyController.
bool BulletScript::TargetAlive() const {
    engine::SceneObject* aim = target.get();
    if (!aim) {
        return false;
    }
    auto* enemy = aim->GetComponentInParent<EnemyController>();
    return enemy && !enemy->dead;
}

// Straight flight sets the velocity afresh from the forward axis each step, so turning the bullet
// is enough to change its course. Homing moves the position instead and follows the target as it
// moves.
void BulletScript::OnPhysicsStep() {
    if (!reflect) {
        rb->SetVelocity(transform().forward() * static_cast<float>(speed));
    } else if (TargetAlive()) {
        // The distance covered in one step: speed 20 with a 0.02 s step gives 0.4 units.
        // MoveTowards does not overshoot a target nearer than that.
        const float step = world().fixedDeltaTime() * static_cast<float>(speed);
        const engine::Vector3 to =
            engine::Vector3::MoveTowards(transform().position(), target->transform().position(), step);
        // Moved by position only: whatever speed is left from before the strike would add to the move.
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        rb->MovePosition(to);
    } else {
        // The target died or vanished on the way. The next step resumes straight flight along the
        // current heading.
        reflect = false;
    }
}

void BulletScript::OnCollisionBegin(const engine::Collision& collision) {
    engine::SceneObject* struck = collision.sceneObject;
    if (!struck) {
        return;
    }
    // One tag per object, so at most one rule applies; a destroy lands at the end of the frame.
    if (struck->CompareTag("Enemy")) {
        StrikeEnemy(*struck);
    }
    if (struck->CompareTag("Player")) {
        StrikePlayer(*struck);
    }
    if (struck->CompareTag("Shield")) {
        StrikeShield(*struck);
    }
    if (struck->CompareTag("Mirror")) {
        StrikeMirror(*struck);
    }
    if (struck->CompareTag("Untagged")) {
        world().Destroy(sceneObject());
    }
    if (struck->CompareTag("Box")) {
        world().Destroy(sceneObject(), kBoxRemoveDelay);
    }
}

// Looks up all the parts before changing any, then warns once about the missing ones. Each later
// step checks its own part, so an incomplete enemy still dies as far as it can.
void BulletScript::StrikeEnemy(engine::SceneObject& struck) {
    auto* enemy = struck.GetComponent<EnemyController>();
    engine::Transform* parent = struck.transform().parent();
    auto* pack = parent ? parent->sceneObject().GetComponent<EnemyPackController>() : nullptr;
    auto* box = struck.GetComponent<engine::BoxCollider>();
    auto* ragdoll = struck.GetComponent<RagdollHandler>();
    auto* agent = struck.GetComponent<engine::NavMeshAgent>();
    const std::string missing = combat::JoinList({{!enemy, "an EnemyController"},
                                                  {!box, "a BoxCollider"},
                                                  {!ragdoll, "a RagdollHandler"},
                                                  {!agent, "a NavMeshAgent"},
                                                  {!pack, "a parent with an EnemyPackController"}});
    if (!missing.empty()) {
        combat::Warn(
            "BulletScript", sceneObject(),
            "the enemy '" + struck.name() + "' it struck lacks " + missing + "; the rest of the kill runs");
    }
    if (pack) {
        pack->RemoveEnemy(struck);
    }
    if (box) {
        // With its collider off, the body no longer stops later bullets at this box.
        box->enabled = false;
    }
    if (ragdoll) {
        // The ragdoll is enabled before the push, so that the force meets body parts that are
        // already under physics.
        ragdoll->EnableRagdoll();
        ragdoll->ApplyForceToAllBodyParts(kKillPush);
    }
    if (agent) {
        // An agent left running would go on steering the object while the ragdoll falls.
        agent->SetEnabled(false);
    }
    if (enemy) {
        enemy->DestructibleChange();
        enemy->DoColorChange();
        // Read by TargetAlive, by the aim marker, which then hides, and by BulletLook, which stops
        // considering this enemy as a shooter.
        enemy->dead = true;
    }
    world().Destroy(sceneObject());
}

// Gives feedback only, a haptic and the hit animation; the bullet is destroyed even when the
// animator is missing.
void BulletScript::StrikePlayer(engine::SceneObject& struck) {
    services::HapticManager::Instance()->PlayHaptic(engine::HapticKind::HeavyImpact);
    auto* player = struck.GetComponent<PlayerController>();
    if (player && player->playerAnimator) {
        player->playerAnimator->Play("Take Hit");
    } else {
        combat::Warn("BulletScript", sceneObject(),
                     "the player '" + struck.name() + "' it struck has no PlayerController with an animator");
    }
    world().Destroy(sceneObject());
}

// Punches the shield's visual, moves the bullet to the deflected layer, then chooses its new
// course: homing if there is a target, otherwise a bounce off the surface.
void BulletScript::StrikeShield(engine::SceneObject& struck) {
    services::HapticManager::Instance()->PlayHaptic(engine::HapticKind::RigidImpact);
    engine::Instantiate(*bulletExplosion, transform().position(), transform().rotation());

    if (engine::Transform* visual = struck.transform().GetChild(0)) {
        // The second tween starts 0.1 s later, when the shield may be gone, so the callback holds
        // a handle and checks it. The visual ends at kRestScale whatever its scale was before.
        engine::TransformHandle handle(*visual);
        engine::Tweens::Scale(*visual, kPunchScale, kPunchSeconds)->OnComplete([handle] {
            if (engine::Transform* t = handle.get()) {
                engine::Tweens::Scale(*t, kRestScale, kPunchSeconds);
            }
        });
    } else {
        combat::Warn(
            "BulletScript", sceneObject(),
            "the shield '" + struck.name() + "' it struck has no child to punch; the deflection runs");
    }

    sceneObject().SetLayer(kDeflectedLayer);
    if (engine::SceneObject* aim = target.get()) {
        // A target whose enemy is already dead also comes this way. The next physics step then
        // clears reflect, and the bullet flies on along its turning heading.
        reflect = true;
        engine::Tweens::LookAt(transform(), aim->transform().position(), kTurnSeconds);
        return;
    }
    // No target: bounce off along the horizontal part of the shield's normal, and keep that heading.
    engine::RaycastHit hit;
    // One step of travel plus some slack, enough to find the surface just struck: speed 20 and a
    // 0.02 s step give 0.5 units. If the ray misses, the bullet keeps its heading.
    const float reach = world().fixedDeltaTime() * static_cast<float>(speed) + kBounceRaySlack;
    if (engine::Physics::Raycast(transform().position(), transform().forward(), hit, reach,
                                 static_cast<uint32_t>(collisionMask))) {
        const engine::Vector3 n = hit.normal;
        // The bullet leaves along the normal itself, whatever angle it came in at. A normal along
        // +X gives 0 + 90 = 90 degrees, facing +X; one along +Z gives -90 + 90 = 0, facing +Z.
        const float heading = std::atan2(n.z, n.x) * kRadiansToNegativeDegrees + 90.0f;
        transform().SetEulerAngles({0.0f, heading, 0.0f});
    }
    // Replaces any earlier constraints. Contacts can then no longer turn the bullet, whose forward
    // axis is its course.
    rb->constraints = engine::RigidbodyConstraints::FreezeRotation;
    reflect = false;
}

// Swaps the intact child 0 for the broken child 1. Both are fetched before the first is destroyed,
// so the removal cannot shift the indices.
void BulletScript::StrikeMirror(engine::SceneObject& struck) {
    auto* box = struck.GetComponent<engine::BoxCollider>();
    engine::Transform* intact = struck.transform().GetChild(0);
    engine::Transform* broken = struck.transform().GetChild(1);
    const std::string missing = combat::JoinList(
        {{!box, "a BoxCollider"}, {!intact, "child 0 (intact)"}, {!broken, "child 1 (broken)"}});
    if (!missing.empty()) {
        combat::Warn(
            "BulletScript", sceneObject(),
            "the mirror '" + struck.name() + "' it struck lacks " + missing + "; the rest of it runs");
    }
    if (box) {
        box->enabled = false;
    }
    if (intact) {
        world().Destroy(intact->sceneObject());
    }
    if (broken) {
        broken->sceneObject().SetActive(true);
    }
    world().Destroy(sceneObject());
}

}  // namespace bulwark::combat
