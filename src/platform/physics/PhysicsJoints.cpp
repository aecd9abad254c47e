// Character joints in Bullet.

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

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

}  // namespace engine
