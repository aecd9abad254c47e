#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr uint64_t kHashSeed = 1469598103934665603ull;
inline uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}

// userIndex3 of our Bullet objects: slot x 2, +1 for a body.
inline int TagOf(int slot, bool body) {
    return slot * 2 + (body ? 1 : 0);
}

enum Event { kBegin, kStay, kEnd, kEnter, kExit };

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

ShapeParams MakeParams(const Collider& c) {
    ShapeParams p;
    p.kind = c.kind();
    Vector3 scale = c.transform().lossyScale();
    p.scale = Abs(scale);
    p.center = Vector3::Scale(c.shapeCenter(), scale);
    switch (c.kind()) {
        case ColliderKind::Box:
            p.dims = static_cast<const BoxCollider&>(c).size;
            break;
        case ColliderKind::Sphere:
            p.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0};
            break;
        case ColliderKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            p.dims = {cap.radius, cap.height, static_cast<float>(std::clamp(cap.direction, 0, 2))};
            break;
        }
        case ColliderKind::CharacterMover: {
            const auto& cc = static_cast<const CharacterController&>(c);
            p.dims = {cc.radius, cc.height, 1.0f};
            break;
        }
    }
    return p;
}

std::unique_ptr<btCollisionShape> BuildShape(const ShapeParams& p) {
    constexpr float kMin = 1e-4f;
    switch (p.kind) {
        case ColliderKind::Box: {
            Vector3 half = Abs(Vector3::Scale(p.dims, p.scale)) * 0.5f;
            half = {std::max(half.x, kMin), std::max(half.y, kMin), std::max(half.z, kMin)};
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderKind::Sphere: {
            float r = std::fabs(p.dims.x) * std::max({p.scale.x, p.scale.y, p.scale.z});
            return std::make_unique<btSphereShape>(std::max(r, kMin));
        }
        case ColliderKind::Capsule:
        case ColliderKind::CharacterMover: {
            int axis = static_cast<int>(p.dims.z);
            float across =
                axis == 0 ? std::max(p.scale.y, p.scale.z)
                          : (axis == 1 ? std::max(p.scale.x, p.scale.z) : std::max(p.scale.x, p.scale.y));
            float r = std::max(std::fabs(p.dims.x) * across, kMin);
            float h = std::fabs(p.dims.y) * p.scale[axis];
            float cylinder = std::max(0.0f, h - 2.0f * r);
            if (axis == 0) {
                return std::make_unique<btCapsuleShapeX>(r, cylinder);
            }
            if (axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

void SetHandle(btCollisionObject& o, ObjectId id, int tag) {
    o.setUserIndex(static_cast<int>(id.index));
    o.setUserIndex2(static_cast<int>(id.generation));
    o.setUserIndex3(tag);
}

// Rejects pairs that the layer matrix forbids, pairs without a body on either side, and pairs inside one
// body.
class LayerFilter final : public btOverlapFilterCallback {
public:
    LayerFilter(const PhysicsWorld::Impl& impl, const std::array<uint32_t, 32>& masks)
        : impl_(impl), masks_(masks) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Side b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.known || !b.known) {
            return true;  // a query probe
        }
        if (!a.moving && !b.moving) {
            return false;
        }
        if (a.body >= 0 && a.body == b.body) {
            return false;
        }
        return ((masks_[a.layer] >> b.layer) & 1u) && ((masks_[b.layer] >> a.layer) & 1u);
    }

private:
    struct Side {
        bool known = false;
        bool moving = false;
        int body = -1;
        int layer = 0;
    };
    Side Describe(const btCollisionObject* o) const {
        Side s;
        int tag = o->getUserIndex3();
        if (tag < 0) {
            return s;
        }
        int slot = tag / 2;
        s.known = true;
        if (tag & 1) {
            s.moving = true;
            s.body = slot;
            s.layer = impl_.bodies[static_cast<size_t>(slot)].layer;
        } else {
            const auto& c = impl_.colliders[static_cast<size_t>(slot)];
            s.body = c.body;
            s.moving = impl_.HasBodySide(slot);
            s.layer = c.layer;
        }
        return s;
    }
    const PhysicsWorld::Impl& impl_;
    const std::array<uint32_t, 32>& masks_;
};

}  // namespace

// ---------------------------------------------------------------- chains and slots

ChainInfo WalkChain(const Transform& t, const Transform* bodyTransform) {
    ChainInfo info;
    uint64_t pose = kHashSeed;
    uint64_t local = kHashSeed;
    uint64_t structure = kHashSeed;
    bool inLocal = true;
    for (const Transform* p = &t; p; p = p->parent()) {
        if (p == bodyTransform) {
            inLocal = false;
        }
        auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        pose = Mix(Mix(pose, p->version()), address);
        structure = Mix(structure, address);
        if (inLocal) {
            local = Mix(Mix(local, p->version()), address);
        }
        if (p->sceneObject().destroyPending()) {
            info.destroyPending = true;
        }
    }
    info.pose = pose;
    info.local = local;
    info.structure = structure;
    return info;
}

PhysicsWorld::Impl::Impl()
    : dispatcher(&configuration), dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    colliders.reserve(256);
    bodies.reserve(128);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) {
        if (j.constraint && j.inWorld) {
            dynamics.removeConstraint(j.constraint.get());
        }
    }
    for (auto& b : bodies) {
        if (b.rb && b.inWorld) {
            dynamics.removeRigidBody(b.rb.get());
        }
    }
    for (auto& c : colliders) {
        if (c.object && c.objectInWorld) {
            dynamics.removeCollisionObject(c.object.get());
        }
    }
}

int PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int child) const {
    int tag = object->getUserIndex3();
    if (tag < 0) {
        return -1;
    }
    auto slot = static_cast<size_t>(tag / 2);
    ObjectId id{static_cast<uint32_t>(object->getUserIndex()),
                static_cast<uint32_t>(object->getUserIndex2())};
    if (tag & 1) {
        if (slot >= bodies.size() || !(bodies[slot].id == id)) {
            return -1;
        }
        const auto& children = bodies[slot].children;
        if (children.empty()) {
            return -1;
        }
        bool indexed = bodies[slot].compound && child >= 0 && static_cast<size_t>(child) < children.size();
        return children[indexed ? static_cast<size_t>(child) : 0];
    }
    if (slot >= colliders.size() || !(colliders[slot].id == id)) {
        return -1;
    }
    return static_cast<int>(slot);
}

bool PhysicsWorld::Impl::IsLive(int colliderSlot) const {
    if (colliderSlot < 0) {
        return false;
    }
    const ColliderSlot& s = colliders[static_cast<size_t>(colliderSlot)];
    if (!s.collider) {
        return false;
    }
    const Collider& c = *s.collider;
    if (!c.enabled || c.destroyPending() || !c.sceneObject().activeInHierarchy()) {
        return false;
    }
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (t->sceneObject().destroyPending()) {
            return false;
        }
    }
    if (s.body >= 0) {
        const BodySlot& b = bodies[static_cast<size_t>(s.body)];
        if (!b.body || b.body->destroyPending()) {
            return false;
        }
    }
    return true;
}

bool PhysicsWorld::Impl::HasBodySide(int colliderSlot) const {
    const ColliderSlot& s = colliders[static_cast<size_t>(colliderSlot)];
    return s.body >= 0 || (s.collider && s.collider->kind() == ColliderKind::CharacterMover);
}

// ---------------------------------------------------------------- the system

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    layerMasks_.fill(0xFFFFFFFFu);
    impl_->filter = std::make_unique<LayerFilter>(*impl_, layerMasks_);
    impl_->dynamics.getPairCache()->setOverlapFilterCallback(impl_->filter.get());
    impl_->dynamics.setGravity(ToBt(gravity_));
    impl_->dynamics.getDispatchInfo().m_useContinuous = true;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    SetGravity(settings.gravity);
    for (size_t i = 0; i < 32; ++i) {
        layerMasks_[i] = static_cast<uint32_t>(settings.layerCollisionMasks[i]);
    }
    impl_->filterDirty = true;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    for (auto& b : impl_->bodies) {
        b.mass = -1.0f;  // re-apply settings, gravity included, at the next sync
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return ((layerMasks_[static_cast<size_t>(a)] >> b) & 1u) &&
           ((layerMasks_[static_cast<size_t>(b)] >> a) & 1u);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return;
    }
    auto& ra = layerMasks_[static_cast<size_t>(a)];
    auto& rb = layerMasks_[static_cast<size_t>(b)];
    ra = collide ? (ra | (1u << b)) : (ra & ~(1u << b));
    rb = collide ? (rb | (1u << a)) : (rb & ~(1u << a));
    impl_->filterDirty = true;
}

int PhysicsWorld::simulatedBodyCount() const {
    return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                          [](const Impl::BodySlot& b) { return b.inWorld; }));
}

int PhysicsWorld::activeColliderCount() const {
    int n = 0;
    for (const auto& c : impl_->colliders) {
        n += (c.objectInWorld || c.inBody) ? 1 : 0;
    }
    return n;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::RegisterCollider(Collider& collider) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeColliders.empty()) {
        slot = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        slot = static_cast<int>(m.colliders.size());
        m.colliders.emplace_back();
    }
    Impl::ColliderSlot& s = m.colliders[static_cast<size_t>(slot)];
    s = Impl::ColliderSlot{};
    s.collider = &collider;
    s.id = collider.id();
    s.serial = m.nextSerial++;
    collider.slot_ = slot;
    m.structureDirty = true;
}

