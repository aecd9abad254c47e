#pragma once
// Virtual cameras: authored viewpoints that take turns driving the main
// camera. Every frame each active one places itself (follow target plus
// offset, with damping; optional look-at), and the one with the highest
// priority gives the main camera its position, rotation and field of view.
// Equal priorities go to the one enabled most recently.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

namespace engine {

/// The axes followOffset is given in.
enum class FollowSpace {
    World = 0,   ///< world axes: the camera keeps its heading when the target turns
    Target = 1,  ///< the target's own axes: the camera swings round with the target
};

class VirtualCamera : public Behaviour {
public:
    /// The highest priority among active, enabled virtual cameras drives the main camera.
    int priority = 10;
    /// The object to stay with; none leaves the camera where its own transform is.
    Ref<SceneObject> follow;
    /// The object to face; none keeps the camera's own rotation.
    Ref<SceneObject> lookAt;
    /// Where the camera stands relative to `follow`, in world units.
    Vector3 followOffset{0.0f, 6.0f, -9.0f};
    FollowSpace followSpace = FollowSpace::World;
    /// Time constant of the follow on each world axis, in seconds (0 = rigid). After one time constant
    /// the camera has closed about 63% of the gap.
    Vector3 damping{0.5f, 0.5f, 0.5f};
    /// Vertical field of view in degrees given to the main camera, 1..179.
    float fieldOfView = 60.0f;

    /// True when this camera drives the main camera (as of the last drawn frame).
    bool isLive() const;
    /// The next update jumps straight to the target, without damping.
    void SnapToTarget() { snap_ = true; }

    /// Places the camera for a frame of `dt` seconds. Called by the render world.
    void UpdatePlacement(float dt);
    /// Order in which cameras were last enabled; larger is more recent.
    uint64_t enableStamp() const { return enableStamp_; }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    bool snap_ = true;
    uint64_t enableStamp_ = 0;
};

}  // namespace engine
