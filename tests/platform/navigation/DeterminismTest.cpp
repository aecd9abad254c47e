// A run is deterministic for a seed and an input: two worlds with the same seed,
// built the same way and stepped the same frames, hold the same poses, bit for
// bit, every frame. The scene mixes what a level does each frame: agents walking
// to destinations drawn at random, bullets fired at random headings that strike
// crates and enemies and change layer, bodies falling onto each other, a jointed
// chain, a trigger, and objects created and destroyed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationTestSupport.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

/// Marks an object whose pose the test compares.
class Tracked : public Behaviour {};

/// Counts what it receives, so that the comparison covers contact callbacks too.
class Counter : public Behaviour {
public:
    int contacts = 0;
    int enters = 0;

protected:
    void OnCollisionBegin(const Collision&) override { ++contacts; }
    void OnTriggerEnter(Collider&) override { ++enters; }
};

/// Flies straight on; on its first strike it moves to layer 9 and takes a new speed drawn at random.
class Shot : public Behaviour {
public:
    float speed = 8.0f;

protected:
    void OnPhysicsStep() override { GetComponent<Rigidbody>()->SetVelocity(transform().forward() * speed); }
    void OnCollisionBegin(const Collision&) override {
        if (sceneObject().layer() != 9) {
            sceneObject().SetLayer(9);
            speed = world().random().Range(3.0f, 12.0f);
        }
    }
};

/// Sends its agent somewhere new, drawn at random, every second.
class Wanderer : public Behaviour {
protected:
    void OnFrame() override {
        if (world().frameCount() % 60 == 1) {
            RandomGenerator& r = world().random();
            float x = r.Range(-12.0f, 12.0f);
            float z = r.Range(-12.0f, 12.0f);
            GetComponent<NavMeshAgent>()->SetDestination({x, 0, z});
        }
    }
};

struct LevelRun {
    std::unique_ptr<World> world;
    std::unique_ptr<NavMeshData> data;
    std::vector<Ref<Tracked>> tracked;
    Ref<Counter> trigger;
    std::vector<Ref<Counter>> counters;
    int fired = 0;

    LevelRun(const std::string& dataDir, uint32_t seed) {
        world = std::make_unique<World>(WorldSettings{dataDir, seed});
        physics().SetLayerCollision(9, 9, false);
        NavMeshGeometry geometry = navigation_test::Floor(30, 30);
        for (int i = 0; i < 4; ++i) {
            Vector3 at{-8.0f + 5.5f * i, 0.5f, 4.0f * (i % 2 ? 1 : -1)};
            geometry.AddBox(at, {1.5f, 1, 1.5f});
            Box("crate", at, {1.5f, 1, 1.5f});
        }
        Box("ground", {0, -0.5f, 0}, {30, 1, 30});
        data = std::make_unique<NavMeshData>();
        EXPECT_TRUE(data->Build(geometry, {}));
        Navigation::AddNavMeshData(*data);

        SceneObject& zone = Box("zone", {0, 1, 0}, {30, 2, 1});
        zone.GetComponent<Collider>()->isTrigger = true;
        trigger = Ref<Counter>(zone.AddComponent<Counter>());
        for (int i = 0; i < 8; ++i) {
            SceneObject& enemy =
                Box("enemy", {-10.0f + 2.8f * i, 1, -10.0f + (i % 3) * 9.0f}, {0.6f, 2, 0.6f});
            enemy.SetLayer(11);
            enemy.AddComponent<Rigidbody>().isKinematic = true;
            enemy.AddComponent<NavMeshAgent>();
            enemy.AddComponent<Wanderer>();
            Track(enemy);
        }
        for (int i = 0; i < 6; ++i) {
            SceneObject& box = Box("falling", {0.3f * i, 3.0f + 1.1f * i, 12}, {1, 1, 1});
            box.AddComponent<Rigidbody>();
            Track(box);
        }
        Rigidbody* previous = nullptr;
        for (int i = 0; i < 3; ++i) {
            SceneObject& link = Box("link", {-12, 6.0f - 0.8f * i, -12}, {0.2f, 0.8f, 0.2f});
            link.AddComponent<Rigidbody>().AddForce({2, 0, 1}, ForceMode::VelocityChange);
            auto& joint = link.AddComponent<CharacterJoint>();
            joint.anchor = {0, 0.4f, 0};
            joint.connectedBody = previous;
            previous = link.GetComponent<Rigidbody>();
            Track(link);
        }
    }