void PhysicsWorld::UnregisterCollider(Collider& collider) {
    Impl& m = *impl_;
    int slot = collider.slot_;
    if (slot < 0) {
        return;
    }
    Impl::ColliderSlot& s = m.colliders[static_cast<size_t>(slot)];
    if (s.object && s.objectInWorld) {
        m.dynamics.removeCollisionObject(s.object.get());
    }
    if (s.body >= 0) {
        // The body may still point at this shape; rebuild it before Bullet touches it again.
        Impl::BodySlot& b = m.bodies[static_cast<size_t>(s.body)];
        b.shapeDirty = true;
        if (b.rb && std::find(b.children.begin(), b.children.end(), slot) != b.children.end()) {
            if (b.inWorld) {
                m.dynamics.removeRigidBody(b.rb.get());
                b.inWorld = false;
            }
            b.rb->setCollisionShape(&m.emptyShape);
            b.compound.reset();
            b.children.clear();
        }
    }
    s = Impl::ColliderSlot{};
    collider.slot_ = -1;
    m.freeColliders.push_back(slot);
    m.structureDirty = true;
}

void PhysicsWorld::RegisterBody(Rigidbody& body) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeBodies.empty()) {
        slot = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        slot = static_cast<int>(m.bodies.size());
        m.bodies.emplace_back();
    }
    Impl::BodySlot& s = m.bodies[static_cast<size_t>(slot)];
    s = Impl::BodySlot{};
    s.body = &body;
    s.id = body.id();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &m.emptyShape);
    s.rb = std::make_unique<btRigidBody>(info);
    s.rb->setFlags(s.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    SetHandle(*s.rb, body.id(), TagOf(slot, true));
    s.rb->setWorldTransform(PoseOf(body.transform()));
    s.rb->setInterpolationWorldTransform(s.rb->getWorldTransform());
    body.slot_ = slot;
    m.structureDirty = true;
}

void PhysicsWorld::UnregisterBody(Rigidbody& body) {
    Impl& m = *impl_;
    int slot = body.slot_;
    if (slot < 0) {
        return;
    }
    Impl::BodySlot& s = m.bodies[static_cast<size_t>(slot)];
    for (auto& j : m.joints) {
        if (j.constraint && (j.a == s.rb.get() || j.b == s.rb.get())) {
            if (j.inWorld) {
                m.dynamics.removeConstraint(j.constraint.get());
            }
            j.constraint.reset();
            j.inWorld = false;
            j.a = j.b = nullptr;
        }
    }
    if (s.inWorld) {
        m.dynamics.removeRigidBody(s.rb.get());
    }
    for (auto& c : m.colliders) {
        if (c.body == slot) {
            c.body = -1;
            c.inBody = false;
            c.resolved = false;
        }
    }
    s = Impl::BodySlot{};
    body.slot_ = -1;
    m.freeBodies.push_back(slot);
    m.structureDirty = true;
}

void PhysicsWorld::RegisterJoint(CharacterJoint& joint) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeJoints.empty()) {
        slot = m.freeJoints.back();
        m.freeJoints.pop_back();
    } else {
        slot = static_cast<int>(m.joints.size());
        m.joints.emplace_back();
    }
    Impl::JointSlot& s = m.joints[static_cast<size_t>(slot)];
    s = Impl::JointSlot{};
    s.joint = &joint;
    s.id = joint.id();
    joint.slot_ = slot;
}

void PhysicsWorld::UnregisterJoint(CharacterJoint& joint) {
    Impl& m = *impl_;
    int slot = joint.slot_;
    if (slot < 0) {
        return;
    }
    Impl::JointSlot& s = m.joints[static_cast<size_t>(slot)];
    if (s.constraint && s.inWorld) {
        m.dynamics.removeConstraint(s.constraint.get());
    }
    s = Impl::JointSlot{};
    joint.slot_ = -1;
    m.freeJoints.push_back(slot);
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::SyncTransforms() {
    if (!impl_->simulating) {
        Sync();
    }
}

void PhysicsWorld::SyncForQuery() {
    Impl& m = *impl_;
    if (m.delivering || m.simulating) {
        return;
    }
    if (m.structureDirty || m.syncedFrame != world_.frameCount() ||
        m.syncedStep != world_.physicsStepCount() || m.syncedPhase != world_.phase()) {
        Sync();
    }
}

void PhysicsWorld::Sync() {
    Impl& m = *impl_;
    if (m.structureDirty) {
        for (auto& c : m.colliders) {
            c.resolved = false;
        }
    }
    SyncColliders();
    SyncBodies();
    SyncJoints();
    if (m.structureDirty) {
        // Parents write their poses before their children.
        m.writeOrder.clear();
        for (size_t i = 0; i < m.bodies.size(); ++i) {
            if (m.bodies[i].body) {
                int depth = 0;
                for (Transform* t = m.bodies[i].body->transform().parent(); t; t = t->parent()) {
                    ++depth;
                }
                m.bodies[i].depth = depth;
                m.bodies[i].parentBody = -1;
                for (Transform* t = m.bodies[i].body->transform().parent(); t && m.bodies[i].parentBody < 0;
                     t = t->parent()) {
                    for (const auto& comp : t->sceneObject().components()) {
                        if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->slot_ >= 0) {
                            m.bodies[i].parentBody = r->slot_;
                            break;
                        }
                    }
                }
                m.writeOrder.push_back(static_cast<int>(i));
            }
        }
        std::stable_sort(m.writeOrder.begin(), m.writeOrder.end(), [&](int a, int b) {
            return m.bodies[static_cast<size_t>(a)].depth < m.bodies[static_cast<size_t>(b)].depth;
        });
        m.structureDirty = false;
    }
    if (m.filterDirty) {
        // Pairs made under the old matrix are dropped; the broadphase filters them anew.
        btOverlappingPairCache* cache = m.dynamics.getPairCache();
        btCollisionObjectArray& objects = m.dynamics.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            if (btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle()) {
                cache->cleanProxyFromPairs(proxy, &m.dispatcher);
            }
        }
        m.filterDirty = false;
    }
    m.syncedFrame = world_.frameCount();
    m.syncedStep = world_.physicsStepCount();
    m.syncedPhase = world_.phase();
}

