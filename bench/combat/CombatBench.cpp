// Whole headless frames (no drawing) of a big fight built from the shipped
// combat templates: ten packs of five helmeted enemies (the character rig with
// its animator and eleven ragdoll parts each), every pack engaged with a target
// and firing, and about 300 bullets alive. Besides the whole fight, three
// variants take one load away at a time so the figures show what dominates:
// the packs engaged but silent (no bullets), the bullets alone (the packs out of
// reach), and the enemies standing still (not engaged, no bullets).
//
// Each pack's target is a trigger volume tagged "Player": the pack detects it, its members walk to it and
// face it, and the bullets fly through it and on until their two seconds are up. The "bullets" counter is
// the mean number alive, counted every 30 frames.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "GameWorld.h"
#include "combat/BulletScript.h"
#include "combat/EnemyPackController.h"
#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

using bulwark::combat::BulletScript;
using bulwark::combat::EnemyPackController;
using bulwark::events::EnemyKilledGameEvent;

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPacks = 10;
constexpr int kMembers = 5;
constexpr float kPackSpacing = 12.0f;

enum class Load { Fight, Silent, BulletsOnly, Idle };

/// A temporary folder for the navigation cache and the data folder, removed at exit.
const std::string& ScratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            path = (std::filesystem::temp_directory_path() /
                    ("bulwark-bench-combat-" + std::to_string(::getpid())))
                       .string();
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

struct Fight {
    std::unique_ptr<World> world;

    explicit Fight(Load load) {
        Log::SetConsoleEnabled(false);
        world = app::MakeGameWorld({.contentRoot = BULWARK_CONTENT_DIR,
                                    .dataDir = ScratchFolder() + "/data",
                                    .seed = 3,
                                    .eventsFile = "",
                                    .navigationCache = ScratchFolder() + "/navmesh"});
        auto& store = world->GetSystem<content::AssetStore>();
        auto& events = store.Load<EnemyKilledGameEvent>("assets/events/Enemy Killed.asset.json");
        auto& enemy = store.Load<Template>("templates/combat/Enemy.template.json");

        // The ground, with its navigation data built now.
        SceneObject& ground = world->CreateObject("Ground");
        SceneObject& slab = world->CreateObject("Slab", &ground.transform());
        slab.transform().SetLocalPosition({0, -0.5f, 8});
        slab.AddComponent<BoxCollider>().size = {kPacks * kPackSpacing + 10, 1, 40};
        ground.AddComponent<NavMeshSurface>().BuildNavMesh();

        for (int p = 0; p < kPacks; ++p) {
            const float x = (static_cast<float>(p) - (kPacks - 1) / 2.0f) * kPackSpacing;
            if (load != Load::Idle) {
                // Out of reach of every pack when only the bullets are wanted.
                SceneObject& target = world->CreateObject("Target " + std::to_string(p));
                target.SetTag("Player");
                // At the height the members stand on the navigation mesh, so that their look-at stays level.
                target.transform().SetPosition({x, 0.05f, load == Load::BulletsOnly ? -60.0f : 0.0f});
                auto& box = target.AddComponent<BoxCollider>();
                box.isTrigger = true;
                box.center = {0, 1, 0};
            }
            World::ConstructionScope scope(*world);
            SceneObject& pack = world->CreateObject("Pack " + std::to_string(p));
            pack.transform().SetPosition({x, 0, 12});
            for (int m = 0; m < kMembers; ++m) {
                const Vector3 at{x + (static_cast<float>(m) - 2.0f) * 1.6f, 0, 12.0f + (m % 2) * 1.5f};
                Instantiate(enemy, at, Quaternion::Euler(0, 180, 0), &pack.transform());
            }
            auto& controller = pack.AddComponent<EnemyPackController>();
            controller.radius = 14.0f;
            controller.killedEvent = &events;
            // A shot every third or fourth frame (waits end on whole frames): about sixteen a second per
            // pack, each bullet living up to 2 s, keeps some 300 alive (a few end early on the ground).
            controller.minAttackTime = load == Load::Silent ? 1e6f : 0.04f;
            controller.maxAttackTime = load == Load::Silent ? 1e6f : 0.066f;
        }
        if (load == Load::BulletsOnly) {
            bullet_ = &store.Load<Template>("templates/combat/Bullet.template.json");
        }
        for (int i = 0; i < 240; ++i) {  // engaged, and the bullets at their steady number
            Step();
        }
    }

    /// One frame; in the bullet-only variant, first fires three bullets across the field (the packs out of
    /// reach do not fire).
    void Step() {
        if (bullet_) {
            // Five every two frames for two seconds of life: 300 alive once the first have gone.
            const int count = (frames_++ % 2) ? 3 : 2;
            for (int i = 0; i < count; ++i) {
                const float x = (static_cast<float>(next_++ % 60) - 30.0f) * 1.5f;
                Instantiate(*bullet_, Vector3{x, 1.45f, -8}, Quaternion::Euler(0, 0, 0));
            }
        }
        world->Step(kFrame);
    }

    Template* bullet_ = nullptr;
    int next_ = 0;
    int frames_ = 0;
};

void Run(benchmark::State& state, Load load) {
    Fight fight(load);
    // The world's own frame profile says which phases the time goes to (milliseconds a frame).
    fight.world->profile().Reset();
    fight.world->profile().SetEnabled(true);
    double bullets = 0.0;
    int samples = 0;
    int frame = 0;
    for (auto _ : state) {
        fight.Step();
        if (++frame % 30 == 0) {  // a census now and then: counting walks every object
            bullets += static_cast<double>(fight.world->FindAll<BulletScript>().size());
            ++samples;
        }
    }
    state.counters["bullets"] = samples ? bullets / samples : 0.0;
    const FrameProfile& profile = fight.world->profile();
    for (auto [phase, name] : {std::pair{ProfilePhase::Physics, "physics_ms"},
                               std::pair{ProfilePhase::Navigation, "navigation_ms"},
                               std::pair{ProfilePhase::Behaviours, "behaviours_ms"},
                               std::pair{ProfilePhase::Routines, "routines_ms"},
                               std::pair{ProfilePhase::Animation, "animation_ms"}}) {
        state.counters[name] = profile.phase(phase).averageMs;
    }
}

void WholeFight(benchmark::State& state) {
    Run(state, Load::Fight);
    state.SetLabel("budget 1500 us a frame");
}
void PacksEngagedWithoutBullets(benchmark::State& state) {
    Run(state, Load::Silent);
}
void BulletsWithPacksIdle(benchmark::State& state) {
    Run(state, Load::BulletsOnly);
}
void PacksIdle(benchmark::State& state) {
    Run(state, Load::Idle);
}

BENCHMARK(WholeFight)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(PacksEngagedWithoutBullets)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BulletsWithPacksIdle)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(PacksIdle)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
