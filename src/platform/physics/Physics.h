#pragma once
// Queries and the small value types of the physics layer. Physics:: functions
// reach the current world's PhysicsWorld.

#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

/// How AddForce changes a body's motion.
enum class ForceMode {
    Force,           ///< newtons, applied over the next physics step; scaled by 1 / mass
    Acceleration,    ///< units/s², applied over the next physics step; mass ignored
    Impulse,         ///< newton-seconds, an instant change of momentum; scaled by 1 / mass
    VelocityChange,  ///< units/s, an instant change of velocity; mass ignored
};

/// Axes a body may not move along or turn about (world axes). Combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

/// Whether a query reports trigger colliders.
enum class QueryTriggers {
    Collide,  ///< triggers are hit like any collider (the default)
    Ignore,   ///< triggers are skipped
};

/// The nearest hit of a ray. Pointers stay valid until the end of the frame.
struct RaycastHit {
    Vector3 point;
    /// Surface normal at the point, unit length, facing the ray's origin side.
    Vector3 normal;
    /// Distance from the ray's origin to the point, world units.
    float distance = 0.0f;
    Collider* collider = nullptr;

    /// The body the collider belongs to, or nullptr for a static collider.
    Rigidbody* rigidbody() const;
    SceneObject* sceneObject() const;
};

namespace Physics {

/// The layer reserved for objects that rays pass through.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer except kIgnoreRaycastLayer: the mask rays use unless told otherwise.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
/// Rays longer than this are cut to it (world units), to keep hit distances precise.
inline constexpr float kMaxRayDistance = 10000.0f;

/// Queries go by each collider's own layer (its scene object's layer), as contacts do.
///
/// The nearest collider on `layerMask` crossed by the ray from `origin` along `direction` (any length but
/// zero) within `maxDistance`. A ray that starts inside a collider does not hit that collider.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kMaxRayDistance,
             uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kMaxRayDistance,
             uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);

/// Every enabled collider on `layerMask` that overlaps or touches the sphere, in the order the colliders
/// were created (their creation step), oldest first.
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
/// Those of `candidates` that OverlapSphere on all layers would give, in the same order, testing only the
/// candidates: a search among a few known colliders that costs nothing per other collider in the scene.
std::vector<Collider*> OverlapSphereAmong(Vector3 center, float radius,
                                          const std::vector<Collider*>& candidates,
                                          QueryTriggers triggers = QueryTriggers::Collide);

/// Whether the layer collision matrix keeps layers `a` and `b` (0..31) from colliding.
bool GetIgnoreLayerCollision(int a, int b);
/// Changes the layer collision matrix of the current world.
void IgnoreLayerCollision(int a, int b, bool ignore = true);

/// World gravity, units/s².
Vector3 gravity();
void SetGravity(Vector3 gravity);

}  // namespace Physics
}  // namespace engine
