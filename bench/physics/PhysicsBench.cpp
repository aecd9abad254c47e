// Steps one combat-like scene through the physics layer and through a bare
// Bullet world doing the same work by hand, and prints the cost per step of
// both, their spread over the runs and their ratio.
//
// The scene: 300 small fast bullets that live 2 s each (a few are destroyed
// and made anew every step) and move to the deflected layer half way through
// their life; 20 ragdolls of 11 jointed parts falling; 20 kinematic enemies
// walked along the arena the way navigation agents move them; two trigger
// volumes; contact receivers on the bullets, the enemies and the triggers;
// and, every step, five sphere overlaps for enemies and one ray, as packs
// detect the player and the shield aims. Both sides are built from the same
// description and the same Bullet set-up (PhysicsTuning.h). Each run starts
// from a fresh scene and times 250 steps (5 s of game time).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTuning.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- the shared scene description

constexpr int kBullets = 300;
constexpr int kRagdolls = 20;
constexpr int kAgents = 20;
constexpr int kSteps = 250;
constexpr int kRuns = 8;
// With 250 steps making 5 s, a step is 0.02 s and a bullet covers 0.4 units in it. That is more
// than its own 0.3 diameter and far more than the 0.05 thickness of the side walls, so the scene
// depends on continuous collision.
constexpr float kSpeed = 20.0f;
constexpr float kBulletRadius = 0.15f;
constexpr float kBulletMass = 0.1f;
constexpr float kArena = 14.0f;
constexpr int kBulletLife = 100;  // steps: a bullet goes after 2 s
// Must stay below kBulletLife: both Step methods test for this exact age first and for the end of
// life second.
constexpr int kSwitchAge = 50;    // steps: then it moves to the deflected layer
constexpr float kAngularDrag = 0.05f;
constexpr Vector3 kGravity{0, -9.81f, 0};
constexpr Vector3 kAgentSize{0.6f, 2.0f, 0.6f};
constexpr float kAgentSpeed = 3.0f;
constexpr float kDetectRadius = 5.0f;

// Layers, and the pairs of them that do not collide.
constexpr int kWallLayer = 0;
constexpr int kTriggerLayer = 2;
constexpr int kBulletLayer = 8;
constexpr int kDeflectedLayer = 9;
constexpr int kRagdollLayer = 10;
constexpr int kAgentLayer = 11;
// Each pair is listed once and holds in both directions. A bullet passes through the enemies until
// it moves to the deflected layer, since 9 and 11 are not paired here; from then on it can hit
// them.
constexpr int kIgnoredPairs[][2] = {{kBulletLayer, kBulletLayer},
                                    {kDeflectedLayer, kDeflectedLayer},
                                    {kBulletLayer, kDeflectedLayer},
                                    {kBulletLayer, kAgentLayer}};
// What the queries look for.
constexpr uint32_t kDetectMask = 1u << kAgentLayer;
// Walls and triggers are left out, so the ray can pass through them whatever the query says about
// triggers.
constexpr uint32_t kAimMask = (1u << kAgentLayer) | (1u << kRagdollLayer);

// Builds the collision mask of one layer for the bare side, where bit n says whether it meets
// layer n. For layer 8 the pairs (8,8), (8,9) and (8,11) clear bits 8, 9 and 11; for layer 9 just
// bits 9 and 8 go.
uint32_t LayerRow(int layer) {
    uint32_t row = 0xFFFFFFFFu;
    for (const auto& pair : kIgnoredPairs) {
        if (pair[0] == layer) {
            row &= ~(1u << pair[1]);
        }
        // A separate test, not an else: a pair has to be cleared from the rows of both its layers,
        // because Bullet's default filter wants each object's mask to accept the other's group.
        // For a layer paired with itself the same bit is cleared twice, which does no harm.
        if (pair[1] == layer) {
            row &= ~(1u << pair[0]);
        }
    }
    return row;
}