void PhysicsWorld::SyncColliders() {
    Impl& m = *impl_;
    // The nearest registered body on the collider's object or its ancestors.
    auto findBody = [](const Collider& c) {
        for (Transform* t = &c.transform(); t; t = t->parent()) {
            for (const auto& comp : t->sceneObject().components()) {
                if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && !r->destroyPending()) {
                    return r->slot_;
                }
            }
        }
        return -1;
    };
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Impl::ColliderSlot& s = m.colliders[i];
        if (!s.collider) {
            continue;
        }
        Collider& c = *s.collider;
        Transform& t = c.transform();
        const Transform* bodyT =
            s.body >= 0 ? &m.bodies[static_cast<size_t>(s.body)].body->transform() : nullptr;
        ChainInfo chain = WalkChain(t, bodyT);
        if (chain.structure != s.structureStamp) {
            s.resolved = false;
            s.structureStamp = chain.structure;
        }
        if (!s.resolved) {
            int body = findBody(c);
            if (body != s.body) {
                if (s.body >= 0) {
                    m.bodies[static_cast<size_t>(s.body)].shapeDirty = true;
                }
                if (body >= 0) {
                    m.bodies[static_cast<size_t>(body)].shapeDirty = true;
                }
                s.body = body;
                s.inBody = false;
                s.poseStamp = ~chain.pose;
                bodyT = body >= 0 ? &m.bodies[static_cast<size_t>(body)].body->transform() : nullptr;
                chain = WalkChain(t, bodyT);
            }
            s.resolved = true;
        }
        SceneObject& o = c.sceneObject();
        bool live = c.enabled && o.activeInHierarchy() && !c.destroyPending() && !chain.destroyPending;
        s.live = live;
        int layer = o.layer();

        ShapeParams params = MakeParams(c);
        bool reshaped = !s.shape || !(params == s.params);
        if (reshaped) {
            s.params = params;
            s.shape = BuildShape(params);
        }

        bool wantsBody = live && s.body >= 0 && !c.isTrigger;
        if (s.body >= 0 &&
            (wantsBody != s.inBody || (wantsBody && (reshaped || chain.local != s.localStamp)))) {
            m.bodies[static_cast<size_t>(s.body)].shapeDirty = true;
        }
        s.inBody = wantsBody;
        s.localStamp = chain.local;

        bool wantsObject = live && (s.body < 0 || c.isTrigger);
        if (!wantsObject) {
            if (s.objectInWorld) {
                m.dynamics.removeCollisionObject(s.object.get());
                s.objectInWorld = false;
            }
            s.layer = layer;
            s.poseStamp = chain.pose;
            continue;
        }
        bool moving = m.HasBodySide(static_cast<int>(i));
        int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        if (!s.object) {
            s.object = std::make_unique<btCollisionObject>();
            SetHandle(*s.object, s.id, TagOf(static_cast<int>(i), false));
        }
        bool readd =
            !s.objectInWorld || reshaped || layer != s.layer || flags != s.object->getCollisionFlags();
        if (readd && s.objectInWorld) {
            m.dynamics.removeCollisionObject(s.object.get());
            s.objectInWorld = false;
        }
        s.layer = layer;
        if (readd) {
            s.object->setCollisionFlags(flags);
            s.object->setCollisionShape(s.shape.get());
            s.object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        }
        if (readd || chain.pose != s.poseStamp) {
            btTransform pose = PoseOf(t) * btTransform(btQuaternion::getIdentity(), ToBt(params.center));
            s.object->setWorldTransform(pose);
            s.object->setInterpolationWorldTransform(pose);
            if (s.objectInWorld) {
                m.dynamics.updateSingleAabb(s.object.get());
            }
        }
        s.poseStamp = chain.pose;
        if (!s.objectInWorld) {
            m.dynamics.addCollisionObject(s.object.get());
            s.objectInWorld = true;
        }
    }
}

