// Pushing the scene into Bullet before a step (colliders, bodies, their shapes and settings) and writing
// simulated poses back after it.

#include <algorithm>
#include <cmath>

#include "PhysicsInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsTuning.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// Brings the scene into Bullet before a step and simulated poses back after it. Sync handles
// colliders first, which marks the bodies whose shape must change, then bodies, then joints, and
// last the pair filters. Stamps keep the work down: WalkChain hashes a transform with its
// ancestors, and a pose is pushed again when its hash differs from the stored one. WriteBack
// stores new stamps after writing, so the next Sync does not mistake the simulation's own motion
// for a move by game code.
ChainInfo WalkChain(const Transform& t, const Transform* bodyTransform) {
    ChainInfo info;
    uint64_t pose = kHashSeed;
    uint64_t local = kHashSeed;
    uint64_t structure = kHashSeed;
    bool inLocal = true;
    for (const Transform* p = &t; p; p = p->parent()) {
        // The local hash stops below the body, so moving the body changes `pose` but not `local`,
        // and its shape need not be rebuilt. With no body it covers the whole chain.
        if (p == bodyTransform) {
            inLocal = false;
        }
        auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        pose = Mix(Mix(pose, p->version()), address);
        // Addresses without versions: this changes when an object is put under another parent, not
        // when something merely moves.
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

// ---------------------------------------------------------------- sync

void PhysicsWorld::SyncTransforms() {
    // Unlike SyncForQuery this does not look at the stamps: outside a simulation step it does a
    // full sync on every call.
    if (!impl_->simulating) {
        Sync();
    }
}

// Syncs again only when the structure, frame, step or phase has changed since the last sync. A
// transform moved within the same phase is therefore not seen by later queries until one of these
// changes or SyncTransforms is called.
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
    // The flag is read here and again below, and cleared only once the write order is rebuilt, so
    // both halves of the work see it.
    if (m.structureDirty) {
        for (auto& c : m.colliders) {
            c.resolved = false;
        }
    }
    // The order matters: SyncColliders sets the inBody and shapeDirty flags that SyncBodies acts
    // on.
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
                // Finds the nearest ancestor with a registered body; the outer loop ends as soon
                // as parentBody is set. WriteBack uses it to tell whether the parent moved.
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
        // Depth counts all ancestors, not just those with bodies, so a parent always sorts before
        // its descendants. Bodies of equal depth keep slot order.
        std::stable_sort(m.writeOrder.begin(), m.writeOrder.end(), [&](int a, int b) {
            return m.bodies[static_cast<size_t>(a)].depth < m.bodies[static_cast<size_t>(b)].depth;
        });
        m.structureDirty = false;
    }
    RefilterPairs();
    // Every slot's chain is up to date or forgotten: from here on, only what moves after this needs a walk.
    world_.ClearMovedTransforms();
    m.syncedFrame = world_.frameCount();
    m.syncedStep = world_.physicsStepCount();
    m.syncedPhase = world_.phase();
}

