#pragma once
// What contact callbacks receive. The collider and body types belong to the
// physics layer; the core only passes them through.

#include <vector>

#include "platform/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vector3 point;
    /// Surface normal at the point, pointing from the other collider towards this one.
    Vector3 normal;
    /// Signed distance of the surfaces; negative when they overlap.
    float separation = 0.0f;
};

/// One collision as seen by one side: the fields describe the other side.
struct Collision {
    Collider* collider = nullptr;        ///< the other collider
    SceneObject* sceneObject = nullptr;  ///< the other collider's object
    Rigidbody* rigidbody = nullptr;      ///< the other side's body, or nullptr for a static collider
    /// This side's velocity less the other side's as the step began, before its contacts were resolved (the
    /// speed of an impact, not the rest it came to), world units a second; zero for a static side.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
