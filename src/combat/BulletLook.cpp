/*
 * Gives a bullet its colours and turns its strikes into flashes, shakes, hit-stops and tally
 * counts. OnStart dresses the bullet and plays the shot, OnPhysicsStep keeps the look applied, and
 * OnCollisionBegin reacts by the tag of what was struck. The deflected flag is shared by all of
 * them and, once set, is not cleared. Whether a deflection counts as a killing one is asked of the
 * BulletScript on the same object.
 */
#include "combat/BulletLook.h"

#include "combat/BulletScript.h"
#include "combat/CombatTally.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/Flash.h"
#include "combat/HitStop.h"
#include "platform/animation/Animator.h"
#include "platform/core/Collision.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

namespace bulwark::combat {

namespace {

constexpr engine::Color kShieldFlash{1.0f, 0.95f, 0.8f, 1.0f};
constexpr float kShieldFlashSeconds = 0.12f;
constexpr engine::Color kBodyFlash{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kBodyFlashSeconds = 0.14f;
// The last kill of a pack: a longer, gentler slow-down.
constexpr float kLastKillSeconds = 0.35f;
constexpr float kLastKillScale = 0.3f;
// A bullet this close to a muzzle when it starts came out of it, world units.
constexpr float kShooterReach = 0.6f;

// Sets the strength on each shaker of the main camera before starting it; the value stays there
// until the next call.
void ShakeView(float strength) {
    if (engine::Camera* camera = engine::Camera::main()) {
        for (engine::CameraShake* shake : camera->sceneObject().GetComponents<engine::CameraShake>()) {
            shake->strength = strength;
            shake->Shake();
        }
    }
}

}  // namespace

void BulletLook::OnStart() {
    material_.shading = engine::ShadingKind::Unlit;
    Show();
    Fired();
}

// Finds the shooter by position, since the bullet holds no link to it. Starting the search at
// kShooterReach makes one comparison do both jobs: muzzles at 0.5 and 0.2 give the second, and a
// lone one at 0.7 gives none.
void BulletLook::Fired() {
    const engine::Vector3 at = transform().position();
    if (muzzleFlash) {
        engine::Instantiate(*muzzleFlash, at, transform().rotation());
    }
    EnemyController* shooter = nullptr;
    float best = kShooterReach;
    for (EnemyController* enemy : world().FindAll<EnemyController>()) {
        if (!enemy->spawnPoint || enemy->dead) {
            continue;
        }
        const float d = engine::Vector3::Distance(enemy->spawnPoint->transform().position(), at);
        if (d < best) {
            shooter = enemy;
            best = d;
        }
    }
    if (shooter && shooter->EnemyAnimator) {
        shooter->EnemyAnimator->SetTrigger("shoot");
    }
}

void BulletLook::OnPhysicsStep() {
    // The rules pick the bullet's material when it starts; the look keeps its own on top.
    if (!deflected_ && sceneObject().layer() == kDeflectedLayer) {
        // Catches a bullet that reached the deflected layer without this component seeing the
        // shield strike.
        deflected_ = true;
    }
    Show();
}

// Safe to repeat each step: the renderer is given the material only when it holds another one,
// such as the one BulletScript picks at its start.
void BulletLook::Show() {
    material_.color = shownColor();
    material_.emissionColor = deflected_ ? deflectedGlow : incomingGlow;
    if (auto* renderer = GetComponent<engine::Renderer>();
        renderer && renderer->sharedMaterial() != &material_) {
        renderer->SetSharedMaterial(engine::Ref<engine::Material>(material_));
    }
    if (auto* trail = GetComponent<engine::TrailRenderer>()) {
        const engine::Color head = shownColor();
        trail->startColor = head;
        // The tail fades to full transparency and keeps 60% of the green, so an incoming trail
        // goes from 0.42 to 0.252 and reddens as it fades.
        trail->endColor = {head.r, head.g * 0.6f, head.b, 0.0f};
    }
}

bool BulletLook::HomesOnLivingEnemy() const {
    auto* bullet = GetComponent<BulletScript>();
    return bullet && bullet->TargetAlive();
}

void BulletLook::OnCollisionBegin(const engine::Collision& collision) {
    engine::SceneObject* struck = collision.sceneObject;
    if (!struck) {
        return;
    }
    if (struck->CompareTag("Shield")) {
        deflected_ = true;
        Show();
        // A target that is missing or already dead makes this a plain deflection, with the light
        // shake only.
        if (!HomesOnLivingEnemy()) {
            ShakeView(shake);
            return;
        }
        ShakeView(killShake);
        HitStop::Request(hitStopSeconds, hitStopScale);
        if (engine::Transform* visual = struck->transform().GetChild(0)) {
            Flash::On(visual->sceneObject(), kShieldFlash, kShieldFlashSeconds);
        }
        if (killBurst) {
            engine::Instantiate(*killBurst, transform().position(), transform().rotation());
        }
    } else if (struck->CompareTag("Enemy")) {
        ++CombatTally::Of(world()).kills;
        Flash::On(*struck, kBodyFlash, kBodyFlashSeconds);
        engine::Transform* parent = struck->transform().parent();
        auto* pack = parent ? parent->sceneObject().GetComponent<EnemyPackController>() : nullptr;
        if (pack) {
            int others = 0;
            for (const auto& member : pack->enemies) {
                // The struck enemy may still be in the pack's list here, so it is skipped, as are
                // empty references. A pack of three with two entries already empty gives 0 others,
                // which is the last kill.
                others += member && member.get() != struck ? 1 : 0;
            }
            if (others == 0) {
                HitStop::Request(kLastKillSeconds, kLastKillScale);
            }
        }
    } else if (struck->CompareTag("Player")) {
        ++CombatTally::Of(world()).hitsTaken;
    }
}

}  // namespace bulwark::combat
