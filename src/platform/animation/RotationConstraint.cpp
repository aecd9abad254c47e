/*
 * Turns an object once a frame towards the rotation its source calls for. The late-frame hook
 * passes the frame time to Apply, which takes the target from WantedRotation, cuts the step to the
 * turn rate and writes the transform. WantedRotation changes nothing, so HeadingAfterConstraints
 * can ask it earlier in the frame.
 */
#include "platform/animation/RotationConstraint.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"

namespace engine {

namespace {

constexpr float kTiny = 1e-6f;

// The heading of a direction (degrees about +y, 0 along +z), or false when it points straight up or down.
bool HeadingOf(Vector3 direction, float& degrees) {
    if (direction.x * direction.x + direction.z * direction.z < kTiny) {
        return false;
    }
    // x goes first because 0 lies along +z: (1, 0, 0) gives 90 and (0, 0, -1) gives 180.
    degrees = std::atan2(direction.x, direction.z) * Mathf::kRad2Deg;
    return true;
}

}  // namespace

Quaternion RotationConstraint::WantedRotation() const {
    const Transform& self = sceneObject().transform();
    SceneObject* followed = source.get();
    if (!followed) {
        return self.rotation();
    }
    const Transform& other = followed->transform();
    float heading = 0.0f;
    switch (mode) {
        case RotationConstraintMode::CopyHeading:
            if (!HeadingOf(other.forward(), heading)) {
                heading = other.eulerAngles().y;
            }
            return Quaternion::Euler(0.0f, heading + offset, 0.0f);
        case RotationConstraintMode::LookAtHeading:
            if (!HeadingOf(other.position() - self.position(), heading)) {
                return self.rotation();  // standing on the source (or right under it)
            }
            return Quaternion::Euler(0.0f, heading + offset, 0.0f);
        case RotationConstraintMode::LookAt: {
            Vector3 toSource = other.position() - self.position();
            if (Vector3::Dot(toSource, toSource) < kTiny) {
                return self.rotation();
            }
            return Quaternion::AngleAxis(offset, Vector3::Up()) * Quaternion::LookRotation(toSource);
        }
    }
    return self.rotation();
}

void RotationConstraint::Apply(float dt) {
    if (!source) {
        return;
    }
    Transform& self = sceneObject().transform();
    Quaternion wanted = WantedRotation();
    if (turnRate > 0.0f) {
        Quaternion current = self.rotation();
        float angle = Quaternion::Angle(current, wanted);
        float allowed = turnRate * std::max(dt, 0.0f);
        // At 90 degrees per second and a dt of 0.1 the step is 9, so a gap of 45 is slerped by
        // 0.2. allowed is at least 0, so angle is above 0 in the division.
        if (angle > allowed) {
            wanted = Quaternion::Slerp(current, wanted, allowed / angle);
        }
    }
    self.SetRotation(wanted);
}

void RotationConstraint::OnLateFrame() {
    Apply(world().deltaTime());
}

// The turn rate plays no part here: the result is the full wanted heading, even when Apply needs
// several frames to reach it.
float HeadingAfterConstraints(const SceneObject& object) {
    for (const RotationConstraint* constraint : object.GetComponents<RotationConstraint>()) {
        if (constraint->isActiveAndEnabled() && constraint->source) {
            return constraint->WantedRotation().EulerAngles().y;
        }
    }
    return object.transform().eulerAngles().y;
}

}  // namespace engine
