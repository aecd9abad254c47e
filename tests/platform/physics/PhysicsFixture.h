#pragma once
// A world with helpers to build physics scenes in code, and a behaviour that
// records the contact callbacks it receives.

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace physics_test {

using namespace engine;

/// Records every contact callback with the physics step it came in.
class ContactRecorder : public Behaviour {
public:
    struct Entry {
        std::string kind;
        std::string other;
        uint64_t step = 0;
        Vector3 normal;
        size_t contacts = 0;
        Vector3 relativeVelocity;
    };
    std::vector<Entry> log;

    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : log) {
            n += e.kind == kind ? 1 : 0;
        }
        return n;
    }

protected:
    void OnCollisionBegin(const Collision& c) override { Add("begin", c); }
    void OnCollisionStay(const Collision& c) override { Add("stay", c); }
    void OnCollisionEnd(const Collision& c) override { Add("end", c); }
    void OnTriggerEnter(Collider& other) override {
        log.push_back({"enter", other.sceneObject().name(), Step(), {}, 0, {}});
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back({"exit", other.sceneObject().name(), Step(), {}, 0, {}});
    }

private:
    uint64_t Step() const { return world().physicsStepCount(); }
    void Add(const char* kind, const Collision& c) {
        Vector3 n = c.contacts.empty() ? Vector3{} : c.contacts[0].normal;
        log.push_back({kind, c.sceneObject->name(), Step(), n, c.contacts.size(), c.relativeVelocity});
    }
};

/// Sets its body's velocity to forward x speed every physics step, as the game's bullets fly.
class Flyer : public Behaviour {
public:
    float speed = 5.0f;

protected:
    void OnPhysicsStep() override {
        if (auto* rb = GetComponent<Rigidbody>()) {
            rb->SetVelocity(transform().forward() * speed);
        }
    }
};

class PhysicsTest : public testing_support::WorldTest {
protected:
    PhysicsWorld& physics() { return world().GetSystem<PhysicsWorld>(); }

    SceneObject& MakeBox(const std::string& name, Vector3 position, Vector3 size,
                         Transform* parent = nullptr) {
        SceneObject& o = world().CreateObject(name, parent);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    SceneObject& MakeSphere(const std::string& name, Vector3 position, float radius) {
        SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().radius = radius;
        return o;
    }
    /// A small gravity-free ball that flies along +z at `speed`, like a bullet.
    SceneObject& MakeBullet(const std::string& name, Vector3 position, float speed, float radius = 0.1f) {
        SceneObject& o = MakeSphere(name, position, radius);
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        o.AddComponent<Flyer>().speed = speed;
        return o;
    }
    /// One frame of exactly one physics step.
    void StepPhysics(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            world().Step(world().fixedDeltaTime());
        }
    }
};

}  // namespace physics_test
