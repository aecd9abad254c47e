// Character joints in Bullet: a generic six-axis joint with the three moves locked and each of the three
// turns limited on its own (see tuning::MakeCharacterJoint).

#include <algorithm>

#include "PhysicsInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsTuning.h"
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
        if (s.constraint &&
            (s.own != (a ? a->rb.get() : nullptr) || s.connected != (b ? b->rb.get() : nullptr))) {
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
            btTransform frame(basis, ToBt(t.TransformPoint(j.anchor)));
            tuning::JointLimits limits{j.lowTwistLimit, j.highTwistLimit, j.swing1Limit, j.swing2Limit};
            s.constraint = tuning::MakeCharacterJoint(*a->rb, b ? b->rb.get() : nullptr, frame, limits);
            s.own = a->rb.get();
            s.connected = b ? b->rb.get() : nullptr;
        }
        // Between kinematic bodies (or a kinematic body and the world) the joint has nothing to hold: it
        // waits outside the simulation, with the rest pose it was made with, until one of its bodies is
        // simulated (a ragdoll's parts while the character is animated).
        const bool holds = !a->kinematic || (b && !b->kinematic);
        if (!s.inWorld && holds) {
            m.dynamics.addConstraint(s.constraint.get(), !j.enableCollision);
            s.inWorld = true;
        } else if (s.inWorld && !holds) {
            m.dynamics.removeConstraint(s.constraint.get());
            s.inWorld = false;
        }
    }
}

}  // namespace engine
