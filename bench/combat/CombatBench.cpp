// Whole headless frames (no drawing) of fights built from the shipped combat templates.
//
// Combat: one player at the centre, its shield round it, and ten packs of five helmeted enemies (the
// character rig with its animator and eleven ragdoll parts each) in a ring around it, firing at the game's
// pace. The enemies walk on navigation data up to the edge of a low platform under the player; their
// bullets strike the shield, which deflects them at the aimed enemy as the game does (the aim moves to the
// nearest living enemy once its enemy is down, as a good player's would). The struck enemies fall as
// ragdolls and lie until their emptied pack removes itself ten seconds later, under the game's corpse
// rules; each emptied pack is replaced at once by a fresh one. Counters: kills a second, ragdolls alive,
// bullets alive, paths planned a frame.
//
// Bullet stress: the scene this benchmark began with, two orders of magnitude above real play in bullets
// and with no kills (the layer matrix keeps enemy bullets off enemies and there is no shield): ten packs
// of five, every pack engaged with a target and firing, and about 300 bullets alive. Besides the whole
// stress, three variants take one load away at a time so the figures show what dominates: the packs
// engaged but silent (no bullets), the bullets alone (the packs out of reach), and the enemies standing
// still (not engaged, no bullets). Each pack's target is a trigger volume tagged "Player": the pack detects
// it, its members walk to it and face it, and the bullets fly through it and on until their two seconds
// are up.
//
// Counts that walk every object (bullets, ragdolls) are taken every 30 frames: the mean of those censuses.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "GameWorld.h"
#include "combat/BulletScript.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/PlayerController.h"
#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

using bulwark::combat::BulletScript;
using bulwark::combat::EnemyController;
using bulwark::combat::EnemyPackController;
using bulwark::combat::PlayerController;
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

std::unique_ptr<World> MakeWorld() {
    Log::SetConsoleEnabled(false);
    return app::MakeGameWorld({.contentRoot = BULWARK_CONTENT_DIR,
                               .dataDir = ScratchFolder() + "/data",
                               .seed = 3,
                               .eventsFile = "",
                               .navigationCache = ScratchFolder() + "/navmesh"});
}

struct Stress {
    std::unique_ptr<World> world;