    PhysicsWorld& physics() { return world->GetSystem<PhysicsWorld>(); }

    SceneObject& Box(const char* name, Vector3 at, Vector3 size) {
        SceneObject& o = world->CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
        counters.push_back(Ref<Counter>(o.AddComponent<Counter>()));
        return o;
    }
    void Track(SceneObject& o) { tracked.push_back(Ref<Tracked>(o.AddComponent<Tracked>())); }

    void Fire() {
        RandomGenerator& r = world->random();
        SceneObject& o = world->CreateObject("shot");
        o.transform().SetPosition({r.Range(-12.0f, 12.0f), 1.0f, -14.0f});
        o.transform().SetRotation(Quaternion::Euler(0, r.Range(-40.0f, 40.0f), 0));
        o.AddComponent<SphereCollider>().radius = 0.1f;
        o.AddComponent<Rigidbody>().useGravity = false;
        o.AddComponent<Shot>();
        Track(o);
        world->Destroy(o, 2.0f);
        ++fired;
    }

    void Frame() {
        if (world->frameCount() % 8 == 0) {
            Fire();
        }
        world->Step(testing_support::kFrame);
    }

    /// Every pose bit for bit (a gone object as a marker), the callbacks counted and the draws made.
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> out;
        auto bits = [&out](float f) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            out.push_back(u);
        };
        for (const Ref<Tracked>& t : tracked) {
            if (!t) {
                out.push_back(0xDEADu);
                continue;
            }
            Vector3 p = t->transform().position();
            Quaternion q = t->transform().rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
                bits(f);
            }
        }
        for (const Ref<Counter>& c : counters) {
            out.push_back(c ? static_cast<uint32_t>(c->contacts + 1000 * c->enters) : 0xDEADu);
        }
        out.push_back(static_cast<uint32_t>(world->random().drawCount()));
        return out;
    }
};

/// Two runs' data folders and the navigation cache, in one temporary folder.
class DeterminismTest : public ::testing::Test {
protected:
    DeterminismTest() { NavMeshCache::SetDirectory(dir_.File("navmesh")); }
    testing_support::TempDir dir_;
};

TEST_F(DeterminismTest, SameSeedAndInputGiveTheSamePosesBitForBit) {
    LevelRun a(dir_.File("a"), 7);
    LevelRun b(dir_.File("b"), 7);
    for (int frame = 1; frame <= 300; ++frame) {
        a.Frame();  // the two worlds take turns, so state shared between them would show
        b.Frame();
        ASSERT_EQ(a.Snapshot(), b.Snapshot()) << "the runs part at frame " << frame;
    }
    // Something happened to compare: shots fired and struck, agents walked, the trigger saw them.
    EXPECT_GT(a.fired, 30);
    int contacts = 0;
    for (const Ref<Counter>& c : a.counters) {
        contacts += c ? c->contacts : 0;
    }
    EXPECT_GT(contacts, 20);
    EXPECT_GT(a.trigger->enters, 0);
    EXPECT_GT(a.world->random().drawCount(), 60u);
    Vector3 walked = a.tracked[0]->transform().position();
    EXPECT_GT(Vector3::Distance(walked, {-10, 1, -10}), 1.0f);
}

TEST_F(DeterminismTest, AnotherSeedGivesAnotherRun) {
    LevelRun a(dir_.File("a"), 7);
    LevelRun b(dir_.File("b"), 8);
    for (int frame = 1; frame <= 120; ++frame) {
        a.Frame();
        b.Frame();
    }
    EXPECT_NE(a.Snapshot(), b.Snapshot());
}

}  // namespace
