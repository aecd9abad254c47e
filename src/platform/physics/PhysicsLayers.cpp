// The layer collision matrix and the broadphase filter that applies it.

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

void PhysicsWorld::RefilterPairs() {
    Impl& m = *impl_;
    if (!m.filterDirty) {
        return;
    }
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

}  // namespace engine