enum class Kind { Box, Sphere, CapsuleX, CapsuleY };
struct PartDef {
    int parent;     // index in kParts, -1 for the pelvis
    Vector3 local;  // object position relative to the parent part (or the figure's root)
    Kind kind;
    Vector3 dims;  // box size, or (radius, height, 0)
    Vector3 center;
    float mass;
};
// A parent stands before its children, and both scenes rely on it: they build the parts in this
// order and look up the parent among those already made. A new part must go after its parent, and
// the bare scene's arrays of 11 must grow with the table.
const PartDef kParts[11] = {
    {-1, {0, 1.1f, 0}, Kind::CapsuleX, {0.15f, 0.4f, 0}, {}, 3},
    {0, {0, 0.2f, 0}, Kind::Box, {0.4f, 0.4f, 0.25f}, {0, 0.2f, 0}, 3},
    {1, {0, 0.5f, 0}, Kind::Sphere, {0.12f, 0, 0}, {0, 0.1f, 0}, 1},
    {1, {-0.25f, 0.35f, 0}, Kind::CapsuleX, {0.06f, 0.3f, 0}, {-0.15f, 0, 0}, 1},
    {3, {-0.3f, 0, 0}, Kind::CapsuleX, {0.05f, 0.3f, 0}, {-0.15f, 0, 0}, 1},
    {1, {0.25f, 0.35f, 0}, Kind::CapsuleX, {0.06f, 0.3f, 0}, {0.15f, 0, 0}, 1},
    {5, {0.3f, 0, 0}, Kind::CapsuleX, {0.05f, 0.3f, 0}, {0.15f, 0, 0}, 1},
    {0, {-0.12f, -0.1f, 0}, Kind::CapsuleY, {0.07f, 0.45f, 0}, {0, -0.225f, 0}, 2},
    {7, {0, -0.45f, 0}, Kind::CapsuleY, {0.06f, 0.45f, 0}, {0, -0.225f, 0}, 1.5f},
    {0, {0.12f, -0.1f, 0}, Kind::CapsuleY, {0.07f, 0.45f, 0}, {0, -0.225f, 0}, 2},
    {9, {0, -0.45f, 0}, Kind::CapsuleY, {0.06f, 0.45f, 0}, {0, -0.225f, 0}, 1.5f},
};
// The joints keep their default axes (twist along x, first swing about y) and limits.
const tuning::JointLimits kJointLimits{};

// Five figures to a row, four rows. Figure 7 has column 2 and row 1, so it starts at x = 0, z =
// -2; the row needs the integer division.
Vector3 RagdollOrigin(int i) {
    return {-9.0f + 4.5f * static_cast<float>(i % 5), 0.3f, -6.0f + 4.0f * static_cast<float>(i / 5)};
}
// A grid of 27 columns and 12 rows, the last one partly filled, at five heights. Bullet 299 is in
// column 2 of row 11 and starts at (-10.2, 1.9, 11.1), inside the arena's edge of 14.
Vector3 BulletStart(int i) {
    return {-12.0f + 0.9f * static_cast<float>(i % 27), 0.5f + 0.35f * static_cast<float>(i % 5),
            -12.0f + 2.1f * static_cast<float>(i / 27)};
}
// A horizontal vector of length one, so that multiplying it by kSpeed gives exactly that speed.
// Neighbouring bullets differ by about 137.5 degrees and so fly apart, the same way in every run.
Vector3 BulletHeading(int i) {
    float a = 2.39996f * static_cast<float>(i);
    return {std::sin(a), 0, std::cos(a)};
}
// Spreads the ages so that the replacements are even. 7 and 100 share no factor, so 300 bullets
// take each age from 0 to 99 three times, and three bullets are replaced per step. Those that
// start at 50 or older have missed the switch and stay on the bullet layer for their first life.
int BulletStartAge(int i) {
    return (i * 7) % kBulletLife;
}
// Turns a heading back into the arena at its edges.
Vector3 Steer(Vector3 p, Vector3 d) {
    // The sign of the heading is part of the test because a bullet may need more than one step to
    // come back. At x = 14.2 with d.x = 0.6 it turns to -0.6; if x is still above 14 a step later,
    // the heading is left alone instead of being flipped outwards again.
    if ((p.x > kArena && d.x > 0) || (p.x < -kArena && d.x < 0)) {
        d.x = -d.x;
    }
    if ((p.z > kArena && d.z > 0) || (p.z < -kArena && d.z < 0)) {
        d.z = -d.z;
    }
    return d;
}
// Enemy i walks back and forth along z across the arena.
Vector3 AgentPosition(int i, int step) {
    // The position depends on nothing but the enemy's index and the step, so both scenes get the
    // same path. The distance walked wraps at 56, there and back, and its second half is folded:
    // 30 becomes 26, which is z = 12. The offsets of 1.4 spread the 20 enemies over one crossing
    // of 28, and half the height in y stands the box on the ground at 0.
    float span = 2.0f * kArena;
    float travelled =
        std::fmod(kAgentSpeed * kDefaultFixedDeltaTime * static_cast<float>(step) + 1.4f * i, 2 * span);
    float z = travelled < span ? travelled : 2 * span - travelled;
    return {-9.5f + static_cast<float>(i), kAgentSize.y * 0.5f, z - kArena};
}
struct BoxDef {
    Vector3 center, size;
};
// The ground's top face lies at y = 0. The side walls stand at 16, two units beyond the edge where
// Steer turns the bullets.
const BoxDef kWalls[5] = {
    {{0, -0.5f, 0}, {60, 1, 60}},  // ground
    {{0, 2, 16}, {34, 4, 0.05f}}, {{0, 2, -16}, {34, 4, 0.05f}},
    {{16, 2, 0}, {0.05f, 4, 34}}, {{-16, 2, 0}, {0.05f, 4, 34}},
};
const BoxDef kTriggers[2] = {{{0, 1, 8}, {28, 2, 1}}, {{0, 1, -8}, {28, 2, 1}}};
// The centres are 4.5 apart and the radius is 5, so neighbouring spheres overlap. An enemy within
// two of them counts twice, on both sides alike.
Vector3 DetectCenter(int k) {
    return {-9.0f + 4.5f * static_cast<float>(k), 1.0f, 0.0f};
}
constexpr Vector3 kAimFrom{0, 1, -15};
constexpr Vector3 kAimDirection{0, 0, 1};
constexpr float kAimLength = 30.0f;

