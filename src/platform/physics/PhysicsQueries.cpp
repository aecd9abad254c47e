/*
 * Casts rays, finds the colliders a sphere touches, and moves a character by sweeping its shape,
 * all against the Bullet world. Each of these calls SyncForQuery before it reads collider slots,
 * then hands Bullet a callback. The callback filters twice: once per Bullet object before the
 * shape test, and again per reported hit, because one body can hold colliders on different layers.
 * Hits travel as slot numbers and become Collider pointers at the end. Both sphere queries use the
 * same scratch list in Impl, so two of them must not run at once on one world.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// The layer must be 0..31, as a larger shift is undefined. With kDefaultRaycastLayers (0xFFFFFFFB)
// and layer 2 the shifted mask ends in a 0 bit, so the collider is left out.
bool OnMask(uint32_t mask, int layer) {
    return (mask >> layer) & 1u;
}

// What a query takes: colliders on its layer mask (by their own layer), triggers or not, live ones.
struct QueryFilter {
    const PhysicsWorld::Impl& impl;
    uint32_t mask;
    QueryTriggers triggers;

    // The slot must be an occupied one: its collider is read before IsLive is asked. The layer
    // comes from the scene object itself, not from the copy kept in the slot.
    bool Accepts(int slot) const {
        const Collider& c = *impl.colliders[static_cast<size_t>(slot)].collider;
        return OnMask(mask, c.sceneObject().layer()) && !(triggers == QueryTriggers::Ignore && c.isTrigger) &&
               impl.IsLive(slot);
    }
};

// Whether the Bullet object holds a collider that `accepts`; asked for each candidate the broadphase finds,
// before Bullet's exact shape test, so that what the query leaves out costs no narrow phase.
template <class Accept>
bool MayHold(const PhysicsWorld::Impl& impl, const btBroadphaseProxy* proxy, const Accept& accepts) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The tag holds a slot number and a kind: odd means a body, even a collider with an object of
    // its own. Tag 7 is body slot 3 and tag 6 is collider slot 3; a negative tag belongs to
    // neither.
    int tag = object->getUserIndex3();
    if (tag < 0) {
        return false;
    }
    if (tag & 1) {
        // One accepted child lets the whole body through to the shape test, so its other children
        // can still be reported and have to be filtered again per hit.
        for (int child : impl.bodies[static_cast<size_t>(tag / 2)].children) {
            if (accepts(child)) {
                return true;
            }
        }
        return false;
    }
    int slot = impl.ColliderOf(object, -1);
    return slot >= 0 && accepts(slot);
}

// The nearest accepted hit; the exact filter runs per compound child, so each collider's own layer counts.
struct NearestRay final : btCollisionWorld::RayResultCallback {
    explicit NearestRay(const QueryFilter& filter) : filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayHold(filter.impl, proxy, [&](int slot) { return filter.Accepts(slot); });
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the index of the child that was hit in
        // m_triangleIndex; without shape info the index stays -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = filter.impl.ColliderOf(r.m_collisionObject, child);
        // Returning the old fraction rejects the hit without shortening the ray, so colliders
        // behind it are still found. If a rejected child is hit at 0.2 while the closest fraction
        // is 1, a collider at 0.5 can still win.
        if (slot < 0 || r.m_hitFraction >= m_closestHitFraction || !filter.Accepts(slot)) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = slot;
        // Bullet may give the normal in the object's own space, in which case the object's
        // rotation turns it into world axes.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
    // Held by reference, so the filter must outlive the callback.
    const QueryFilter& filter;
    int collider = -1;
    btVector3 normal{0, 0, 0};
};

// Gathers what the probe touches as two parallel lists: entry i of `objects` and entry i of
// `children` together name one collider. A collider with several contact points appears several
// times, so the callers drop repeats.
struct SphereContacts final : btCollisionWorld::ContactResultCallback {
    SphereContacts(const btCollisionObject& probe, const QueryFilter& filter)
        : probe(probe), filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayHold(filter.impl, proxy, [&](int slot) { return filter.Accepts(slot); });
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap between the shapes. Exactly zero is a touch and counts as
        // an overlap.
        if (cp.getDistance() > 0.0f) {
            return 0;
        }
        // The probe can arrive as either side of the contact, so the side that is not the probe is
        // the one to record.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe ? w1 : w0;
        objects.push_back(other->getCollisionObject());
        children.push_back(other->m_index);
        return 0;
    }
    const btCollisionObject& probe;
    const QueryFilter& filter;
    std::vector<const btCollisionObject*> objects;
    std::vector<int> children;
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
    // With a unit direction, `length` is in world units and a hit fraction converts straight to a
    // distance. A maxDistance of 20000 is cut to 10000, so a fraction of 0.25 gives 2500.
    Vector3 dir = direction.Normalized();
    float length = std::min(maxDistance, Physics::kMaxRayDistance);
    // Written as a negated comparison so that a NaN distance is turned away along with zero and
    // negative ones.
    if (dir.SqrLength() == 0.0f || !(length > 0.0f)) {
        return false;
    }
    SyncForQuery();
    Impl& m = *impl_;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * length);
    QueryFilter filter{m, layerMask, triggers};
    NearestRay callback(filter);
    m.dynamics.rayTest(from, to, callback);
    // Still -1 when no hit was accepted; the caller's `hit` is then left as it was.
    if (callback.collider < 0) {
        return false;
    }
    if (hit) {
        hit->collider = m.colliders[static_cast<size_t>(callback.collider)].collider;
        hit->distance = callback.m_closestHitFraction * length;
        hit->point = origin + dir * hit->distance;
        hit->normal = FromBt(callback.normal.normalized());
    }
    return true;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                 std::vector<Collider*>& out) {
    // Cleared before the radius is checked, so a zero, negative or NaN radius yields an empty list
    // rather than old results.
    out.clear();
    if (!(radius > 0.0f)) {
        return;
    }
    SyncForQuery();
    Impl& m = *impl_;
    // Sphere and probe live on the stack and are never added to the world. ChildShapesMayCollide
    // lets the sphere meet any child, since its shape belongs to no collider slot.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    QueryFilter filter{m, layerMask, triggers};
    SphereContacts callback(probe, filter);
    m.dynamics.contactTest(&probe, callback);
    std::vector<int>& slots = m.querySlots;
    slots.clear();
    for (size_t i = 0; i < callback.objects.size(); ++i) {
        int slot = m.ColliderOf(callback.objects[i], callback.children[i]);
        // Keeps one entry per collider however many contact points it has, and applies the filter
        // to the child itself, which may differ in layer from the one that let its body through.
        if (slot < 0 || std::find(slots.begin(), slots.end(), slot) != slots.end() || !filter.Accepts(slot)) {
            continue;
        }
        slots.push_back(slot);
    }
    // Contacts come in Bullet's order and slot numbers do not decide age, so the serials do: slot
    // 5 with serial 11 comes before slot 2 with serial 40.
    std::sort(slots.begin(), slots.end(), [&](int a, int b) {
        return m.colliders[static_cast<size_t>(a)].serial < m.colliders[static_cast<size_t>(b)].serial;
    });
    for (int slot : slots) {
        out.push_back(m.colliders[static_cast<size_t>(slot)].collider);
    }
}

// Works per Bullet object, not per candidate: candidates that share a body cost one exact test,
// and what that test finds is then narrowed to the candidates.
void PhysicsWorld::OverlapSphereAmong(Vector3 center, float radius, const std::vector<Collider*>& candidates,
                                      QueryTriggers triggers, std::vector<Collider*>& out) {
    out.clear();
    if (!(radius > 0.0f) || candidates.empty()) {
        return;
    }
    SyncForQuery();
    Impl& m = *impl_;
    QueryFilter filter{m, ~0u, triggers};
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    btVector3 probeMin, probeMax;
    sphere.getAabb(probe.getWorldTransform(), probeMin, probeMax);
    // Each Bullet object that holds a candidate gets the exact test the scene-wide query gives it once its
    // broadphase box meets the sphere's; a box that misses cannot hold a touching shape.
    std::vector<int>& slots = m.querySlots;
    slots.clear();
    std::vector<const btCollisionObject*>& tested = m.queryTested;  // kept between queries: run every frame
    tested.clear();
    for (const Collider* candidate : candidates) {
        // Null entries and colliders without a slot are skipped. The slot indexes this world's
        // list, so candidates must belong to this world.
        const int slot = candidate ? candidate->slot_ : -1;
        if (slot < 0 || !filter.Accepts(slot)) {
            continue;
        }
        const Impl::ColliderSlot& s = m.colliders[static_cast<size_t>(slot)];
        // A collider that is part of a body is reached through the rigid body, any other through
        // its own object. If neither is in the world the pointer stays null and the candidate is
        // skipped.
        btCollisionObject* object = nullptr;
        if (s.inBody && s.body >= 0 && m.bodies[static_cast<size_t>(s.body)].inWorld) {
            object = m.bodies[static_cast<size_t>(s.body)].rb.get();
        } else if (s.objectInWorld) {
            object = s.object.get();
        }
        const btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
        if (!proxy || std::find(tested.begin(), tested.end(), object) != tested.end()) {
            continue;
        }
        // Noted before the box test, so that an object whose box misses is not looked at again for
        // its next candidate.
        tested.push_back(object);
        if (!TestAabbAgainstAabb2(probeMin, probeMax, proxy->m_aabbMin, proxy->m_aabbMax)) {
            continue;
        }
        SphereContacts callback(probe, filter);
        // This call goes straight to the shapes without asking needsCollision, so the checks on
        // each hit below do all the filtering.
        m.dynamics.contactPairTest(&probe, object, callback);
        for (size_t i = 0; i < callback.objects.size(); ++i) {
            const int hit = m.ColliderOf(callback.objects[i], callback.children[i]);
            const Collider* hitCollider = hit >= 0 ? m.colliders[static_cast<size_t>(hit)].collider : nullptr;
            // The test reports every touching child of the object. If A and B share a body, the
            // sphere touches both and only A is a candidate, B is dropped here.
            if (hit < 0 || std::find(slots.begin(), slots.end(), hit) != slots.end() ||
                !filter.Accepts(hit) ||
                std::find(candidates.begin(), candidates.end(), hitCollider) == candidates.end()) {
                continue;
            }
            slots.push_back(hit);
        }
    }
    std::sort(slots.begin(), slots.end(), [&](int a, int b) {
        return m.colliders[static_cast<size_t>(a)].serial < m.colliders[static_cast<size_t>(b)].serial;
    });
    for (int slot : slots) {
        out.push_back(m.colliders[static_cast<size_t>(slot)].collider);
    }
}

// ---------------------------------------------------------------- the character mover

namespace {
// Finds the first thing that stops the mover. Move reads the hit fraction and the normal, and the
// zero end points given to the base take no part in either.
struct MoverSweep final : btCollisionWorld::ClosestConvexResultCallback {
    MoverSweep(const PhysicsWorld& world, const PhysicsWorld::Impl& impl, int self, int layer)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)),
          world(world),
          impl(impl),
          self(self),
          layer(layer) {}
    // Solid, live colliders whose own layer collides with the mover's.
    bool Blocks(int slot) const {
        const Collider& c = *impl.colliders[static_cast<size_t>(slot)].collider;
        // Leaving out the mover's own slot keeps its collider from blocking the sweep that starts
        // where it stands.
        return slot != self && !c.isTrigger && world.LayersCollide(layer, c.sceneObject().layer()) &&
               impl.IsLive(slot);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayHold(impl, proxy, [&](int slot) { return Blocks(slot); });
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = impl.ColliderOf(r.m_hitCollisionObject, child);
        // As with rays, a refused hit returns the old fraction, so the sweep goes on to what lies
        // behind it.
        if (slot < 0 || r.m_hitFraction >= m_closestHitFraction || !Blocks(slot)) {
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const PhysicsWorld& world;
    const PhysicsWorld::Impl& impl;
    int self;
    int layer;
};
}  // namespace

// Sweeps the shape along `motion`, stops short of what it meets and spends the rest sliding along
// it. Returns whether anything blocked the way, even if the slide then carried on.
bool CharacterController::Move(Vector3 motion) {
    Transform& t = transform();
    PhysicsWorld& physics = world().GetSystem<PhysicsWorld>();
    physics.SyncForQuery();
    PhysicsWorld::Impl& m = *physics.impl_;
    // Without a slot, a shape or the enabled flag there is nothing to sweep: the full motion is
    // applied unchecked and reported as not blocked.
    if (slot_ < 0 || !m.colliders[static_cast<size_t>(slot_)].shape || !enabled) {
        t.SetPosition(t.position() + motion);
        return false;
    }
    // The sweep takes convex shapes only, so the shape in a controller's slot must be one.
    auto* shape = static_cast<btConvexShape*>(m.colliders[static_cast<size_t>(slot_)].shape.get());
    Vector3 offset = m.colliders[static_cast<size_t>(slot_)].params.center;
    Quaternion rotation = t.rotation();
    Vector3 position = t.position();
    Vector3 remaining = motion;
    bool blocked = false;
    // At most four sweeps, enough for a few surfaces in a row; motion still left after the fourth
    // is dropped. The limit is on the squared length, so less than 0.00001 units left ends the
    // loop.
    for (int iteration = 0; iteration < 4 && remaining.SqrLength() > 1e-10f; ++iteration) {
        Vector3 start = position + rotation * offset;
        btTransform from(ToBt(rotation), ToBt(start));
        btTransform to(ToBt(rotation), ToBt(start + remaining));
        MoverSweep sweep(physics, m, slot_, sceneObject().layer());
        m.dynamics.convexSweepTest(shape, from, to, sweep);
        if (!sweep.hasHit()) {
            position += remaining;
            break;
        }
        blocked = true;
        float length = remaining.Length();
        Vector3 along = remaining / length;
        // Stops skinWidth short of the surface, measured along the motion. A length of 2, a
        // fraction of 0.5 and a skin of 0.08 give a travel of 0.92. Closer than the skin the
        // result would be negative, and the clamp keeps the mover from backing away.
        float travel = std::max(0.0f, sweep.m_closestHitFraction * length - skinWidth);
        position += along * travel;
        Vector3 normal = FromBt(sweep.m_hitNormalWorld).Normalized();
        // The skin's share counts as not yet travelled: 1.08 remains in that example. Against a 45
        // degree slope the part into the surface is taken out, which turns (1.08, 0) into (0.54,
        // 0.54) for the next sweep.
        remaining = along * (length - travel);
        remaining -= normal * Vector3::Dot(remaining, normal);  // slide along what stopped us
    }
    t.SetPosition(position);
    return blocked;
}

// ---------------------------------------------------------------- facades

namespace Physics {

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
    return World::Current().GetSystem<PhysicsWorld>().Raycast(origin, direction, &hit, maxDistance, layerMask,
                                                              triggers);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
    // The null hit asks for the yes or no answer alone.
    return World::Current().GetSystem<PhysicsWorld>().Raycast(origin, direction, nullptr, maxDistance,
                                                              layerMask, triggers);
}

std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                     QueryTriggers triggers) {
    std::vector<Collider*> out;
    World::Current().GetSystem<PhysicsWorld>().OverlapSphere(center, radius, layerMask, triggers, out);
    return out;
}

std::vector<Collider*> OverlapSphereAmong(Vector3 center, float radius,
                                          const std::vector<Collider*>& candidates, QueryTriggers triggers) {
    std::vector<Collider*> out;
    World::Current().GetSystem<PhysicsWorld>().OverlapSphereAmong(center, radius, candidates, triggers, out);
    return out;
}

bool GetIgnoreLayerCollision(int a, int b) {
    // LayersCollide answers false for layers outside 0..31, so such layers are reported here as
    // ignored.
    return !World::Current().GetSystem<PhysicsWorld>().LayersCollide(a, b);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    // Out of range layers change nothing. A valid change marks the filter dirty, and RefilterPairs
    // then brings existing pairs into line.
    World::Current().GetSystem<PhysicsWorld>().SetLayerCollision(a, b, !ignore);
}

Vector3 gravity() {
    return World::Current().GetSystem<PhysicsWorld>().gravity();
}
void SetGravity(Vector3 g) {
    World::Current().GetSystem<PhysicsWorld>().SetGravity(g);
}

}  // namespace Physics
}  // namespace engine
