// Contacts: gathered from Bullet's manifolds after a step and delivered to behaviours.

#include <algorithm>

#include "PhysicsInternal.h"
#include "platform/core/SceneObject.h"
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
        pair.a = {a, ca.id};
        pair.b = {b, cb.id};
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

namespace {

// The behaviours on the collider's object, then on its body's object, as ids. Rebuilt when the objects'
// component lists change.
const std::vector<ObjectId>& ReceiversOf(PhysicsWorld::Impl& m, int slot) {
    PhysicsWorld::Impl::ColliderSlot& s = m.colliders[static_cast<size_t>(slot)];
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
    return s.receivers;
}

// Delivers one event of `pair` to the behaviours of one side (`selfRef`). The records hold ids, not
// pointers: a callback may disable, destroy (even at once) or create colliders, so both sides are resolved
// again before every call. This side switched off gets nothing more. The other side switched off by one of
// this side's receivers (a bullet breaking what it struck) still reaches the rest of them with this event,
// which has happened; only the pair's later events are dropped. A collider removed at once can no longer be
// handed out, so it ends the delivery.
void DeliverSide(PhysicsWorld::Impl& m, const PhysicsWorld::Impl::Pair& pair,
                 const PhysicsWorld::Impl::ColliderRef& selfRef,
                 const PhysicsWorld::Impl::ColliderRef& otherRef, Event event) {
    auto bothLive = [&] { return m.IsLive(m.Resolve(selfRef)) && m.IsLive(m.Resolve(otherRef)); };
    if (!bothLive()) {
        return;
    }
    const int self = selfRef.slot;
    const int other = otherRef.slot;
    if (ReceiversOf(m, self).empty()) {
        return;
    }
    std::vector<ObjectId>& receivers = m.callList;
    receivers = m.colliders[static_cast<size_t>(self)].receivers;
    Collision& collision = m.scratchCollision;
    if (event == kBegin || event == kStay || event == kEnd) {
        const auto& o = m.colliders[static_cast<size_t>(other)];
        const auto& s = m.colliders[static_cast<size_t>(self)];
        collision.collider = o.collider;
        collision.sceneObject = &o.collider->sceneObject();
        collision.rigidbody = o.body >= 0 ? m.bodies[static_cast<size_t>(o.body)].body : nullptr;
        // The approach, not what the solver left of it: a landing reports the speed it landed with.
        auto approach = [&](int body) {
            return body >= 0 ? m.bodies[static_cast<size_t>(body)].approachVelocity : btVector3(0, 0, 0);
        };
        collision.relativeVelocity = FromBt(approach(s.body) - approach(o.body));
        collision.contacts.clear();
        float sign = self == pair.a.slot ? 1.0f : -1.0f;  // stored normals point from b towards a
        for (int k = 0; k < pair.pointCount; ++k) {
            const PhysicsWorld::Impl::Point& p = m.points[static_cast<size_t>(pair.firstPoint + k)];
            collision.contacts.push_back({FromBt(p.position), FromBt(p.normalOnB * sign), p.distance});
        }
    }
    for (ObjectId id : receivers) {
        if (!m.IsLive(m.Resolve(selfRef)) || m.Resolve(otherRef) < 0) {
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

}  // namespace

void PhysicsWorld::DeliverContacts() {
    Impl& m = *impl_;
    m.delivering = true;
    auto deliver = [&](const Impl::Pair& p, Event event) {
        DeliverSide(m, p, p.a, p.b, event);
        DeliverSide(m, p, p.b, p.a, event);
    };
    auto ended = [&](const Impl::Pair& p) {
        Impl::Pair none = p;
        none.pointCount = 0;
        deliver(none, p.trigger ? kExit : kEnd);  // only reaches colliders that are still there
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

}  // namespace engine