/// What one run did, to check that both sides do the same work.
struct Tally {
    long collisions = 0;  // begin and stay callbacks
    long triggers = 0;    // enter and exit callbacks
    long found = 0;       // colliders found by the overlaps, and ray hits
    // Seconds, summed over the steps of one run; RunScene divides it by kSteps.
    double queryTime = 0;
};

// ---------------------------------------------------------------- through our layer

/// Counts the contact callbacks it receives.
class Receiver : public Behaviour {
public:
    // Must be set before the world steps, since the callbacks use it without a check. It points
    // into the scene, which has to stay where it is while the world runs.
    Tally* tally = nullptr;

protected:
    void OnCollisionBegin(const Collision&) override { ++tally->collisions; }
    void OnCollisionStay(const Collision&) override { ++tally->collisions; }
    void OnTriggerEnter(Collider&) override { ++tally->triggers; }
    void OnTriggerExit(Collider&) override { ++tally->triggers; }
};

class BenchBullet final : public Receiver {
public:
    Vector3 heading;
    Rigidbody* body = nullptr;

protected:
    // Sets the full velocity again in every physics step, so whatever a contact did to the speed
    // or direction is overwritten. The heading itself changes just at the arena's edge, as in
    // BareScene::Step.
    void OnPhysicsStep() override {
        heading = Steer(transform().position(), heading);
        body->SetVelocity(heading * kSpeed);
    }
};

/// Moves its kinematic body every frame, as a navigation agent writes its object's position.
class BenchAgent final : public Receiver {
public:
    int index = 0;

protected:
    // The count goes up before its use: the constructor of the scene has placed the enemy at step
    // 0, so the first frame moves it to step 1. BareScene::Step counts in the same way.
    void OnFrame() override { transform().SetPosition(AgentPosition(index, ++step_)); }

private:
    int step_ = 0;
};

/// The packs' detection and the aim ray, every frame.
class Detector final : public Behaviour {
public:
    Tally* tally = nullptr;

protected:
    void OnFrame() override {
        auto start = Clock::now();  // the sync a query makes after the physics step counts in
        PhysicsWorld& physics = world().GetSystem<PhysicsWorld>();
        for (int k = 0; k < 5; ++k) {
            physics.OverlapSphere(DetectCenter(k), kDetectRadius, kDetectMask, QueryTriggers::Ignore, found_);
            tally->found += static_cast<long>(found_.size());
        }
        // No hit details are asked for; the tally needs no more than whether the ray met
        // something.
        tally->found +=
            physics.Raycast(kAimFrom, kAimDirection, nullptr, kAimLength, kAimMask, QueryTriggers::Collide)
                ? 1
                : 0;
        tally->queryTime += std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    std::vector<Collider*> found_;
};

// Builds the scene out of objects and components. The receivers hold the address of the tally in
// here, so a scene must not be moved once it is built; RunScene creates it in place.
struct LayerScene {
    std::unique_ptr<World> world = std::make_unique<World>(WorldSettings{"/tmp/bulwark-bench-physics", 1});
    Tally tally;
    // bullets[i] and ages[i] belong together, and i also decides where bullet i starts and where
    // it heads whenever it is made anew.
    std::vector<Ref<SceneObject>> bullets;
    std::vector<int> ages;

