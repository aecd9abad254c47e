#pragma once
// A ball-and-socket joint holding this object's body to `connectedBody` (ragdoll
// limbs), or to its rest place in the world when there is none. The turn of the
// body relative to the other side is limited about three axes, each on its own:
// the twist about `axis` between a low and a high limit, the first swing about
// `swingAxis` and the second about their cross product, each either way. Limits
// count from the rest pose: the pose the two bodies have when the joint first
// becomes active.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class CharacterJoint final : public Component {
public:
    /// The body this object's body hangs on; none pins it to its rest place in the world.
    Ref<Rigidbody> connectedBody;
    /// Joint point in this object's own axes (scaled with the object).
    Vector3 anchor{};
    /// Twist axis in this object's own axes.
    Vector3 axis{1, 0, 0};
    /// First swing axis in this object's own axes (the second is their cross product).
    Vector3 swingAxis{0, 1, 0};
    /// Twist limits in degrees about `axis`, -180 <= low <= high <= 180: -20 and 70 let the body turn 20
    /// degrees one way and 70 the other.
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    /// Swing limit in degrees either way about `swingAxis`, 0..85 (larger values act as 85).
    float swing1Limit = 40.0f;
    /// Swing limit in degrees either way about the second swing axis (axis x swingAxis), 0..180.
    float swing2Limit = 40.0f;
    /// Whether the two joined bodies collide with each other.
    bool enableCollision = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    int slot_ = -1;
};

}  // namespace engine
