#pragma once
// The physics world's tables and its Bullet objects. Private to the physics
// layer's sources; nothing outside src/platform/physics includes Bullet.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// FNV-style mixing for the change stamps of transform chains and component lists.
inline constexpr uint64_t kHashSeed = 1469598103934665603ull;
inline uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}

/// userIndex3 of our Bullet objects: slot x 2, +1 for a body (index and generation sit in userIndex and 2).
inline int TagOf(int slot, bool body) {
    return slot * 2 + (body ? 1 : 0);
}
inline void SetHandle(btCollisionObject& o, ObjectId id, int tag) {
    o.setUserIndex(static_cast<int>(id.index));
    o.setUserIndex2(static_cast<int>(id.generation));
    o.setUserIndex3(tag);
}

inline btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}
inline Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

/// What a collider's shape is built from; a change rebuilds the Bullet shape.
struct ShapeParams {
    ColliderKind kind = ColliderKind::Box;
    Vector3 dims;    // box: size; sphere: (radius, 0, 0); capsule: (radius, height, direction)
    Vector3 center;  // scaled, in the object's own axes
    Vector3 scale;   // absolute world scale of the object
    bool operator==(const ShapeParams&) const = default;
};

/// Hashes of a transform's chain: versions and parents up to the root.
struct ChainInfo {
    uint64_t pose = 0;
    uint64_t local = 0;  // up to (not including) the body's transform
    uint64_t structure = 0;
    bool destroyPending = false;  // the transform's object or an ancestor
};
ChainInfo WalkChain(const Transform& t, const Transform* bodyTransform);

/// A slot's chain hashes as last walked. Any change up a transform's chain lists it as moved (see
/// World::movedTransforms) until the end of the next sync, so a chain known and not listed is still what a
/// walk would give. A sync that passes a slot over forgets its chain: it clears the list.
struct KnownChain {
    ChainInfo info;
    bool known = false;
    const Transform* bodyTransform = nullptr;  // where `info.local` stopped

    /// The chain as it is now, walked only when it may have changed: when not known, listed, or asked to
    /// stop at another body's transform.
    const ChainInfo& Of(const Transform& t, const Transform* body) {
        if (!known || t.listedAsMoved() || body != bodyTransform) {
            info = WalkChain(t, body);
            known = true;
            bodyTransform = body;
        }
        return info;
    }
    uint64_t PoseNow(const Transform& t) const {
        return known && !t.listedAsMoved() ? info.pose : WalkChain(t, nullptr).pose;
    }
    bool DestroyPendingNow(const Transform& t) const {
        if (known && !t.listedAsMoved()) {
            return info.destroyPending;
        }
        for (const Transform* p = &t; p; p = p->parent()) {
            if (p->sceneObject().destroyPending()) {
                return true;
            }
        }
        return false;
    }
    void Forget() { known = false; }
};

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        Collider* collider = nullptr;  // valid while registered (between its OnCreate and OnDestroy)
        ObjectId id;
        uint32_t serial = 0;  // creation order: the stable order of queries and contact pairs
        int body = -1;        // owning body slot, -1 when static
        bool resolved = false;
        uint64_t structureStamp = 0;  // the chain of parents, to notice re-parenting
        uint64_t poseStamp = 0;       // transform versions up to the root
        uint64_t localStamp = 0;      // transform versions up to the body's object
        KnownChain chain;             // as of the last sync that met it, or since then
        bool scaleKnown = false;
        uint64_t scaleStamp = 0;      // the pose stamp `worldScale` was read at
        Vector3 worldScale{1, 1, 1};  // the collider transform's lossyScale (it changes only with a pose)
        ShapeParams params;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // own Bullet object: static colliders and triggers
        bool objectInWorld = false;
        bool inBody = false;  // part of its body's shape
        bool live = false;
        int layer = 0;  // its own object's layer as last synced: what its contacts go by
        btTransform localInBody = btTransform::getIdentity();  // shape pose in the body object's frame
        uint64_t receiverHash = 0;
        std::vector<ObjectId> receivers;  // behaviours on the collider's object, then the body's object
    };

    struct BodySlot {
        Rigidbody* body = nullptr;
        ObjectId id;
        std::unique_ptr<btRigidBody> rb;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<int> children;  // collider slot per compound child (one entry for a direct shape)
        btTransform shapeOffset = btTransform::getIdentity();  // Bullet frame = object frame x offset
        bool shapeDirty = true;
        bool inWorld = false;
        bool live = false;
        int depth = 0;
        int parentBody = -1;  // nearest body on an ancestor, or -1
        uint64_t poseStamp = 0;
        KnownChain chain;
        // Settings as last applied to Bullet.
        float mass = -1.0f;
        float drag = -1.0f;
        float angularDrag = -1.0f;
        bool kinematic = false;
        bool useGravity = true;
        uint32_t constraints = 0;
        uint32_t layers = 0;  // the layers of its colliders, one bit each (none while it has no shape)
        bool hasMovePosition = false;
        bool hasMoveRotation = false;
        Vector3 movePosition;
        Quaternion moveRotation;
        // Poses before and after the last step, for a body drawn between steps (Rigidbody::interpolate).
        bool stepPosesKnown = false;
        Vector3 stepStartPosition;
        Quaternion stepStartRotation;
        Vector3 stepEndPosition;
        Quaternion stepEndRotation;
        uint64_t stepEndStamp = 0;  // the transform chain's versions after the step: a later move is a jump
        // Linear velocity as the last step's solver found it (zero out of the Bullet world): the speed the
        // body came into that step's contacts with, before they stopped it.
        btVector3 approachVelocity{0, 0, 0};
    };

    struct JointSlot {
        CharacterJoint* joint = nullptr;
        ObjectId id;
        bool resolved = false;
        ObjectId ownId;                                              // the Rigidbody on the joint's object
        ObjectId connectedId;                                        // connectedBody as last resolved
        std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;  // Bullet's first body is the own one
        btRigidBody* own = nullptr;
        btRigidBody* connected = nullptr;  // null: held to the world
        bool inWorld = false;
    };

    /// A collider as a contact record holds it: its slot and its id, so that a slot taken over by another
    /// collider (after the first was destroyed) no longer answers for it.
    struct ColliderRef {
        int slot = -1;
        ObjectId id;
    };
    /// One touching collider pair of a step, keyed by the two colliders' serials (lower first).
    struct Pair {
        uint64_t key = 0;
        ColliderRef a;
        ColliderRef b;
        bool trigger = false;
        int firstPoint = 0;
        int pointCount = 0;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    struct Point {
        btVector3 position;
        btVector3 normalOnB;  // from b towards a
        float distance;
    };

    Impl();
    ~Impl();

    // Bullet world, in construction order.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;
    const std::array<uint32_t, 32>* layerMasks = nullptr;  // the world's layer matrix
    btEmptyShape emptyShape;

    std::vector<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::vector<JointSlot> joints;
    std::vector<int> freeJoints;
    std::vector<int> writeOrder;       // body slots, parents before children
    std::vector<uint8_t> heldByJoint;  // per body slot: a joint ties it to a simulated body (see SyncBodies)
    uint32_t nextSerial = 1;
    bool structureDirty = true;  // a body or collider came or went: owners must be found again
    bool filterDirty = false;    // the layer matrix changed: existing pairs must be filtered again

    // Per-step scratch, kept to avoid allocations.
    std::vector<Pair> pairs;
    std::vector<Pair> previous;
    std::vector<Point> points;
    Collision scratchCollision;
    std::vector<ObjectId> callList;
    std::vector<int> querySlots;
    /// Scratch of OverlapSphereAmong: the Bullet objects already tested in this query.
    std::vector<const btCollisionObject*> queryTested;
    std::vector<char> written;
    std::vector<char> islandsStanding;  // per Bullet island tag: a body of it is above the fall limit
    bool delivering = false;
    bool simulating = false;
    double stepTime = 0.0;  // game time of the last step's end
    uint64_t syncedFrame = ~0ull;
    uint64_t syncedStep = ~0ull;
    FramePhase syncedPhase = FramePhase::Draw;

    /// The collider slot a Bullet object stands for (`child` is the compound child index), or -1.
    int ColliderOf(const btCollisionObject* object, int child) const;
    /// Keeps every body's velocity before the solver runs (Bullet calls it at the start of each step).
    static void RecordApproachVelocities(btDynamicsWorld* dynamics, btScalar step);
    /// Whether the collider is enabled, active and not being destroyed, right now.
    bool IsLive(int colliderSlot) const;
    /// The slot of the collider `ref` names, or -1 when that collider is gone.
    int Resolve(const ColliderRef& ref) const;
    bool HasBodySide(int colliderSlot) const;
};

