/*
 * Turns a pivot about a centre from the change in pointer position between frames, then checks the
 * resulting heading of its own object against a fixed range. A press stores the first sample, and
 * each held frame measures from the sample before it.
 */
#include "combat/ShieldRotator.h"

#include "combat/AimMath.h"
#include "combat/Authoring.h"
#include "platform/animation/RotationConstraint.h"
#include "platform/input/Input.h"

namespace bulwark::combat {

namespace {
constexpr float kDegreesPerViewWidth = 180.0f;
constexpr float kLimit = 90.0f;
}  // namespace

float ShieldRotator::WrapAngle(float angle) {
    return combat::WrapAngle(angle);
}

void ShieldRotator::OnFrame() {
    if (engine::Input::GetPointerDown()) {
        previousPosition = cam->ScreenToViewportPoint(engine::Vector3(engine::Input::pointerPosition()));
        return;
    }
    if (!engine::Input::GetPointer()) {
        return;
    }
    const engine::Vector3 p = cam->ScreenToViewportPoint(engine::Vector3(engine::Input::pointerPosition()));
    // A drag from 0.50 to 0.75 of the view gives d = -0.25, which turns the pivot by +45 degrees.
    const float d = (previousPosition - p).x;
    engine::Transform& pivot = target->transform();
    combat::TurnPivot(pivot, parentObj->transform().position(), d * -kDegreesPerViewWidth, distanceToTarget);
    previousPosition = p;

    // The heading this object gets in this frame (a rotation constraint turns it after the pivot).
    const float e = combat::WrapAngle(engine::HeadingAfterConstraints(sceneObject()));
    if (e > kLimit) {
        pivot.SetEulerAngles({0.0f, kLimit, 0.0f});
    } else if (e < -kLimit) {
        // 360 - 90 = 270 is the same heading as -90, written as a positive angle.
        pivot.SetEulerAngles({0.0f, 360.0f - kLimit, 0.0f});
    }
}

}  // namespace bulwark::combat
