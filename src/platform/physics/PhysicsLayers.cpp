// The layer collision matrix and the broadphase filter that applies it.

#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "PhysicsInternal.h"

namespace engine {

namespace {

// Rejects pairs that the layer matrix forbids, pairs without a body on either side, and pairs inside one
// body. Each side goes by its colliders' own layers: a static collider or trigger by its layer, a body by the
// layers of the colliders it is made of (ChildShapesMayCollide then sorts out which of them meet).
class LayerFilter final : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}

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
        return AnyLayersCollide(*impl_.layerMasks, a.layers, b.layers);
    }

private:
    struct Side {
        bool known = false;
        bool moving = false;
        int body = -1;
        uint32_t layers = 0;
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
            s.layers = impl_.bodies[static_cast<size_t>(slot)].layers;
        } else {
            const auto& c = impl_.colliders[static_cast<size_t>(slot)];
            s.body = c.body;
            s.moving = impl_.HasBodySide(slot);
            s.layers = 1u << c.layer;
        }
        return s;
    }
    const PhysicsWorld::Impl& impl_;
};

// The world being stepped on this thread, for the child shape test (Bullet's hook for it is a global).
thread_local const PhysicsWorld::Impl* tStepping = nullptr;

// The layer of the collider whose shape `shape` is, or -1 for a shape that is not one of `m`'s colliders.
int LayerOfShape(const PhysicsWorld::Impl& m, const btCollisionShape* shape) {
    int slot = shape->getUserIndex();
    if (slot < 0 || static_cast<size_t>(slot) >= m.colliders.size() ||
        m.colliders[static_cast<size_t>(slot)].shape.get() != shape) {
        return -1;
    }
    return m.colliders[static_cast<size_t>(slot)].layer;
}

// Bullet asks this before it tests a child shape of a compound body against another shape.
bool ChildShapesMayCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const PhysicsWorld::Impl* m = tStepping;
    if (!m) {
        return true;
    }
    int la = LayerOfShape(*m, a);
    int lb = LayerOfShape(*m, b);
    return la < 0 || lb < 0 || LayersCollide(*m->layerMasks, la, lb);
}

}  // namespace

std::unique_ptr<btOverlapFilterCallback> MakeLayerFilter(const PhysicsWorld::Impl& impl) {
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
    return std::make_unique<LayerFilter>(impl);
}

ChildShapeFilterScope::ChildShapeFilterScope(const PhysicsWorld::Impl& impl) : previous_(tStepping) {
    tStepping = &impl;
}

ChildShapeFilterScope::~ChildShapeFilterScope() {
    tStepping = previous_;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return engine::LayersCollide(layerMasks_, a, b);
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

namespace {

// Every proxy whose box overlaps the one being tested, paired with it (the pair cache asks the filter).
struct PairUp final : btBroadphaseAabbCallback {
    PairUp(btOverlappingPairCache& cache, btBroadphaseProxy* self) : cache(cache), self(self) {}
    bool process(const btBroadphaseProxy* proxy) override {
        // Each pair once, in an order that does not hang on addresses (so that runs repeat).
        if (proxy->m_uniqueId < self->m_uniqueId) {
            cache.addOverlappingPair(self, const_cast<btBroadphaseProxy*>(proxy));
        }
        return true;
    }
    btOverlappingPairCache& cache;
    btBroadphaseProxy* self;
};

void Wake(btBroadphaseProxy* proxy) {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!object->isStaticObject()) {
        object->activate(true);
    }
}

}  // namespace

void PhysicsWorld::RefilterPairs() {
    Impl& m = *impl_;
    if (!m.filterDirty) {
        return;
    }
    // Bullet asks the filter only when a pair is first added: pairs the matrix now forbids are removed (and
    // their bodies woken, so that a resting body falls through), and overlapping pairs it now allows are
    // added, so that the change counts from the next step.
    btOverlappingPairCache& cache = *m.dynamics.getPairCache();
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> forbidden;
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        if (!m.filter->needBroadphaseCollision(pairs[i].m_pProxy0, pairs[i].m_pProxy1)) {
            forbidden.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
        }
    }
    for (auto [a, b] : forbidden) {
        cache.removeOverlappingPair(a, b, &m.dispatcher);
        Wake(a);
        Wake(b);
    }
    btCollisionObjectArray& objects = m.dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        if (btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle()) {
            PairUp pairUp(cache, proxy);
            m.broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, pairUp);
        }
    }
    m.filterDirty = false;
}

}  // namespace engine
