// Contacts: gathered from Bullet's manifolds after a step and delivered to behaviours.

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsTuning.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
enum Event { kBegin, kStay, kEnd, kEnter, kExit };
}  // namespace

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
            if (p.getDistance() <= tuning::kContactOffset) {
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