/// Whether layers `a` and `b` collide under the matrix `masks` (both rows must agree).
inline bool LayersCollide(const std::array<uint32_t, 32>& masks, int a, int b) {
    return ((masks[static_cast<size_t>(a)] >> b) & 1u) && ((masks[static_cast<size_t>(b)] >> a) & 1u);
}
/// Whether some layer of the set `a` collides with some layer of the set `b` (one bit per layer).
inline bool AnyLayersCollide(const std::array<uint32_t, 32>& masks, uint32_t a, uint32_t b) {
    for (uint32_t rest = a; rest; rest &= rest - 1) {
        int la = std::countr_zero(rest);
        for (uint32_t others = masks[static_cast<size_t>(la)] & b; others; others &= others - 1) {
            if ((masks[static_cast<size_t>(std::countr_zero(others))] >> la) & 1u) {
                return true;
            }
        }
    }
    return false;
}

/// While it lives, compound bodies of `impl` test their child shapes against the layer matrix: a body's
/// colliders on different layers each keep to their own layer (PhysicsLayers.cpp). One step at a time.
class ChildShapeFilterScope {
public:
    explicit ChildShapeFilterScope(const PhysicsWorld::Impl& impl);
    ~ChildShapeFilterScope();
    ChildShapeFilterScope(const ChildShapeFilterScope&) = delete;
    ChildShapeFilterScope& operator=(const ChildShapeFilterScope&) = delete;

private:
    const PhysicsWorld::Impl* previous_;
};

/// What a collider's fields and its object's world scale (`worldScale`, its transform's lossyScale) make of
/// its shape (PhysicsShapes.cpp).
ShapeParams MakeParams(const Collider& c, Vector3 worldScale);
std::unique_ptr<btCollisionShape> BuildShape(const ShapeParams& p);

/// The broadphase filter that applies the layer matrix of `impl` (PhysicsLayers.cpp); it also installs the
/// child shape test that ChildShapeFilterScope turns on.
std::unique_ptr<btOverlapFilterCallback> MakeLayerFilter(const PhysicsWorld::Impl& impl);

}  // namespace engine
