#pragma once
// The drag-turn step shared by the player's aiming and the shield rotator, and
// the angle wrap both limits use.

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace bulwark::combat {

/// `angle` (degrees) mapped into (-180, 180] for inputs in [0, 360): the exact floating-point remainder of a
/// division by 360 (with the sign of `angle`), less 360 when it is above 180.
inline float WrapAngle(float angle) {
    const float r = std::fmod(angle, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

/// One drag sample on an aim pivot: the pivot goes to `centre`, turns about the world up axis by `degrees`
/// (clockwise seen from above for positive values) and steps `distance` world units back along its own
/// forward axis, so it ends on a circle round `centre`, facing it.
inline void TurnPivot(engine::Transform& pivot, engine::Vector3 centre, float degrees, float distance) {
    pivot.SetPosition(centre);
    pivot.Rotate(engine::Vector3::Up(), degrees, engine::Space::World);
    pivot.Translate({0.0f, 0.0f, -distance}, engine::Space::Self);
}

}  // namespace bulwark::combat