void PhysicsWorld::RebuildBodyShape(int slot) {
    Impl& m = *impl_;
    Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
    b.children.clear();
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        if (m.colliders[i].collider && m.colliders[i].body == slot && m.colliders[i].inBody) {
            b.children.push_back(static_cast<int>(i));
        }
    }
    std::sort(b.children.begin(), b.children.end(), [&](int x, int y) {
        return m.colliders[static_cast<size_t>(x)].serial < m.colliders[static_cast<size_t>(y)].serial;
    });
    btTransform bodyPose = PoseOf(b.body->transform());
    btTransform toBody = bodyPose.inverse();
    for (int child : b.children) {
        Impl::ColliderSlot& c = m.colliders[static_cast<size_t>(child)];
        btTransform colliderPose =
            PoseOf(c.collider->transform()) * btTransform(btQuaternion::getIdentity(), ToBt(c.params.center));
        c.localInBody = toBody * colliderPose;
    }
    btCollisionShape* shape = &m.emptyShape;
    btTransform offset = btTransform::getIdentity();
    std::unique_ptr<btCompoundShape> compound;
    if (b.children.size() == 1) {
        const Impl::ColliderSlot& c = m.colliders[static_cast<size_t>(b.children[0])];
        shape = c.shape.get();
        offset = c.localInBody;
    } else if (b.children.size() > 1) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        for (int child : b.children) {
            const Impl::ColliderSlot& c = m.colliders[static_cast<size_t>(child)];
            compound->addChildShape(c.localInBody, c.shape.get());
        }
        shape = compound.get();
    }
    bool wasIn = b.inWorld;
    if (wasIn) {
        m.dynamics.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    // Keep the object where it is: the Bullet frame moves with the new offset.
    btTransform objectPose = b.rb->getWorldTransform() * b.shapeOffset.inverse();
    // Joints hold frames in the body's Bullet frame, which moves with the offset: carry them over.
    btTransform change = offset.inverse() * b.shapeOffset;
    for (auto& j : m.joints) {
        if (j.constraint && (j.a == b.rb.get() || j.b == b.rb.get())) {
            btTransform frameA = j.constraint->getFrameOffsetA();
            btTransform frameB = j.constraint->getFrameOffsetB();
            if (j.a == b.rb.get()) {
                frameA = change * frameA;
            }
            if (j.b == b.rb.get()) {
                frameB = change * frameB;
            }
            j.constraint->setFrames(frameA, frameB);
        }
    }
    b.rb->setCollisionShape(shape);
    b.compound = std::move(compound);
    b.shapeOffset = offset;
    b.rb->setWorldTransform(objectPose * offset);
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.shapeDirty = false;
    b.mass = -1.0f;  // inertia and continuous collision depend on the shape
}

