#pragma once
// A short shake of the drawn view, for hits that should be felt (a bullet on
// the shield). It sits on the main camera's object and only moves what is
// drawn: the camera's transform, and with it every screen, viewport and ray
// conversion the aim uses, never moves. The jitter comes from the shake's own
// random generator, never the world's shared one, and it runs on scaled game
// time, so a run plays the same with or without it.
//
//   {"type": "CameraShake", "strength": 0.08, "duration": 0.25}
//   {"target": {"ref": "Main Camera", "component": "CameraShake"}, "call": "Shake"}

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

class Camera;

class CameraShake : public Behaviour {
public:
    /// Largest offset of the drawn view when a shake starts, world units (0..10).
    float strength = 0.08f;
    /// Largest turn of the drawn view about each axis when a shake starts, degrees (0..45).
    float angle = 0.6f;
    /// Seconds of scaled game time over which a shake fades out (> 0).
    float duration = 0.25f;
    /// New jitter directions a second (1..240).
    float frequency = 30.0f;
    /// Seed of this shake's own generator, taken at the first shake.
    int seed = 1;

    /// Starts a shake at full strength (a shake under way starts again).
    void Shake();
    /// Ends the shake now.
    void Stop();
    bool shaking() const { return shaking_; }

    /// The drawn view's offset in the camera's own axes, world units, as of the last frame.
    Vector3 offset() const { return offset_; }
    /// The drawn view's turn in the camera's own axes, as of the last frame.
    Quaternion turn() const { return turn_; }

protected:
    void OnLateFrame() override;
    void OnDisable() override { Stop(); }

private:
    Vector3 NextJitter();

    RandomGenerator random_;
    bool seeded_ = false;
    bool shaking_ = false;
    float elapsed_ = 0.0f;
    float phase_ = 0.0f;  // 0..1 between the two jitter points
    Vector3 from_;
    Vector3 to_;
    Vector3 fromTurn_;
    Vector3 toTurn_;
    Vector3 offset_;
    Quaternion turn_ = Quaternion::Identity();
};

/// Shakes the main camera (every CameraShake on its object) from anywhere, for effects made from templates,
/// which cannot refer to the camera: {"type": "CameraShakeTrigger"} in a strike's effect shakes the view
/// when the effect appears.
class CameraShakeTrigger : public Behaviour {
public:
    /// Shakes once the component starts.
    bool shakeOnStart = true;

    /// Starts every shake on the main camera's object; without a main camera, nothing.
    void Shake();

protected:
    void OnStart() override;
};

/// Moves a drawn view of `camera` (its transform's position and rotation, given in `position` and
/// `rotation`) by every active shake on the camera's object.
void ApplyCameraShake(const Camera& camera, Vector3& position, Quaternion& rotation);

}  // namespace engine
