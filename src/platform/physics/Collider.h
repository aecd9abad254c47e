#pragma once
// Collider shapes. A collider on an object with a Rigidbody, or under one (and
// not under a nearer Rigidbody), is part of that body; a collider without a
// body is static and follows its object's transform when the object moves.
// Shapes scale with the object's world scale. A collider's contacts and queries
// go by its own object's layer, also when its body sits on another object.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

/// The exact kind of a collider, for code that must tell them apart without casts.
enum class ColliderKind { Box, Sphere, Capsule, CharacterMover };

class Collider : public Component {
public:
    /// A disabled collider takes no part in contacts or queries; the change counts at once, also inside a
    /// contact callback.
    bool enabled = true;
    /// A trigger reports enter and exit instead of colliding.
    bool isTrigger = false;

    ColliderKind kind() const { return kind_; }
    /// The body this collider is part of, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    /// Centre of the shape in the object's own axes (scaled with the object).
    virtual Vector3 shapeCenter() const = 0;

protected:
    explicit Collider(ColliderKind kind) : kind_(kind) {}
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    ColliderKind kind_;
    int slot_ = -1;  // index in the physics world's collider table while registered
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderKind::Box) {}
    /// Centre in the object's own axes, world units before scaling.
    Vector3 center{};
    /// Full edge lengths along the object's x, y, z; each > 0.
    Vector3 size{1, 1, 1};
    Vector3 shapeCenter() const override { return center; }
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderKind::Sphere) {}
    Vector3 center{};
    /// World units before scaling, > 0; scaled by the largest axis of the object's scale.
    float radius = 0.5f;
    Vector3 shapeCenter() const override { return center; }
};

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderKind::Capsule) {}
    Vector3 center{};
    /// Radius of the round ends, > 0.
    float radius = 0.5f;
    /// Full length end to end along `direction`, caps included; at least 2 x radius counts.
    float height = 2.0f;
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction = 1;
    Vector3 shapeCenter() const override { return center; }
};

/// The capsule-shaped character mover: an upright capsule that Move() walks through the world, stopping at
/// and sliding along solid colliders. It counts as a moving body for contacts and triggers.
class CharacterController final : public Collider {
public:
    CharacterController() : Collider(ColliderKind::CharacterMover) {}
    Vector3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    /// Gap kept between the capsule and what it touches, world units.
    float skinWidth = 0.02f;
    Vector3 shapeCenter() const override { return center; }

    /// Moves by `motion` (world units), sliding along what it runs into. Returns true when the move was
    /// blocked in some direction.
    bool Move(Vector3 motion);
};

}  // namespace engine