// Decides for each collider how it stands in Bullet. A live solid collider with a body becomes
// part of that body's shape; a live trigger, or a collider without a body, gets a collision object
// of its own; the others get neither. Bodies are only marked here, and SyncBodies rebuilds them.
void PhysicsWorld::SyncColliders() {
    Impl& m = *impl_;
    // The nearest registered body on the collider's object or its ancestors.
    auto findBody = [](const Collider& c) {
        // The search starts at the collider's own object and passes over bodies about to be
        // destroyed, so a collider can move on to a body further up.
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
        SceneObject& o = c.sceneObject();
        // Switched off and standing in no Bullet structure: nothing to bring up to date until it is live
        // again, and then everything below is done afresh (the next level's characters wait like this).
        if ((!c.enabled || !o.activeInHierarchy()) && !s.objectInWorld && !s.inBody) {
            s.live = false;
            s.chain.Forget();
            continue;
        }
        Transform& t = c.transform();
        const Transform* bodyT =
            s.body >= 0 ? &m.bodies[static_cast<size_t>(s.body)].body->transform() : nullptr;
        ChainInfo chain = s.chain.Of(t, bodyT);
        // A different structure hash means the collider or one of its ancestors has a new parent,
        // so its body may be another one.
        if (chain.structure != s.structureStamp) {
            s.resolved = false;
            s.structureStamp = chain.structure;
        }
        if (!s.resolved) {
            int body = findBody(c);
            if (body != s.body) {
                // Both sides need a new shape: the old body loses this collider and the new one
                // may gain it.
                if (s.body >= 0) {
                    m.bodies[static_cast<size_t>(s.body)].shapeDirty = true;
                }
                if (body >= 0) {
                    m.bodies[static_cast<size_t>(body)].shapeDirty = true;
                }
                s.body = body;
                s.inBody = false;
                // The complement can never equal the current pose hash, so an object of the
                // collider's own is placed again below.
                s.poseStamp = ~chain.pose;
                bodyT = body >= 0 ? &m.bodies[static_cast<size_t>(body)].body->transform() : nullptr;
                // Taken again because the local hash depends on where the body sits in the chain.
                chain = s.chain.Of(t, bodyT);
            }
            s.resolved = true;
        }
        bool live = c.enabled && o.activeInHierarchy() && !c.destroyPending() && !chain.destroyPending;
        s.live = live;
        int layer = o.layer();

        // The world scale can change only when something in the chain does, so the pose hash
        // decides whether it is worked out again.
        if (!s.scaleKnown || chain.pose != s.scaleStamp) {
            s.worldScale = t.lossyScale();
            s.scaleStamp = chain.pose;
            s.scaleKnown = true;
        }
        ShapeParams params = MakeParams(c, s.worldScale);
        bool reshaped = !s.shape || !(params == s.params);
        if (reshaped) {
            s.params = params;
            // This frees the previous shape, which a body or the collider's object may still point
            // at. `reshaped` must therefore lead to the body rebuild or the re-add below.
            s.shape = BuildShape(params);
            s.shape->setUserIndex(static_cast<int>(i));  // for the child shape test of compound bodies
        }

        bool wantsBody = live && s.body >= 0 && !c.isTrigger;
        // The body is rebuilt when the collider joins or leaves it, or, while part of it, changes
        // its shape or its place relative to the body.
        if (s.body >= 0 &&
            (wantsBody != s.inBody || (wantsBody && (reshaped || chain.local != s.localStamp)))) {
            m.bodies[static_cast<size_t>(s.body)].shapeDirty = true;
        }
        s.inBody = wantsBody;
        s.localStamp = chain.local;

        // A trigger on a body still gets its own object; inside the body's shape it would take
        // part in contacts.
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
        // Any of these takes the object out and adds it again, so that its shape, flags and pairs
        // are set up afresh; a mere change of pose does not.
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
            // Bullet refreshes the bounds of active objects only. Moving ones are kept active;
            // static ones are left asleep and rely on the updateSingleAabb call below.
            s.object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        }
        if (readd || chain.pose != s.poseStamp) {
            // params.center already includes the scale, so it is applied as a plain offset in the
            // object's rotated frame.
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

// Gathers the body's colliders into one shape: the empty shape for none, the collider's own shape
// for one, a compound for several. With one collider, its pose in the body becomes shapeOffset, so
// the Bullet frame sits at the collider and not at the object. The body is left out of the world,
// and SyncBodies adds it again.
void PhysicsWorld::RebuildBodyShape(int slot) {
    Impl& m = *impl_;
    Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
    b.children.clear();
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        if (m.colliders[i].collider && m.colliders[i].body == slot && m.colliders[i].inBody) {
            b.children.push_back(static_cast<int>(i));
        }
    }
    // Registration order keeps the child indexes independent of slot reuse, and ColliderOf reads
    // the compound's child index as an index into this list.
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
    // Example: if the offset goes from none to (0, 1, 0), `change` is (0, -1, 0), and a joint
    // frame at (0, 2, 0) becomes (0, 1, 0), which is the same point on the object.
    for (auto& j : m.joints) {
        if (j.constraint && (j.own == b.rb.get() || j.connected == b.rb.get())) {
            btTransform inOwn = j.constraint->getFrameOffsetA();
            btTransform inConnected = j.constraint->getFrameOffsetB();
            if (j.connected == b.rb.get()) {
                inConnected = change * inConnected;
            }
            if (j.own == b.rb.get()) {
                inOwn = change * inOwn;
            }
            j.constraint->setFrames(inOwn, inConnected);
        }
    }
    b.rb->setCollisionShape(shape);
    // Only after the body has its new shape, since this assignment frees the old compound.
    b.compound = std::move(compound);
    b.shapeOffset = offset;
    b.rb->setWorldTransform(objectPose * offset);
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.shapeDirty = false;
    b.mass = -1.0f;  // inertia and continuous collision depend on the shape
}

// Copies the component's settings to the Bullet body and records them in the slot, where
// SyncBodies compares them to see whether this must run again.
void PhysicsWorld::ApplyBodySettings(int slot) {
    Impl& m = *impl_;
    Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
    const Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    float mass = std::max(r.mass, 1e-4f);
    // The raw value is recorded, not the clamped one. A mass of 0 is simulated as 0.0001, and
    // recording that would make the comparison in SyncBodies fail on every sync.
    b.mass = r.mass;
    b.kinematic = r.isKinematic;
    b.useGravity = r.useGravity;
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.constraints = static_cast<uint32_t>(r.constraints);
    btCollisionShape* shape = rb.getCollisionShape();
    if (r.isKinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        // Bullet marks a body of zero mass as static in setMassProps, so the flags are corrected
        // after that call, not before.
        rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setCcdMotionThreshold(0.0f);
    } else {
        btVector3 inertia(0, 0, 0);
        // Without colliders there is no shape to take the inertia from, so each axis gets the same
        // value in proportion to the mass.
        if (b.children.empty()) {
            inertia = btVector3(1, 1, 1) * (tuning::kShapelessInertia * mass);
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
        tuning::SetContinuousCollision(rb, !b.children.empty());
    }
    rb.updateInertiaTensor();
    // Has to follow setMassProps, because Bullet turns the acceleration into a force using the
    // mass the body has at this moment.
    rb.setGravity(r.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    rb.setDamping(tuning::DampingOf(r.drag), tuning::DampingOf(r.angularDrag));
    auto factor = [&](RigidbodyConstraints flag) { return HasConstraint(r.constraints, flag) ? 0.0f : 1.0f; };
    rb.setLinearFactor({factor(RigidbodyConstraints::FreezePositionX),
                        factor(RigidbodyConstraints::FreezePositionY),
                        factor(RigidbodyConstraints::FreezePositionZ)});
    rb.setAngularFactor({factor(RigidbodyConstraints::FreezeRotationX),
                         factor(RigidbodyConstraints::FreezeRotationY),
                         factor(RigidbodyConstraints::FreezeRotationZ)});
    // Removes the speed already present along frozen axes: (3, 4, 0) with FreezePositionY becomes
    // (3, 0, 0).
    if (!r.isKinematic) {
        btVector3 v = rb.getLinearVelocity() * rb.getLinearFactor();
        btVector3 w = rb.getAngularVelocity() * rb.getAngularFactor();
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
    }
}

void PhysicsWorld::SyncBodies() {
    Impl& m = *impl_;
    // A kinematic body without a live collider has nothing to do in a step (the ragdoll parts of an animated
    // character), so it stays out of the simulation, unless a joint ties it to a simulated body.
    m.heldByJoint.assign(m.bodies.size(), 0);
    for (const auto& j : m.joints) {
        if (!j.joint) {
            continue;
        }
        // A resolved joint finds its body by id, which spares the component search; the result may
        // be null, hence the checks below.
        auto* own = j.resolved ? static_cast<Rigidbody*>(ObjectTable::Resolve(j.ownId))
                               : j.joint->sceneObject().GetComponent<Rigidbody>();
        Rigidbody* other = j.joint->connectedBody.get();
        if ((own && !own->isKinematic) || (other && !other->isKinematic)) {
            // One simulated end is enough to hold both: a kinematic body without colliders stays
            // in the world as long as a simulated body hangs from it.
            for (Rigidbody* r : {own, other}) {
                if (r && r->slot_ >= 0) {
                    m.heldByJoint[static_cast<size_t>(r->slot_)] = 1;
                }
            }
        }
    }
    for (size_t i = 0; i < m.bodies.size(); ++i) {
        Impl::BodySlot& b = m.bodies[i];
        if (!b.body) {
            continue;
        }
        Rigidbody& r = *b.body;
        // Out of the Bullet world and switched off: nothing to bring up to date until it is live again.
        if (!b.inWorld && !r.sceneObject().activeInHierarchy()) {
            b.live = false;
            b.chain.Forget();
            continue;
        }
        Transform& t = r.transform();
        const ChainInfo& chain = b.chain.Of(t, nullptr);
        bool live = r.sceneObject().activeInHierarchy() && !r.destroyPending() && !chain.destroyPending;
        bool readd = false;
        // Comes before the settings check, because the rebuild sets the recorded mass to -1 and so
        // has ApplyBodySettings work out the inertia for the new shape.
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
        // A body collides by its colliders' own layers (its own object's layer does not count).
        uint32_t layers = 0;
        for (int child : b.children) {
            // One bit per layer in use: children on layers 0 and 3 give 1 + 8 = 9.
            layers |= 1u << m.colliders[static_cast<size_t>(child)].layer;
        }
        if (layers != b.layers) {
            b.layers = layers;
            readd = true;  // its pairs are filtered anew
        }
        b.live = live;
        if (!live || (b.kinematic && b.children.empty() && !m.heldByJoint[i])) {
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
        // The stamp was last set by the previous sync or by WriteBack, so a difference means that
        // the transform or one of its ancestors has changed since.
        if (!b.inWorld || chain.pose != b.poseStamp) {
            // Placed or moved by game code: a teleport.
            btTransform pose = PoseOf(t) * b.shapeOffset;
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            if (!b.kinematic) {
                rb.activate(true);
            }
            if (b.inWorld) {
                m.dynamics.updateSingleAabb(&rb);  // so that queries before the next step find it there
            }
        }
        // A request may set only the position or only the rotation; the other part is kept from
        // the current pose. The flags stay set until WriteBack, so further syncs before the step
        // apply the same target again.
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

void PhysicsWorld::WriteBack() {
    Impl& m = *impl_;
    m.written.assign(m.bodies.size(), 0);
    // Parents go first because moving one carries its children along; a child written earlier
    // would be dragged off its simulated pose.
    for (int slot : m.writeOrder) {
        Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
        if (!b.body || !b.inWorld) {
            continue;
        }
        // A resting body under a body that moved is written too, or it would look teleported next step.
        bool parentMoved = b.parentBody >= 0 && m.written[static_cast<size_t>(b.parentBody)];
        // A kinematic body is written only when a move was requested, since otherwise its pose
        // comes from the scene. A simulated one is skipped while it rests, which leaves its
        // transform's version unchanged.
        bool write =
            b.kinematic ? (b.hasMovePosition || b.hasMoveRotation) : (b.rb->isActive() || parentMoved);
        if (write) {
            // Undoes shapeOffset to get from the Bullet frame back to the object's.
            btTransform pose = b.rb->getWorldTransform() * b.shapeOffset.inverse();
            b.body->transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            m.written[static_cast<size_t>(slot)] = 1;
        }
        // A move request lasts for one step. Bodies outside the world were skipped above and keep
        // theirs.
        b.hasMovePosition = false;
        b.hasMoveRotation = false;
    }
    // Record the poses just written, so that only moves made by game code count as teleports. Only the
    // written bodies and those under them are listed as moved since the sync: only they are walked.
    for (int slot : m.writeOrder) {
        Impl::BodySlot& b = m.bodies[static_cast<size_t>(slot)];
        if (b.body && b.inWorld) {
            // The stamp covers the ancestors too, so bodies in the world are stamped again even if
            // only something above them was written.
            b.poseStamp = b.chain.Of(b.body->transform(), nullptr).pose;
        }
    }
}

}  // namespace engine
