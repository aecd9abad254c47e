#pragma once
// A ball-and-socket joint with a twist limit about `axis` and swing limits
// about the other two axes, holding this object's body to `connectedBody`
// (ragdoll limbs). The rest pose is the pose the two bodies have when the
// joint first becomes active.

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
    /// Twist limits in degrees about `axis`, -180 <= low <= high <= 180.
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    /// Swing limits in degrees, 0..180, about `swingAxis` and the second swing axis.
    float swing1Limit = 40.0f;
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