    LayerScene() {
        PhysicsWorld& physics = world->GetSystem<PhysicsWorld>();
        physics.SetGravity(kGravity);
        // Switched off before the first object exists, so no object is ever stepped with the wrong
        // pairs.
        for (const auto& pair : kIgnoredPairs) {
            physics.SetLayerCollision(pair[0], pair[1], false);
        }
        for (const BoxDef& w : kWalls) {
            SceneObject& o = world->CreateObject("wall");
            o.SetLayer(kWallLayer);
            o.transform().SetPosition(w.center);
            o.AddComponent<BoxCollider>().size = w.size;
        }
        for (const BoxDef& t : kTriggers) {
            SceneObject& o = world->CreateObject("trigger");
            o.SetLayer(kTriggerLayer);
            o.transform().SetPosition(t.center);
            auto& box = o.AddComponent<BoxCollider>();
            box.size = t.size;
            box.isTrigger = true;
            o.AddComponent<Receiver>().tally = &tally;
        }
        for (int i = 0; i < kRagdolls; ++i) {
            AddRagdoll(i);
        }
        for (int i = 0; i < kAgents; ++i) {
            SceneObject& o = world->CreateObject("enemy");
            o.SetLayer(kAgentLayer);
            o.transform().SetPosition(AgentPosition(i, 0));
            o.AddComponent<BoxCollider>().size = kAgentSize;
            o.AddComponent<Rigidbody>().isKinematic = true;
            auto& agent = o.AddComponent<BenchAgent>();
            agent.index = i;
            agent.tally = &tally;
        }
        for (int i = 0; i < kBullets; ++i) {
            bullets.push_back(Ref<SceneObject>(MakeBullet(i)));
            ages.push_back(BulletStartAge(i));
        }
        world->CreateObject("packs").AddComponent<Detector>().tally = &tally;
    }

    void AddRagdoll(int i) {
        SceneObject& root = world->CreateObject("ragdoll");
        root.transform().SetPosition(RagdollOrigin(i));
        std::vector<SceneObject*> made;
        for (const PartDef& p : kParts) {
            // The parts are nested like the joints, so each position below is local to the parent
            // part. The bare scene has no such hierarchy and adds the offsets up itself.
            Transform* parent =
                p.parent < 0 ? &root.transform() : &made[static_cast<size_t>(p.parent)]->transform();
            SceneObject& o = world->CreateObject("part", parent);
            o.SetLayer(kRagdollLayer);
            o.transform().SetLocalPosition(p.local);
            switch (p.kind) {
                case Kind::Box: {
                    auto& c = o.AddComponent<BoxCollider>();
                    c.size = p.dims;
                    c.center = p.center;
                    break;
                }
                case Kind::Sphere: {
                    auto& c = o.AddComponent<SphereCollider>();
                    c.radius = p.dims.x;
                    c.center = p.center;
                    break;
                }
                // Both capsule kinds end up here and differ in the axis alone: 0 is x, 1 is y. The
                // height includes the round ends, which is why the bare scene subtracts two radii
                // from it.
                default: {
                    auto& c = o.AddComponent<CapsuleCollider>();
                    c.radius = p.dims.x;
                    c.height = p.dims.y;
                    c.direction = p.kind == Kind::CapsuleX ? 0 : 1;
                    c.center = p.center;
                    break;
                }
            }
            Rigidbody& rb = o.AddComponent<Rigidbody>();
            rb.mass = p.mass;
            rb.angularDrag = kAngularDrag;
            // The pelvis has no parent and gets no joint, which leaves ten joints per figure. The
            // parent's Rigidbody is there already, because parents come first in kParts.
            if (p.parent >= 0) {
                auto& joint = o.AddComponent<CharacterJoint>();
                joint.connectedBody = made[static_cast<size_t>(p.parent)]->GetComponent<Rigidbody>();
                joint.lowTwistLimit = kJointLimits.lowTwist;
                joint.highTwistLimit = kJointLimits.highTwist;
                joint.swing1Limit = kJointLimits.swing1;
                joint.swing2Limit = kJointLimits.swing2;
            }
            made.push_back(&o);
        }
    }

    // Makes bullet i at its starting place and heading, both for the first filling and for each
    // replacement. The caller keeps the returned object in bullets[i] and sets its age.
    SceneObject& MakeBullet(int i) {
        SceneObject& o = world->CreateObject("bullet");
        o.SetLayer(kBulletLayer);
        o.transform().SetPosition(BulletStart(i));
        o.AddComponent<SphereCollider>().radius = kBulletRadius;
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.mass = kBulletMass;
        rb.angularDrag = kAngularDrag;
        auto& b = o.AddComponent<BenchBullet>();
        b.heading = BulletHeading(i);
        b.body = &rb;
        b.tally = &tally;
        return o;
    }

