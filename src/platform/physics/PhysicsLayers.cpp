// The layer collision matrix and the broadphase filter that applies it.

#include <utility>
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace {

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

std::unique_ptr<btOverlapFilterCallback> MakeLayerFilter(const PhysicsWorld::Impl& impl,
                                                         const std::array<uint32_t, 32>& masks) {
    return std::make_unique<LayerFilter>(impl, masks);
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

namespace {

// Every proxy whose box overlaps the one being tested, paired with it (the pair cache asks the filter).
struct PairUp final : btBroadphaseAabbCallback {
    PairUp(btOverlappingPairCache& cache, btBroadphaseProxy* self) : cache(cache), self(self) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy->m_uniqueId <
            self->m_uniqueId) {  // each pair once, in an order that does not hang on addresses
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
