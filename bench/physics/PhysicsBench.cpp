// Steps 300 fast small bodies and 20 ragdolls of 11 parts through the physics
// layer and through a bare Bullet world built from the same bodies, shapes,
// joints and continuous-collision settings, and prints the cost per step of
// both and their ratio. Each run starts from a fresh scene (ragdolls falling,
// bullets flying) and times 250 steps (5 s of game time).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace engine;

constexpr int kBullets = 300;
constexpr int kRagdolls = 20;
constexpr int kSteps = 250;
constexpr float kSpeed = 20.0f;
constexpr float kBulletRadius = 0.15f;
constexpr float kArena = 14.0f;

// ---------------------------------------------------------------- the shared scene description

enum class Kind { Box, Sphere, CapsuleX, CapsuleY };
struct PartDef {
    int parent;     // index in kParts, -1 for the pelvis
    Vector3 local;  // object position relative to the parent part (or the figure's root)
    Kind kind;
    Vector3 dims;  // box size, or (radius, height, 0)
    Vector3 center;
    float mass;
};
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

Vector3 RagdollOrigin(int i) {
    return {-9.0f + 4.5f * static_cast<float>(i % 5), 0.3f, -6.0f + 4.0f * static_cast<float>(i / 5)};
}
Vector3 BulletStart(int i) {
    return {-12.0f + 0.9f * static_cast<float>(i % 27), 0.5f + 0.35f * static_cast<float>(i % 5),
            -12.0f + 2.1f * static_cast<float>(i / 27)};
}
Vector3 BulletHeading(int i) {
    float a = 2.39996f * static_cast<float>(i);
    return {std::sin(a), 0, std::cos(a)};
}
// Turns a heading back into the arena at its edges.
Vector3 Steer(Vector3 p, Vector3 d) {
    if ((p.x > kArena && d.x > 0) || (p.x < -kArena && d.x < 0)) {
        d.x = -d.x;
    }
    if ((p.z > kArena && d.z > 0) || (p.z < -kArena && d.z < 0)) {
        d.z = -d.z;
    }
    return d;
}
struct WallDef {
    Vector3 center, size;
};
const WallDef kWalls[5] = {
    {{0, -0.5f, 0}, {60, 1, 60}},  // ground
    {{0, 2, 16}, {34, 4, 0.05f}}, {{0, 2, -16}, {34, 4, 0.05f}},
    {{16, 2, 0}, {0.05f, 4, 34}}, {{-16, 2, 0}, {0.05f, 4, 34}},
};

// ---------------------------------------------------------------- through our layer

class BenchBullet : public Behaviour {
public:
    Vector3 heading;

protected:
    void OnPhysicsStep() override {
        heading = Steer(transform().position(), heading);
        body->SetVelocity(heading * kSpeed);
    }

public:
    Rigidbody* body = nullptr;
};

struct LayerScene {
    std::unique_ptr<World> world = std::make_unique<World>(WorldSettings{"/tmp/bulwark-bench-physics", 1});

    LayerScene() {
        for (const WallDef& w : kWalls) {
            SceneObject& o = world->CreateObject("wall");
            o.transform().SetPosition(w.center);
            o.AddComponent<BoxCollider>().size = w.size;
        }
        for (int i = 0; i < kRagdolls; ++i) {
            SceneObject& root = world->CreateObject("enemy");
            root.transform().SetPosition(RagdollOrigin(i));
            std::vector<SceneObject*> made;
            for (const PartDef& p : kParts) {
                Transform* parent =
                    p.parent < 0 ? &root.transform() : &made[static_cast<size_t>(p.parent)]->transform();
                SceneObject& o = world->CreateObject("part", parent);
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
                    default: {
                        auto& c = o.AddComponent<CapsuleCollider>();
                        c.radius = p.dims.x;
                        c.height = p.dims.y;
                        c.direction = p.kind == Kind::CapsuleX ? 0 : 1;
                        c.center = p.center;
                        break;
                    }
                }
                o.AddComponent<Rigidbody>().mass = p.mass;
                if (p.parent >= 0) {
                    o.AddComponent<CharacterJoint>().connectedBody =
                        made[static_cast<size_t>(p.parent)]->GetComponent<Rigidbody>();
                }
                made.push_back(&o);
            }
        }
        for (int i = 0; i < kBullets; ++i) {
            SceneObject& o = world->CreateObject("bullet");
            o.transform().SetPosition(BulletStart(i));
            o.AddComponent<SphereCollider>().radius = kBulletRadius;
            Rigidbody& rb = o.AddComponent<Rigidbody>();
            rb.useGravity = false;
            rb.mass = 0.1f;
            auto& b = o.AddComponent<BenchBullet>();
            b.heading = BulletHeading(i);
            b.body = &rb;
        }
    }
    void Step() { world->Step(kFixedDeltaTime); }
};

// ---------------------------------------------------------------- bare Bullet

struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btRigidBody*> bullets;
    std::vector<Vector3> headings;

    static btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

    btRigidBody* AddBody(std::unique_ptr<btCollisionShape> shape, Vector3 at, float mass, bool gravity) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(at));
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        float smallest = std::min({e.x(), e.y(), e.z()});
        body->setCcdMotionThreshold(0.5f * smallest);
        body->setCcdSweptSphereRadius(0.4f * smallest);
        dynamics.addRigidBody(body.get());
        body->setGravity(gravity ? btVector3(0, -9.81f, 0) : btVector3(0, 0, 0));
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    BareScene() {
        dynamics.setGravity({0, -9.81f, 0});
        for (const WallDef& w : kWalls) {
            auto box = std::make_unique<btBoxShape>(Bt(w.size * 0.5f));
            box->setMargin(std::min(0.04f, 0.2f * 0.5f * std::min({w.size.x, w.size.y, w.size.z})));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(box.get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(w.center)));
            dynamics.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            shapes.push_back(std::move(box));
            statics.push_back(std::move(o));
        }
        for (int i = 0; i < kRagdolls; ++i) {
            Vector3 objects[11];
            btRigidBody* made[11];
            for (int k = 0; k < 11; ++k) {
                const PartDef& p = kParts[k];
                objects[k] = (p.parent < 0 ? RagdollOrigin(i) : objects[p.parent]) + p.local;
                std::unique_ptr<btCollisionShape> shape;
                switch (p.kind) {
                    case Kind::Box: {
                        auto box = std::make_unique<btBoxShape>(Bt(p.dims * 0.5f));
                        box->setMargin(
                            std::min(0.04f, 0.2f * 0.5f * std::min({p.dims.x, p.dims.y, p.dims.z})));
                        shape = std::move(box);
                        break;
                    }
                    case Kind::Sphere:
                        shape = std::make_unique<btSphereShape>(p.dims.x);
                        break;
                    case Kind::CapsuleX:
                        shape = std::make_unique<btCapsuleShapeX>(p.dims.x, p.dims.y - 2 * p.dims.x);
                        break;
                    case Kind::CapsuleY:
                        shape = std::make_unique<btCapsuleShape>(p.dims.x, p.dims.y - 2 * p.dims.x);
                        break;
                }
                made[k] = AddBody(std::move(shape), objects[k] + p.center, p.mass, true);
                if (p.parent >= 0) {
                    btTransform frame(btQuaternion::getIdentity(), Bt(objects[k]));
                    frame = frame * btTransform(btQuaternion(btVector3(1, 0, 0),
                                                             0.5f * (-20.0f + 70.0f) * 0.01745329f));
                    auto joint = std::make_unique<btConeTwistConstraint>(
                        *made[k], *made[p.parent], made[k]->getWorldTransform().inverse() * frame,
                        made[p.parent]->getWorldTransform().inverse() * frame);
                    joint->setLimit(40.0f * 0.01745329f, 40.0f * 0.01745329f, 45.0f * 0.01745329f);
                    dynamics.addConstraint(joint.get(), true);
                    joints.push_back(std::move(joint));
                }
            }
        }
        for (int i = 0; i < kBullets; ++i) {
            bullets.push_back(
                AddBody(std::make_unique<btSphereShape>(kBulletRadius), BulletStart(i), 0.1f, false));
            headings.push_back(BulletHeading(i));
        }
    }
    ~BareScene() {
        for (auto& j : joints) {
            dynamics.removeConstraint(j.get());
        }
        for (auto& b : bodies) {
            dynamics.removeRigidBody(b.get());
        }
        for (auto& o : statics) {
            dynamics.removeCollisionObject(o.get());
        }
    }
    void Step() {
        for (size_t i = 0; i < bullets.size(); ++i) {
            const btVector3& p = bullets[i]->getWorldTransform().getOrigin();
            headings[i] = Steer({p.x(), p.y(), p.z()}, headings[i]);
            bullets[i]->setLinearVelocity(Bt(headings[i] * kSpeed));
            bullets[i]->activate(true);
        }
        dynamics.stepSimulation(kFixedDeltaTime, 0, kFixedDeltaTime);
    }
};

template <class Scene>
void RunScene(benchmark::State& state) {
    for (auto _ : state) {
        Scene scene;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            scene.Step();
        }
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);  // reported per step
    }
}

void BM_OurLayer(benchmark::State& state) {
    RunScene<LayerScene>(state);
}
void BM_BareBullet(benchmark::State& state) {
    RunScene<BareScene>(state);
}
BENCHMARK(BM_OurLayer)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBullet)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the two per-step costs and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            perStep[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> perStep;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.perStep["BM_OurLayer/iterations:8/manual_time"];
    double bare = reporter.perStep["BM_BareBullet/iterations:8/manual_time"];
    if (ours > 0 && bare > 0) {
        std::printf("per step: our layer %.1f us, bare Bullet %.1f us, ratio %.3f (target <= 1.3)\n", ours,
                    bare, ours / bare);
    }
    return 0;
}