    // Ages the bullets before the world steps, so a switched or new bullet takes part in this very
    // step. A bullet that starts at age 49 becomes 50 and changes layer; one at 99 becomes 100, is
    // destroyed, and its successor starts at 0.
    void Step() {
        for (int i = 0; i < kBullets; ++i) {
            int& age = ages[static_cast<size_t>(i)];
            if (++age == kSwitchAge) {
                bullets[static_cast<size_t>(i)]->SetLayer(kDeflectedLayer);
            } else if (age >= kBulletLife) {
                world->Destroy(*bullets[static_cast<size_t>(i)]);
                bullets[static_cast<size_t>(i)] = Ref<SceneObject>(MakeBullet(i));
                age = 0;
            }
        }
        world->Step(world->fixedDeltaTime());  // one physics step, then the frame
    }
};

// ---------------------------------------------------------------- bare Bullet

struct BareScene {
    // What a hand-written game keeps per Bullet object: its kind, for the receivers.
    enum class Role { Wall, Trigger, Part, Agent, Bullet };

    // The order of these members matters. The dynamics world takes the addresses of the four above
    // it, so they must be constructed first and destroyed last. The shapes, bodies and joints
    // below go before the world does, which is why the destructor takes them out of it beforehand.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet does not own the shapes, bodies or joints it is given, so these lists keep them
    // alive. The shapes of flying bullets are kept in Flying instead, as they go with their body.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> parts;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::unique_ptr<btRigidBody>> agents;
    struct Flying {
        std::unique_ptr<btSphereShape> shape;
        std::unique_ptr<btRigidBody> body;
        Vector3 heading;
        int age = 0;
    };
    std::vector<Flying> bullets;
    // Grows by one for each replaced bullet, and an index is not used again. This lets
    // DeliverContacts look up the role of a bullet that has gone when it ends the pairs it was in.
    std::vector<Role> roles;  // by the objects' user index
    // Pairs of user indices packed into one number, sorted and without duplicates: those touching
    // now, and those of the step before.
    std::vector<uint64_t> pairs, previous;
    int step = 0;
    Tally tally;

    static btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
    static int Group(int layer) { return static_cast<int>(1u << layer); }
    // Static objects leave out each other's layers, so that no static pair enters the pair cache.
    static int Mask(int layer, bool isStatic) {
        uint32_t row = LayerRow(layer);
        if (isStatic) {
            row &= ~((1u << kWallLayer) | (1u << kTriggerLayer));
        }
        return static_cast<int>(row);
    }
    int Tag(Role role) {
        roles.push_back(role);
        return static_cast<int>(roles.size()) - 1;
    }

