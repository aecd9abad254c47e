/*
 * Turns a started shake into an offset and a turn that fade over its duration, then lays them over
 * a drawn pose. Shake() resets the clocks and draws the first jitter points, OnLateFrame() moves
 * between points, and ApplyCameraShake() reads the result and changes just the pose passed to it.
 */
#include "platform/render/CameraShake.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace engine {

Vector3 CameraShake::NextJitter() {
    return {random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)};
}

void CameraShake::Shake() {
    // Seeded once, so later shakes continue the random sequence instead of repeating the first
    // shake.
    if (!seeded_) {
        random_.Seed(static_cast<uint32_t>(seed));
        seeded_ = true;
    }
    shaking_ = true;
    elapsed_ = 0.0f;
    phase_ = 0.0f;
    from_ = NextJitter();
    to_ = NextJitter();
    fromTurn_ = NextJitter();
    toTurn_ = NextJitter();
}

void CameraShake::Stop() {
    shaking_ = false;
    offset_ = {};
    turn_ = Quaternion::Identity();
}

void CameraShake::OnLateFrame() {
    if (!shaking_) {
        return;
    }
    const float dt = world().deltaTime();
    elapsed_ += dt;
    if (duration <= 0.0f || elapsed_ >= duration) {
        Stop();
        return;
    }
    phase_ += dt * std::clamp(frequency, 1.0f, 240.0f);
    // The old target becomes the new start, so the motion stays continuous. From phase 0, a 0.05
    // second frame at frequency 30 adds 1.5: one step is taken and 0.5 remains.
    while (phase_ >= 1.0f) {
        phase_ -= 1.0f;
        from_ = to_;
        to_ = NextJitter();
        fromTurn_ = toTurn_;
        toTurn_ = NextJitter();
    }
    // Strong at once, then easing out to nothing.
    float left = 1.0f - elapsed_ / duration;
    // Halfway through, left is 0.5 and fade 0.25, so strength 0.08 allows 0.02 units per axis.
    float fade = left * left;
    offset_ = Vector3::Lerp(from_, to_, phase_) * (std::clamp(strength, 0.0f, 10.0f) * fade);
    Vector3 turnDegrees = Vector3::Lerp(fromTurn_, toTurn_, phase_) * (std::clamp(angle, 0.0f, 45.0f) * fade);
    turn_ = Quaternion::Euler(turnDegrees);
}

void CameraShakeTrigger::OnStart() {
    if (shakeOnStart) {
        Shake();
    }
}

void CameraShakeTrigger::Shake() {
    if (Camera* camera = Camera::main()) {
        for (CameraShake* shake : camera->sceneObject().GetComponents<CameraShake>()) {
            shake->Shake();
        }
    }
}

void ApplyCameraShake(const Camera& camera, Vector3& position, Quaternion& rotation) {
    for (const CameraShake* shake : camera.sceneObject().GetComponents<CameraShake>()) {
        if (shake->isActiveAndEnabled() && shake->shaking()) {
            // The offset is in the camera's own axes, so it must use the rotation from before this
            // shake's turn.
            position = position + rotation * shake->offset();
            rotation = rotation * shake->turn();
        }
    }
}

}  // namespace engine