    explicit Stress(Load load) {
        world = MakeWorld();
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

/// The world's own frame profile: which phases the time goes to (milliseconds a frame).
void ReportPhases(benchmark::State& state, const World& world) {
    const FrameProfile& profile = world.profile();
    for (auto [phase, name] : {std::pair{ProfilePhase::Physics, "physics_ms"},
                               std::pair{ProfilePhase::Navigation, "navigation_ms"},
                               std::pair{ProfilePhase::Behaviours, "behaviours_ms"},
                               std::pair{ProfilePhase::Routines, "routines_ms"},
                               std::pair{ProfilePhase::Animation, "animation_ms"}}) {
        state.counters[name] = profile.phase(phase).averageMs;
    }
}

void Run(benchmark::State& state, Load load) {
    Stress fight(load);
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
    ReportPhases(state, *fight.world);
}

// ---------------------------------------------------------------- combat

constexpr float kRingRadius = 12.0f;   // pack centres around the player
constexpr float kPlatformHalf = 2.5f;  // the low platform under the player: the enemies stop at its edge
constexpr float kShieldRadius = 1.4f;  // round the player at muzzle height
constexpr float kMuzzleHeight = 1.45f;

struct Combat {
    std::unique_ptr<World> owned = MakeWorld();
    World* world = owned.get();
    Template* enemy = nullptr;
    EnemyKilledGameEvent* killed = nullptr;
    std::vector<Ref<EnemyPackController>> packs;  // one per place in the ring, the standing one
    std::vector<size_t> standing;                 // members each place's pack had at the last count
    int64_t kills = 0;

    Combat() {
        auto& store = world->GetSystem<content::AssetStore>();
        killed = &store.Load<EnemyKilledGameEvent>("assets/events/Enemy Killed.asset.json");
        enemy = &store.Load<Template>("templates/combat/Enemy.template.json");

        // The ground and the platform, with the navigation data built now: the platform leaves a hole in it.
        SceneObject& ground = world->CreateObject("Ground");
        SceneObject& slab = world->CreateObject("Slab", &ground.transform());
        slab.transform().SetLocalPosition({0, -0.5f, 0});
        slab.AddComponent<BoxCollider>().size = {2 * kRingRadius + 16, 1, 2 * kRingRadius + 16};
        SceneObject& platform = world->CreateObject("Platform", &ground.transform());
        platform.transform().SetLocalPosition({0, 0.3f, 0});
        platform.AddComponent<BoxCollider>().size = {2 * kPlatformHalf, 0.6f, 2 * kPlatformHalf};
        ground.AddComponent<NavMeshSurface>().BuildNavMesh();

        // The player the packs detect, and its shield round it (layer 2, as the player's own).
        SceneObject& player = world->CreateObject("Player");
        player.SetTag("Player");
        player.SetLayer(2);
        player.transform().SetPosition({0, 0.6f, 0});
        auto& body = player.AddComponent<BoxCollider>();
        body.isTrigger = true;
        body.center = {0, 0.9f, 0};
        body.size = {0.6f, 1.8f, 0.4f};
        SceneObject& shield = world->CreateObject("Shield");
        shield.SetTag("Shield");
        shield.SetLayer(2);
        shield.transform().SetPosition({0, kMuzzleHeight, 0});
        shield.AddComponent<SphereCollider>().radius = kShieldRadius;
        world->CreateObject("Visual", &shield.transform());  // what a strike punches

        for (int p = 0; p < kPacks; ++p) {
            packs.emplace_back(&MakePack(p));
            standing.push_back(kMembers);
        }
    }

    EnemyPackController& MakePack(int place) {
        const float heading = 360.0f * static_cast<float>(place) / kPacks;
        const Quaternion facing = Quaternion::Euler(0, heading + 180.0f, 0);  // towards the player
        const Vector3 centre = Quaternion::Euler(0, heading, 0) * Vector3{0, 0, kRingRadius};
        const Vector3 across = Quaternion::Euler(0, heading, 0) * Vector3{1, 0, 0};
        World::ConstructionScope scope(*world);
        SceneObject& pack = world->CreateObject("Pack " + std::to_string(place));
        pack.transform().SetPosition(centre);
        for (int m = 0; m < kMembers; ++m) {
            const Vector3 at = centre + across * ((static_cast<float>(m) - 2.0f) * 1.6f);
            Instantiate(*enemy, at, facing, &pack.transform());
        }
        auto& controller = pack.AddComponent<EnemyPackController>();
        controller.radius = 15.0f;
        controller.killedEvent = killed;
        // The shipped levels' pace.
        controller.minAttackTime = 1.2f;
        controller.maxAttackTime = 2.0f;
        return controller;
    }

    /// The aim stays on its enemy while it lives, then moves to the nearest living one.
    void Aim() {
        Ref<SceneObject>& aim = PlayerController::target(*world);
        if (SceneObject* point = aim.get()) {
            auto* enemy = point->GetComponentInParent<EnemyController>();
            if (enemy && !enemy->dead) {
                return;
            }
        }
        float nearest = 1e30f;
        SceneObject* choice = nullptr;
        for (const Ref<EnemyPackController>& pack : packs) {
            if (!pack) {
                continue;
            }
            for (const Ref<SceneObject>& member : pack->enemies) {
                auto* enemy = member ? member->GetComponent<EnemyController>() : nullptr;
                SceneObject* point = enemy ? enemy->deadPoint.get() : nullptr;
                const float distance = point ? point->transform().position().Length() : 1e30f;
                if (point && !enemy->dead && distance < nearest) {
                    nearest = distance;
                    choice = point;
                }
            }
        }
        aim = choice;
    }

    void Step() {
        Aim();
        world->Step(kFrame);
        for (size_t place = 0; place < packs.size(); ++place) {
            EnemyPackController* pack = packs[place].get();
            const size_t alive = pack ? pack->enemies.size() : 0;
            kills += static_cast<int64_t>(standing[place] - alive);
            standing[place] = alive;
            if (alive ==
                0) {  // emptied: it removes itself later with its dead, and a fresh pack takes its place
                packs[place] = &MakePack(static_cast<int>(place));
                standing[place] = kMembers;
            }
        }
    }
};

void Combat(benchmark::State& state) {
    struct Combat fight;
    for (int i = 0; i < 600; ++i) {  // ten seconds: engaged, the first packs emptied and replaced
        fight.Step();
    }
    World& world = *fight.world;
    world.profile().Reset();
    world.profile().SetEnabled(true);
    const int64_t killsBefore = fight.kills;
    const uint64_t plansBefore = world.GetSystem<NavigationWorld>().pathsPlanned();
    double bullets = 0.0;
    double ragdolls = 0.0;
    int samples = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        fight.Step();
        if (++frames % 30 == 0) {
            bullets += static_cast<double>(world.FindAll<BulletScript>().size());
            int dead = 0;
            for (const EnemyController* enemy : world.FindAll<EnemyController>()) {
                dead += enemy->dead ? 1 : 0;
            }
            ragdolls += dead;
            ++samples;
        }
    }
    const double seconds = static_cast<double>(frames) * kFrame;
    state.counters["kills_per_s"] =
        seconds > 0 ? static_cast<double>(fight.kills - killsBefore) / seconds : 0.0;
    state.counters["ragdolls"] = samples ? ragdolls / samples : 0.0;
    state.counters["bullets"] = samples ? bullets / samples : 0.0;
    state.counters["paths_per_frame"] =
        frames ? static_cast<double>(world.GetSystem<NavigationWorld>().pathsPlanned() - plansBefore) /
                     static_cast<double>(frames)
               : 0.0;
    ReportPhases(state, world);
    state.SetLabel("combat: shield, kills, ragdolls, packs replaced");
}

void BulletStressWholeFight(benchmark::State& state) {
    Run(state, Load::Fight);
    state.SetLabel("bullet stress, no kills; budget 1500 us a frame");
}
void BulletStressPacksEngagedWithoutBullets(benchmark::State& state) {
    Run(state, Load::Silent);
    state.SetLabel("bullet stress variant");
}
void BulletStressBulletsWithPacksIdle(benchmark::State& state) {
    Run(state, Load::BulletsOnly);
    state.SetLabel("bullet stress variant");
}
void BulletStressPacksIdle(benchmark::State& state) {
    Run(state, Load::Idle);
    state.SetLabel("bullet stress variant");
}

BENCHMARK(Combat)->Unit(benchmark::kMicrosecond)->MinTime(5.0);
BENCHMARK(BulletStressWholeFight)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BulletStressPacksEngagedWithoutBullets)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BulletStressBulletsWithPacksIdle)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BulletStressPacksIdle)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