    void AddStatic(const BoxDef& d, int layer, Role role, bool trigger) {
        // Bullet's boxes are given by half their size, hence the factor, here and for the other
        // boxes of this scene.
        auto box = tuning::MakeBox(Bt(d.size * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(box.get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(d.center)));
        o->setUserIndex(Tag(role));
        // The trigger still gets contact manifolds, which DeliverContacts reads, but the solver
        // pushes nothing away from it.
        if (trigger) {
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        dynamics.addCollisionObject(o.get(), Group(layer), Mask(layer, true));
        shapes.push_back(std::move(box));
        statics.push_back(std::move(o));
    }

    std::unique_ptr<btRigidBody> MakeBody(btCollisionShape& shape, Vector3 at, float mass, bool gravity,
                                          int layer, Role role) {
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        // Without a motion state Bullet writes the pose straight into the body, where Step reads
        // the bullet's position from.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(at));
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(tuning::DampingOf(0.0f), tuning::DampingOf(kAngularDrag));
        tuning::SetContinuousCollision(*body, true);
        body->setUserIndex(Tag(role));
        dynamics.addRigidBody(body.get(), Group(layer), Mask(layer, false));
        // Has to follow addRigidBody, which gives a dynamic body the gravity of the world and
        // would overwrite a zero set earlier.
        body->setGravity(gravity ? Bt(kGravity) : btVector3(0, 0, 0));
        return body;
    }

    // Fills slot i: appended while the constructor runs, which adds the bullets in order, and
    // replaced later on. The new body enters the world before the old one leaves, with no step in
    // between.
    void AddBullet(int i, int age) {
        Flying f;
        f.shape = std::make_unique<btSphereShape>(kBulletRadius);
        f.body = MakeBody(*f.shape, BulletStart(i), kBulletMass, false, kBulletLayer, Role::Bullet);
        f.heading = BulletHeading(i);
        f.age = age;
        if (static_cast<size_t>(i) < bullets.size()) {
            // The old body must leave the world before the assignment below deletes it. Its
            // manifolds go with it, so the next DeliverContacts finds its pairs missing and ends
            // them.
            dynamics.removeRigidBody(bullets[static_cast<size_t>(i)].body.get());
            bullets[static_cast<size_t>(i)] = std::move(f);
        } else {
            bullets.push_back(std::move(f));
        }
    }

    BareScene() {
        // Set before any body is added, because addRigidBody copies it into the body.
        dynamics.setGravity(Bt(kGravity));
        dynamics.getDispatchInfo().m_useContinuous = true;
        for (const BoxDef& w : kWalls) {
            AddStatic(w, kWallLayer, Role::Wall, false);
        }
        for (const BoxDef& t : kTriggers) {
            AddStatic(t, kTriggerLayer, Role::Trigger, true);
        }
        for (int i = 0; i < kRagdolls; ++i) {
            Vector3 objects[11];
            btRigidBody* made[11];
            for (int k = 0; k < 11; ++k) {
                const PartDef& p = kParts[k];
                // Adding the offsets is enough because the figures start unrotated. objects[k] is
                // where the part's object would be, while the body is placed at the centre of its
                // collider, so the two differ by p.center.
                objects[k] = (p.parent < 0 ? RagdollOrigin(i) : objects[p.parent]) + p.local;
                std::unique_ptr<btCollisionShape> shape;
                switch (p.kind) {
                    case Kind::Box:
                        shape = tuning::MakeBox(Bt(p.dims * 0.5f));
                        break;
                    case Kind::Sphere:
                        shape = std::make_unique<btSphereShape>(p.dims.x);
                        break;
                    case Kind::CapsuleX:
                        // Bullet measures a capsule between the centres of its two end spheres.
                        // The pelvis, with height 0.4 and radius 0.15, leaves 0.1.
                        shape = std::make_unique<btCapsuleShapeX>(p.dims.x, p.dims.y - 2 * p.dims.x);
                        break;
                    case Kind::CapsuleY:
                        shape = std::make_unique<btCapsuleShape>(p.dims.x, p.dims.y - 2 * p.dims.x);
                        break;
                }
                parts.push_back(
                    MakeBody(*shape, objects[k] + p.center, p.mass, true, kRagdollLayer, Role::Part));
                made[k] = parts.back().get();
                shapes.push_back(std::move(shape));
                if (p.parent >= 0) {
                    // The joint sits at the part's object position, not at the body's centre: the
                    // first upper arm turns about its shoulder, 0.15 beside the middle of its
                    // capsule.
                    btTransform frame(btQuaternion::getIdentity(), Bt(objects[k]));
                    auto joint = tuning::MakeCharacterJoint(*made[k], made[p.parent], frame, kJointLimits);
                    // The flag stops the two jointed parts from colliding with each other; their
                    // shapes overlap at the joint and would be pushed apart.
                    dynamics.addConstraint(joint.get(), true);
                    joints.push_back(std::move(joint));
                }
            }
        }
        for (int i = 0; i < kAgents; ++i) {
            auto box = tuning::MakeBox(Bt(kAgentSize * 0.5f));
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, box.get());
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(AgentPosition(i, 0)));
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the enemy from falling asleep, as it is moved by writing its pose and not by
            // forces.
            body->forceActivationState(DISABLE_DEACTIVATION);
            body->setUserIndex(Tag(Role::Agent));
            dynamics.addRigidBody(body.get(), Group(kAgentLayer), Mask(kAgentLayer, false));
            shapes.push_back(std::move(box));
            agents.push_back(std::move(body));
        }
        for (int i = 0; i < kBullets; ++i) {
            AddBullet(i, BulletStartAge(i));
        }
    }
    // The joints go first, since they refer to bodies. Everything must be out of the world before
    // the lists free it, because the world is destroyed after them.
    ~BareScene() {
        for (auto& j : joints) {
            dynamics.removeConstraint(j.get());
        }
        for (auto& b : parts) {
            dynamics.removeRigidBody(b.get());
        }
        for (auto& b : agents) {
            dynamics.removeRigidBody(b.get());
        }
        for (auto& f : bullets) {
            dynamics.removeRigidBody(f.body.get());
        }
        for (auto& o : statics) {
            dynamics.removeCollisionObject(o.get());
        }
    }

    // The same kinds that carry a Receiver in LayerScene. Walls and ragdoll parts have none, so a
    // contact between those two counts nothing.
    bool HasReceiver(Role role) const {
        return role == Role::Bullet || role == Role::Agent || role == Role::Trigger;
    }