void PhysicsWorld::ApplyBodySettings(int slot) {
    Impl& m = *impl_;
    Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
    const Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    float mass = std::max(r.mass, 1e-4f);
    b.mass = r.mass;
    b.kinematic = r.isKinematic;
    b.useGravity = r.useGravity;
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.constraints = static_cast<uint32_t>(r.constraints);
    btCollisionShape* shape = rb.getCollisionShape();
    if (r.isKinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setCcdMotionThreshold(0.0f);
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.children.empty()) {
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
        // Continuous collision: small fast bodies sweep a sphere so that thin colliders stop them.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = hi - lo;
        float smallest = b.children.empty() ? 0.0f : std::min({extent.x(), extent.y(), extent.z()});
        rb.setCcdMotionThreshold(0.5f * smallest);
        rb.setCcdSweptSphereRadius(0.4f * smallest);
    }
    rb.updateInertiaTensor();
    rb.setGravity(r.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    rb.setDamping(1.0f - std::exp(-std::max(r.drag, 0.0f)), 1.0f - std::exp(-std::max(r.angularDrag, 0.0f)));
    auto factor = [&](RigidbodyConstraints flag) { return HasConstraint(r.constraints, flag) ? 0.0f : 1.0f; };
    rb.setLinearFactor({factor(RigidbodyConstraints::FreezePositionX),
                        factor(RigidbodyConstraints::FreezePositionY),
                        factor(RigidbodyConstraints::FreezePositionZ)});
    rb.setAngularFactor({factor(RigidbodyConstraints::FreezeRotationX),
                         factor(RigidbodyConstraints::FreezeRotationY),
                         factor(RigidbodyConstraints::FreezeRotationZ)});
    if (!r.isKinematic) {
        btVector3 v = rb.getLinearVelocity() * rb.getLinearFactor();
        btVector3 w = rb.getAngularVelocity() * rb.getAngularFactor();
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
    }
}

void PhysicsWorld::SyncBodies() {
    Impl& m = *impl_;
    for (size_t i = 0; i < m.bodies.size(); ++i) {
        Impl::BodySlot& b = m.bodies[i];
        if (!b.body) {
            continue;
        }
        Rigidbody& r = *b.body;
        Transform& t = r.transform();
        ChainInfo chain = WalkChain(t, nullptr);
        bool live = r.sceneObject().activeInHierarchy() && !r.destroyPending() && !chain.destroyPending;
        int layer = r.sceneObject().layer();
        bool readd = false;
        if (b.shapeDirty) {
            RebuildBodyShape(static_cast<int>(i));
            readd = true;
        }
        if (r.mass != b.mass || r.isKinematic != b.kinematic || r.useGravity != b.useGravity ||
            r.drag != b.drag || r.angularDrag != b.angularDrag ||
            static_cast<uint32_t>(r.constraints) != b.constraints) {
            readd = readd || r.isKinematic != b.kinematic;
            ApplyBodySettings(static_cast<int>(i));
        }
        if (layer != b.layer) {
            b.layer = layer;
            readd = true;
        }
        b.live = live;
        if (!live) {
            if (b.inWorld) {
                m.dynamics.removeRigidBody(b.rb.get());
                b.inWorld = false;
            }
            continue;
        }
        if (readd && b.inWorld) {
            m.dynamics.removeRigidBody(b.rb.get());
            b.inWorld = false;
        }
        btRigidBody& rb = *b.rb;
        if (!b.inWorld || chain.pose != b.poseStamp) {
            // Placed or moved by game code: a teleport.
            btTransform pose = PoseOf(t) * b.shapeOffset;
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            if (!b.kinematic) {
                rb.activate(true);
            }
        }
        if (b.hasMovePosition || b.hasMoveRotation) {
            btTransform objectPose = rb.getWorldTransform() * b.shapeOffset.inverse();
            if (b.hasMovePosition) {
                objectPose.setOrigin(ToBt(b.movePosition));
            }
            if (b.hasMoveRotation) {
                objectPose.setRotation(ToBt(b.moveRotation));
            }
            btTransform pose = objectPose * b.shapeOffset;
            rb.setWorldTransform(pose);  // a kinematic body gets the velocity that takes it there
            if (!b.kinematic) {
                rb.setInterpolationWorldTransform(pose);
                rb.activate(true);
            }
        }
        if (!b.inWorld) {
            m.dynamics.addRigidBody(b.rb.get());
            rb.setGravity(r.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
            b.inWorld = true;
        }
        b.poseStamp = chain.pose;
    }
}

void PhysicsWorld::SyncJoints() {
    Impl& m = *impl_;
    for (auto& s : m.joints) {
        if (!s.joint) {
            continue;
        }
        CharacterJoint& j = *s.joint;
        // Bodies are looked up again only when the scene's bodies change or the connection is re-pointed.
        if (m.structureDirty || !s.resolved || !(j.connectedBody.id() == s.connectedId)) {
            auto* own = j.sceneObject().GetComponent<Rigidbody>();
            s.ownId = own ? own->id() : ObjectId{};
            s.connectedId = j.connectedBody.id();
            s.resolved = true;
        }
        auto* own = static_cast<Rigidbody*>(ObjectTable::Resolve(s.ownId));
        auto* other = static_cast<Rigidbody*>(ObjectTable::Resolve(s.connectedId));
        Impl::BodySlot* a = own && own->slot_ >= 0 ? &m.bodies[static_cast<size_t>(own->slot_)] : nullptr;
        Impl::BodySlot* b =
            other && other->slot_ >= 0 ? &m.bodies[static_cast<size_t>(other->slot_)] : nullptr;
        bool active = j.sceneObject().activeInHierarchy() && !j.destroyPending() && a && a->inWorld &&
                      (!other || (b && b->inWorld));
        if (s.constraint && (s.a != (a ? a->rb.get() : nullptr) || s.b != (b ? b->rb.get() : nullptr))) {
            if (s.inWorld) {
                m.dynamics.removeConstraint(s.constraint.get());
            }
            s.constraint.reset();
            s.inWorld = false;
        }
        if (!active) {
            if (s.inWorld) {
                m.dynamics.removeConstraint(s.constraint.get());
                s.inWorld = false;
            }
            continue;
        }
        if (!s.constraint) {
            // The joint frame in world axes: x along the twist axis, y along the first swing axis.
            Transform& t = j.transform();
            Vector3 x = (t.rotation() * j.axis).Normalized();
            Vector3 y = t.rotation() * j.swingAxis;
            y = (y - x * Vector3::Dot(x, y)).Normalized();
            if (x.SqrLength() < 0.5f || y.SqrLength() < 0.5f) {
                x = t.right();
                y = t.up();
            }
            Vector3 z = Vector3::Cross(x, y);
            btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
            float low = std::clamp(j.lowTwistLimit, -180.0f, 180.0f);
            float high = std::clamp(j.highTwistLimit, low, 180.0f);
            constexpr float kRad = 0.01745329252f;
            btTransform frame(basis, ToBt(t.TransformPoint(j.anchor)));
            // Centre the twist range so that Bullet's symmetric twist span covers [low, high].
            frame = frame * btTransform(btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high) * kRad));
            btTransform inA = a->rb->getWorldTransform().inverse() * frame;
            if (b) {
                btTransform inB = b->rb->getWorldTransform().inverse() * frame;
                s.constraint = std::make_unique<btConeTwistConstraint>(*a->rb, *b->rb, inA, inB);
            } else {
                s.constraint = std::make_unique<btConeTwistConstraint>(*a->rb, inA);
            }
            s.constraint->setLimit(std::clamp(j.swing1Limit, 0.0f, 180.0f) * kRad,
                                   std::clamp(j.swing2Limit, 0.0f, 180.0f) * kRad,
                                   std::max(0.5f * (high - low), 0.0f) * kRad);
            s.a = a->rb.get();
            s.b = b ? b->rb.get() : nullptr;
        }
        if (!s.inWorld) {
            m.dynamics.addConstraint(s.constraint.get(), !j.enableCollision);
            s.inWorld = true;
        }
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::OnSimulate(float step) {
    Impl& m = *impl_;
    Sync();
    m.simulating = true;
    m.dynamics.stepSimulation(step, 0, step);
    m.simulating = false;
    WriteBack();
    GatherContacts();
    DeliverContacts();
}

void PhysicsWorld::WriteBack() {
    Impl& m = *impl_;
    m.written.assign(m.bodies.size(), 0);
    for (int slot : m.writeOrder) {
        Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
        if (!b.body || !b.inWorld) {
            continue;
        }
        // A resting body under a body that moved is written too, or it would look teleported next step.
        bool parentMoved = b.parentBody >= 0 && m.written[static_cast<size_t>(b.parentBody)];
        bool write =
            b.kinematic ? (b.hasMovePosition || b.hasMoveRotation) : (b.rb->isActive() || parentMoved);
        if (write) {
            btTransform pose = b.rb->getWorldTransform() * b.shapeOffset.inverse();
            b.body->transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            m.written[static_cast<size_t>(slot)] = 1;
        }
        b.hasMovePosition = false;
        b.hasMoveRotation = false;
    }
    // Record the poses just written, so that only moves made by game code count as teleports.
    for (int slot : m.writeOrder) {
        Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
        if (b.body && b.inWorld) {
            b.poseStamp = WalkChain(b.body->transform(), nullptr).pose;
        }
    }
}

void PhysicsWorld::GatherContacts() {
    Impl& m = *impl_;
    m.pairs.clear();
    m.points.clear();
    int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        int count = manifold->getNumContacts();
        if (count == 0) {
            continue;
        }
        const btManifoldPoint& first = manifold->getContactPoint(0);
        int a = m.ColliderOf(manifold->getBody0(), first.m_index0);
        int b = m.ColliderOf(manifold->getBody1(), first.m_index1);
        if (a < 0 || b < 0 || a == b) {
            continue;
        }
        bool swap = m.colliders[static_cast<size_t>(a)].serial > m.colliders[static_cast<size_t>(b)].serial;
        int firstPoint = static_cast<int>(m.points.size());
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = manifold->getContactPoint(k);
            if (p.getDistance() <= kContactOffset) {
                btVector3 normal = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                m.points.push_back(
                    {(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, normal, p.getDistance()});
            }
        }
        int touching = static_cast<int>(m.points.size()) - firstPoint;
        if (touching == 0) {
            continue;
        }
        if (swap) {
            std::swap(a, b);
        }
        const auto& ca = m.colliders[static_cast<size_t>(a)];
        const auto& cb = m.colliders[static_cast<size_t>(b)];
        Impl::Pair pair;
        pair.key = (static_cast<uint64_t>(ca.serial) << 32) | cb.serial;
        pair.a = a;
        pair.b = b;
        pair.trigger = ca.collider->isTrigger || cb.collider->isTrigger;
        pair.firstPoint = firstPoint;
        pair.pointCount = touching;
        m.pairs.push_back(pair);
    }
    std::sort(m.pairs.begin(), m.pairs.end());
    // A pair can show up in more than one manifold (a predictive one beside the real one): keep the first.
    m.pairs.erase(std::unique(m.pairs.begin(), m.pairs.end(),
                              [](const Impl::Pair& x, const Impl::Pair& y) { return x.key == y.key; }),
                  m.pairs.end());
}

void PhysicsWorld::DeliverContacts() {
    Impl& m = *impl_;
    m.delivering = true;
    auto deliver = [&](const Impl::Pair& p, int event) {
        DeliverSide(p.a, p.b, &p, event);
        DeliverSide(p.b, p.a, &p, event);
    };
    auto ended = [&](const Impl::Pair& p) {
        // Only when both colliders are still the same, live ones.
        uint32_t serialA = static_cast<uint32_t>(p.key >> 32);
        uint32_t serialB = static_cast<uint32_t>(p.key & 0xFFFFFFFFu);
        if (m.colliders[static_cast<size_t>(p.a)].serial != serialA ||
            m.colliders[static_cast<size_t>(p.b)].serial != serialB) {
            return;
        }
        Impl::Pair none = p;
        none.pointCount = 0;
        deliver(none, p.trigger ? kExit : kEnd);
    };
    size_t j = 0;
    for (size_t i = 0; i < m.pairs.size(); ++i) {
        const Impl::Pair p = m.pairs[i];
        while (j < m.previous.size() && m.previous[j].key < p.key) {
            ended(m.previous[j++]);
        }
        bool isNew = !(j < m.previous.size() && m.previous[j].key == p.key);
        if (!isNew) {
            ++j;
        }
        if (p.trigger) {
            if (isNew) {
                deliver(p, kEnter);
            }
            continue;
        }
        if (isNew) {
            deliver(p, kBegin);
        }
        deliver(p, kStay);
    }
    while (j < m.previous.size()) {
        ended(m.previous[j++]);
    }
    m.previous.swap(m.pairs);
    m.delivering = false;
}

void PhysicsWorld::DeliverSide(int self, int other, const void* pairPtr, int event) {
    Impl& m = *impl_;
    const auto& pair = *static_cast<const Impl::Pair*>(pairPtr);
    if (!m.IsLive(self) || !m.IsLive(other)) {
        return;
    }
    // Receivers: behaviours on the collider's object, then on its body's object. Rebuilt when the
    // objects' component lists change.
    {
        Impl::ColliderSlot& s = m.colliders[static_cast<size_t>(self)];
        SceneObject& own = s.collider->sceneObject();
        SceneObject* bodyObject =
            s.body >= 0 ? &m.bodies[static_cast<size_t>(s.body)].body->sceneObject() : nullptr;
        if (bodyObject == &own) {
            bodyObject = nullptr;
        }
        uint64_t hash = kHashSeed;
        for (const auto& c : own.components()) {
            hash = Mix(Mix(hash, c->id().index), c->id().generation);
        }
        if (bodyObject) {
            hash = Mix(hash, 0x9E3779B97F4A7C15ull);
            for (const auto& c : bodyObject->components()) {
                hash = Mix(Mix(hash, c->id().index), c->id().generation);
            }
        }
        if (hash != s.receiverHash) {
            s.receivers.clear();
            for (SceneObject* o : {&own, bodyObject}) {
                if (!o) {
                    continue;
                }
                for (const auto& c : o->components()) {
                    if (dynamic_cast<Behaviour*>(c.get())) {
                        s.receivers.push_back(c->id());
                    }
                }
            }
            s.receiverHash = hash;
        }
        if (s.receivers.empty()) {
            return;
        }
    }
    // Callbacks may create colliders (the slot table can grow), so look slots up again after each call.
    std::vector<ObjectId>& receivers = m.callList;
    receivers = m.colliders[static_cast<size_t>(self)].receivers;
    Collision& collision = m.scratchCollision;
    bool isCollision = event == kBegin || event == kStay || event == kEnd;
    if (isCollision) {
        const auto& o = m.colliders[static_cast<size_t>(other)];
        const auto& s = m.colliders[static_cast<size_t>(self)];
        collision.collider = o.collider;
        collision.sceneObject = &o.collider->sceneObject();
        collision.rigidbody = o.body >= 0 ? m.bodies[static_cast<size_t>(o.body)].body : nullptr;
        btVector3 vSelf =
            s.body >= 0 ? m.bodies[static_cast<size_t>(s.body)].rb->getLinearVelocity() : btVector3(0, 0, 0);
        btVector3 vOther =
            o.body >= 0 ? m.bodies[static_cast<size_t>(o.body)].rb->getLinearVelocity() : btVector3(0, 0, 0);
        collision.relativeVelocity = FromBt(vSelf - vOther);
        collision.contacts.clear();
        float sign = self == pair.a ? 1.0f : -1.0f;  // stored normals point from b towards a
        for (int k = 0; k < pair.pointCount; ++k) {
            const Impl::Point& p = m.points[static_cast<size_t>(pair.firstPoint + k)];
            collision.contacts.push_back({FromBt(p.position), FromBt(p.normalOnB * sign), p.distance});
        }
    }
    for (ObjectId id : receivers) {
        if (!m.IsLive(self) || !m.IsLive(other)) {
            return;
        }
        auto* b = static_cast<Behaviour*>(ObjectTable::Resolve(id));
        if (!b || !b->created() || b->destroyPending() || !b->isActiveAndEnabled()) {
            continue;
        }
        Collider& otherCollider = *m.colliders[static_cast<size_t>(other)].collider;
        switch (event) {
            case kBegin:
                b->DeliverCollisionBegin(collision);
                break;
            case kStay:
                b->DeliverCollisionStay(collision);
                break;
            case kEnd:
                b->DeliverCollisionEnd(collision);
                break;
            case kEnter:
                b->DeliverTriggerEnter(otherCollider);
                break;
            case kExit:
                b->DeliverTriggerExit(otherCollider);
                break;
        }
    }
}

}  // namespace engine
