#pragma once

#include "platform/math/Vector.h"

namespace engine {

/// A half line: a start point and a unit direction, in world units.
struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