    // Contacts by hand: touching manifolds become sorted pairs; new ones begin, all of them stay, and pairs
    // with a trigger enter and exit.
    void DeliverContacts() {
        pairs.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            // A manifold alone does not mean touching: Bullet keeps contact points for shapes that
            // are close but still apart. One point within the offset is enough, so the loop stops
            // there.
            for (int k = 0; k < m->getNumContacts() && !touching; ++k) {
                touching = m->getContactPoint(k).getDistance() <= tuning::kContactOffset;
            }
            if (!touching) {
                continue;
            }
            auto a = static_cast<uint64_t>(m->getBody0()->getUserIndex());
            auto b = static_cast<uint64_t>(m->getBody1()->getUserIndex());
            // The smaller index goes into the upper half, so a pair has the same key whichever
            // body Bullet names first. Indices 260 and 5 give 5 above and 260 below.
            pairs.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
        }
        // The walk over both lists below needs them sorted and each pair present once.
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        auto deliver = [&](uint64_t key, bool begin, bool ended) {
            Role a = roles[key >> 32];
            Role b = roles[key & 0xFFFFFFFFu];
            bool trigger = a == Role::Trigger || b == Role::Trigger;
            // One event for each side that listens: two for a bullet in a trigger, one for a
            // bullet on the ground.
            long events = (HasReceiver(a) ? 1 : 0) + (HasReceiver(b) ? 1 : 0);
            if (trigger) {
                tally.triggers += (begin || ended) ? events : 0;
            } else if (!ended) {
                // A new pair counts double, once for its begin and once for its stay in the same
                // step. A deflected bullet on an enemy therefore adds 4 at first and 2 in each
                // further step; the end of a collision adds nothing.
                tally.collisions += events * (begin ? 2 : 1);
            }
        };
        // Walks both sorted lists side by side. With 3, 7, 9 before and 7, 8 now, 3 is passed over
        // and ends, 7 is in both and stays, 8 begins, and 9 is left over for the last loop, which
        // ends it.
        size_t j = 0;
        for (uint64_t key : pairs) {
            while (j < previous.size() && previous[j] < key) {
                deliver(previous[j++], false, true);
            }
            bool begin = !(j < previous.size() && previous[j] == key);
            j += begin ? 0 : 1;
            deliver(key, begin, false);
        }
        while (j < previous.size()) {
            deliver(previous[j++], false, true);
        }
        // This step's pairs become the previous ones, and the old list keeps its storage for the
        // next call, which clears it first.
        previous.swap(pairs);
    }

    struct Overlaps final : btCollisionWorld::ContactResultCallback {
        explicit Overlaps(const btCollisionObject& probe) : probe(probe) {
            // All bits set, so that no object's own mask rejects the probe; the layer is chosen by
            // the filter mask alone.
            m_collisionFilterGroup = -1;
            m_collisionFilterMask = static_cast<int>(kDetectMask);
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return ContactResultCallback::needsCollision(proxy) &&
                   !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);  // triggers ignored
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Points with a positive distance belong to shapes that are near but do not overlap,
            // and are dropped.
            if (cp.getDistance() <= 0.0f) {
                // The probe may come as either of the two, so the other one is picked by comparing
                // addresses. An object with several contact points is recorded several times;
                // Query removes the repeats.
                const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe ? w1 : w0;
                found.push_back(other->getCollisionObject()->getUserIndex());
            }
            return 0;
        }
        const btCollisionObject& probe;
        std::vector<int> found;
    };

    // Does by hand what Detector does in its frame: five overlaps and one ray, timed as a whole.
    void Query() {
        auto start = Clock::now();
        btSphereShape sphere(kDetectRadius);
        for (int k = 0; k < 5; ++k) {
            // The probe is not added to the world, so it takes no part in the simulation and
            // cannot be found by another query.
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(DetectCenter(k))));
            Overlaps overlaps(probe);
            dynamics.contactTest(&probe, overlaps);
            std::sort(overlaps.found.begin(), overlaps.found.end());
            overlaps.found.erase(std::unique(overlaps.found.begin(), overlaps.found.end()),
                                 overlaps.found.end());
            tally.found += static_cast<long>(overlaps.found.size());
        }
        btVector3 from = Bt(kAimFrom);
        btVector3 to = Bt(kAimFrom + kAimDirection * kAimLength);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_collisionFilterGroup = -1;
        ray.m_collisionFilterMask = static_cast<int>(kAimMask);
        dynamics.rayTest(from, to, ray);
        tally.found += ray.hasHit() ? 1 : 0;
        tally.queryTime += std::chrono::duration<double>(Clock::now() - start).count();
    }

    void Step() {
        ++step;
        for (int i = 0; i < kBullets; ++i) {
            Flying& f = bullets[static_cast<size_t>(i)];
            if (++f.age == kSwitchAge) {
                // The group and mask are fixed when a body is added, so changing layer means
                // taking it out and adding it again. The body keeps its user index.
                dynamics.removeRigidBody(f.body.get());
                dynamics.addRigidBody(f.body.get(), Group(kDeflectedLayer), Mask(kDeflectedLayer, false));
            } else if (f.age >= kBulletLife) {
                AddBullet(i, 0);
            }
            // Slot i may hold a new body by now. Reading it here gives a replacement its velocity
            // in its first step too.
            Flying& g = bullets[static_cast<size_t>(i)];
            const btVector3& p = g.body->getWorldTransform().getOrigin();
            g.heading = Steer({p.x(), p.y(), p.z()}, g.heading);
            g.body->setLinearVelocity(Bt(g.heading * kSpeed));
            // Setting a velocity does not wake a sleeping body.
            g.body->activate(true);
        }
        // With zero substeps Bullet advances by exactly the time given, once, and neither saves up
        // time nor interpolates.
        dynamics.stepSimulation(kDefaultFixedDeltaTime, 0, kDefaultFixedDeltaTime);
        DeliverContacts();
        // The enemies move after the physics step, as in LayerScene, where the frame follows it;
        // the next step is the first to simulate with the new poses.
        for (int i = 0; i < kAgents; ++i) {
            btTransform pose(btQuaternion::getIdentity(), Bt(AgentPosition(i, step)));
            agents[static_cast<size_t>(i)]->setWorldTransform(pose);
            // Bullet derives the speed of a kinematic body from the difference between these two
            // transforms. Writing both makes the move a plain change of place without speed.
            agents[static_cast<size_t>(i)]->setInterpolationWorldTransform(pose);
        }
        Query();
    }
};

