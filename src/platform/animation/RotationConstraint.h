#pragma once
// RotationConstraint: turns its scene object every late frame to follow a
// source object, so it runs after the frame's movers, the tweens and the
// animation.
//
//   CopyHeading     the object's heading becomes the source's heading (+ offset); it stays upright
//   LookAtHeading   the object turns about the world up axis to face the source's position; upright
//   LookAt          the object's forward axis points at the source's position (world up kept up)
//
// A character that faces the way its aim pivot points uses CopyHeading: a pivot placed behind the
// character's centre and looking at it points where the character should look, while looking at the
// pivot's position would face the character the other way.
//
// With a turn rate the object turns at most that many degrees per second of scaled game time towards
// the wanted rotation (the shorter way); 0 turns it there at once.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

namespace engine {

enum class RotationConstraintMode { CopyHeading, LookAtHeading, LookAt };

class RotationConstraint : public Behaviour {
public:
    /// The object followed; none leaves the object as it is.
    Ref<SceneObject> source;
    RotationConstraintMode mode = RotationConstraintMode::CopyHeading;
    /// Degrees added to the wanted heading (turning clockwise seen from above).
    float offset = 0.0f;
    /// Fastest turn in degrees per second, >= 0; 0 turns at once.
    float turnRate = 0.0f;

    /// The world rotation the object is turned towards, or the object's own rotation without a source.
    Quaternion WantedRotation() const;
    /// Turns the object towards WantedRotation() by at most turnRate * dt degrees (at once for rate 0).
    void Apply(float dt);

protected:
    void OnLateFrame() override;
};

/// The heading (yaw, degrees in [0, 360)) `object` is turned towards in this frame's late step: the one
/// its first active rotation constraint with a source wants, else its own heading now. Code that limits a
/// turn during the frame reads this, since the constraint only turns the object after it.
float HeadingAfterConstraints(const SceneObject& object);

}  // namespace engine