// ---------------------------------------------------------------- runs and the report

struct Runs {
    std::vector<double> perStep;  // seconds, one per run
    // The counts and the query time come from the latest run alone; perStep keeps a figure for
    // each run.
    Tally last;
    double queryPerStep = 0;
};
// Results outlive the benchmark functions here so that main can compare them. A reference to an
// entry stays valid when another is added to the map, which RunScene relies on.
std::map<std::string, Runs>& AllRuns() {
    static std::map<std::string, Runs> runs;
    return runs;
}

template <class Scene>
void RunScene(benchmark::State& state, const char* name) {
    Runs& runs = AllRuns()[name];
    for (auto _ : state) {
        // Building the scene and tearing it down fall outside the timed part. The queries fall
        // inside it, so the time per step includes them.
        Scene scene;
        auto start = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            scene.Step();
        }
        double perStep = std::chrono::duration<double>(Clock::now() - start).count() / kSteps;
        // Hands over the time of one step, not of the run, so the benchmark must be registered
        // with UseManualTime. A run of 0.5 s would be reported as 2000 us.
        state.SetIterationTime(perStep);  // reported per step
        runs.perStep.push_back(perStep);
        runs.last = scene.tally;
        runs.queryPerStep = scene.tally.queryTime / kSteps;
    }
}

void BM_OurLayer(benchmark::State& state) {
    RunScene<LayerScene>(state, "our layer");
}
void BM_BareBullet(benchmark::State& state) {
    RunScene<BareScene>(state, "bare Bullet");
}
// The number of iterations is fixed, since the short manual times would otherwise lead the library
// to choose many more runs.
BENCHMARK(BM_OurLayer)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBullet)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);

// Takes a copy, so the caller's runs keep their order. With 8 runs it is the mean of the fourth
// and fifth in size. The list must not be empty; main checks that before both uses.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& all = AllRuns();
    for (auto& [name, runs] : all) {
        if (runs.perStep.empty()) {
            continue;
        }
        auto [lo, hi] = std::minmax_element(runs.perStep.begin(), runs.perStep.end());
        std::printf(
            "%-12s per step: median %.1f us, spread %.1f..%.1f us over %zu runs; queries %.1f us; "
            "a run: %ld collision and %ld trigger callbacks, %ld found\n",
            name.c_str(), 1e6 * Median(runs.perStep), 1e6 * *lo, 1e6 * *hi, runs.perStep.size(),
            1e6 * runs.queryPerStep, runs.last.collisions, runs.last.triggers, runs.last.found);
    }
    // Asks with count first, because indexing the map would create a missing entry. A filter on
    // the command line can leave one side out, and then no ratio is printed.
    if (all.count("our layer") && all.count("bare Bullet") && !all["our layer"].perStep.empty() &&
        !all["bare Bullet"].perStep.empty()) {
        const auto& ours = all["our layer"].perStep;
        const auto& bare = all["bare Bullet"].perStep;
        // Values above 1 mean our layer is slower: medians of 120 and 100 us give 1.200. The
        // target is printed for the reader and not enforced, so the program returns 0 whatever the
        // ratio.
        std::printf(
            "ratio our layer / bare Bullet: %.3f (medians), %.3f..%.3f (fastest and slowest runs "
            "paired); target <= 1.3\n",
            Median(ours) / Median(bare),
            *std::min_element(ours.begin(), ours.end()) / *std::min_element(bare.begin(), bare.end()),
            *std::max_element(ours.begin(), ours.end()) / *std::max_element(bare.begin(), bare.end()));
    }
    return 0;
}
