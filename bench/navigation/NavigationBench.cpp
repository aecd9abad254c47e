// The cost of one navigation frame with 50 agents on a level-sized mesh (20 x 120
// units with obstacles), their destinations changing every frame, as enemy
// packs chasing a walking player set them. Prints the cost per frame and, beside
// it, the paths planned per frame (each copy plans at most 12 a frame, so a
// figure at that budget measures the budget). Also the memory Detour holds for
// each placed copy of the level's data, with and without agents on it.

#include <DetourAlloc.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/content/AssetStore.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navgeometry/NavMeshGeometrySources.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"

using namespace engine;

namespace {

// The game registers the colliders and meshes collectors with its types; the benchmarks do it here.
[[maybe_unused]] const bool kGeometrySourcesRegistered = (engine::RegisterNavMeshGeometrySources(), true);

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAgents = 50;

// A 20 x 120 floor with crates and low walls scattered along it.
NavMeshGeometry LevelGeometry() {
    NavMeshGeometry g;
    g.AddBox({0, -0.5f, 0}, {20, 1, 120});
    for (int i = 0; i < 12; ++i) {
        const float z = -55.0f + i * 10.0f;
        g.AddBox({(i % 2 ? -4.0f : 4.0f), 0.75f, z}, {6, 1.5f, 1});    // a low wall
        g.AddBox({(i % 3 - 1) * 6.0f, 0.5f, z + 5}, {1.5f, 1, 1.5f});  // a crate
    }
    return g;
}

// Detour's allocations, counted: each block carries its size in front of it.
size_t gDetourBytes = 0;
void* CountingAlloc(size_t size, dtAllocHint) {
    auto* block = static_cast<size_t*>(std::malloc(size + 16));
    if (!block) {
        return nullptr;
    }
    *block = size;
    gDetourBytes += size;
    return reinterpret_cast<char*>(block) + 16;
}
void CountingFree(void* ptr) {
    if (ptr) {
        auto* block = reinterpret_cast<size_t*>(static_cast<char*>(ptr) - 16);
        gDetourBytes -= *block;
        std::free(block);
    }
}

/// Paths planned so far by all of `agents`.
long PathsPlanned(const std::vector<NavMeshAgent*>& agents) {
    long n = 0;
    for (const NavMeshAgent* a : agents) {
        n += a->pathRequestCount();
    }
    return n;
}

struct Scene {
    std::unique_ptr<World> world;
    std::unique_ptr<NavMeshData> data;
    std::vector<NavMeshAgent*> agents;
    Vector3 player{0, 0, -50};

    explicit Scene(bool wander) : wander_(wander) {
        Log::SetConsoleEnabled(false);
        NavMeshCache::SetDirectory("");
        world = std::make_unique<World>();
        data = std::make_unique<NavMeshData>();
        data->Build(LevelGeometry(), {});
        Navigation::AddNavMeshData(*data);
        // Five packs of ten, spread along the level ahead of the player.
        for (int i = 0; i < kAgents; ++i) {
            SceneObject& o = world->CreateObject("Enemy");
            const int pack = i / 10;
            o.transform().SetPosition({-7.0f + (i % 10) * 1.5f, 0, -30.0f + pack * 20.0f});
            agents.push_back(&o.AddComponent<NavMeshAgent>());
        }
        world->Step(kFrame);  // placement
    }

    void Frame() {
        ++frame_;
        player.z += 3.0f * kFrame;  // the player walks on
        if (player.z > 55.0f) {
            player.z = -50.0f;
        }
        for (size_t i = 0; i < agents.size(); ++i) {
            Vector3 to = player;
            if (wander_) {
                // Worst case: every destination jumps somewhere new every frame.
                const float t = static_cast<float>(frame_ * 7 + i * 13);
                to = {std::sin(t) * 9.0f, 0, std::fmod(t * 3.7f, 110.0f) - 55.0f};
            }
            agents[i]->SetDestination(to);
        }
        world->Step(kFrame);
    }

private:
    bool wander_;
    uint64_t frame_ = 0;
};

void ChasingPlayer(benchmark::State& state) {
    Scene scene(false);
    const long before = PathsPlanned(scene.agents);
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["agents"] = kAgents;
    state.counters["paths/frame"] = benchmark::Counter(
        static_cast<double>(PathsPlanned(scene.agents) - before), benchmark::Counter::kAvgIterations);
    state.SetLabel("50 agents chasing a walking player, destination set every frame");
}
BENCHMARK(ChasingPlayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void NewDestinationEveryFrame(benchmark::State& state) {
    Scene scene(true);
    const long before = PathsPlanned(scene.agents);
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["agents"] = kAgents;
    state.counters["paths/frame"] = benchmark::Counter(
        static_cast<double>(PathsPlanned(scene.agents) - before), benchmark::Counter::kAvgIterations);
    state.SetLabel("50 agents, every destination far from the last one every frame (the planning budget)");
}
BENCHMARK(NewDestinationEveryFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Ten copies of the level's data placed one after another along z, as the level flow adds them; the
// memory Detour holds for each, beyond the data itself, with no agents and then with one agent on each.
void CopyMemory(benchmark::State& state) {
    const bool withAgents = state.range(0) != 0;
    Log::SetConsoleEnabled(false);
    NavMeshCache::SetDirectory("");
    dtAllocSetCustom(CountingAlloc, CountingFree);
    constexpr int kCopies = 10;
    double perCopy = 0;
    for (auto _ : state) {
        World world;
        NavMeshData data;
        data.Build(LevelGeometry(), {});
        const size_t start = gDetourBytes;
        for (int i = 0; i < kCopies; ++i) {
            data.position = {0, 0, 130.0f * static_cast<float>(i)};
            Navigation::AddNavMeshData(data);
            if (withAgents) {
                SceneObject& o = world.CreateObject("Enemy");
                o.transform().SetPosition(data.position);
                o.AddComponent<NavMeshAgent>();
            }
        }
        world.Step(kFrame);  // placement
        perCopy =
            static_cast<double>(gDetourBytes - start) / kCopies - static_cast<double>(data.tileData().size());
    }
    dtAllocSetCustom(nullptr, nullptr);
    state.counters["KB/copy"] = perCopy / 1024.0;
    state.SetLabel(withAgents ? "Detour memory of a placed copy beyond its data, one agent on it"
                              : "Detour memory of a placed copy beyond its data, no agents");
}
BENCHMARK(CopyMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BuildLevelMesh(benchmark::State& state) {
    NavMeshCache::SetDirectory("");
    const NavMeshGeometry g = LevelGeometry();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildNavMesh(g, {}));
    }
    state.SetLabel("building the 20 x 120 level mesh without the cache");
}
BENCHMARK(BuildLevelMesh)->Unit(benchmark::kMillisecond);

// The same level as a template of box colliders with a data asset naming it, in a folder of its own.
class LevelContent {
public:
    LevelContent()
        : root_(std::filesystem::temp_directory_path() /
                ("bulwark-bench-navigation-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root_ / "templates");
        std::filesystem::create_directories(root_ / "assets");
        std::filesystem::create_directories(root_ / "cache");
        auto box = [](const std::string& name, Vector3 at, Vector3 size) {
            return nlohmann::json{
                {"name", name},
                {"transform", {{"position", {at.x, at.y, at.z}}}},
                {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
        };
        nlohmann::json children = nlohmann::json::array({box("Ground", {0, -0.5f, 0}, {20, 1, 120})});
        for (int i = 0; i < 12; ++i) {
            const float z = -55.0f + i * 10.0f;
            children.push_back(box("Wall", {(i % 2 ? -4.0f : 4.0f), 0.75f, z}, {6, 1.5f, 1}));
            children.push_back(box("Crate", {(i % 3 - 1) * 6.0f, 0.5f, z + 5}, {1.5f, 1, 1.5f}));
        }
        std::ofstream(root_ / "templates/Level.template.json")
            << nlohmann::json{{"name", "Level"}, {"children", children}};
        std::ofstream(root_ / "assets/LevelNav.asset.json")
            << R"({"type": "NavMeshData", "sourceTemplate": {"asset": "templates/Level.template.json"}})";
    }
    ~LevelContent() { std::filesystem::remove_all(root_); }

    /// Ships data built from other geometry with the asset, as a level edited after its bake would: each
    /// load finds it stale, warns and builds.
    void ShipStaleData() const {
        NavMeshGeometry other;
        other.AddBox(Vector3{0, -0.5f, 0}, Vector3{10, 1, 10});
        NavMeshData data;
        data.Build(other, {});
        std::filesystem::create_directories(root_ / "nav");
        std::ofstream(root_ / "nav/Level.navdata", std::ios::binary) << data.ToBytes();
        std::ofstream(root_ / "assets/LevelNav.asset.json")
            << R"({"type": "NavMeshData", "sourceTemplate": {"asset": "templates/Level.template.json"},
                  "dataFile": "nav/Level.navdata"})";
    }

    std::string root() const { return root_.string(); }
    std::string cache() const { return (root_ / "cache").string(); }

    /// Loads the data asset in a fresh world.
    void Load() const {
        World world;
        auto& store = world.GetSystem<content::AssetStore>();
        store.SetContentRoot(root());
        benchmark::DoNotOptimize(store.Load<NavMeshData>("assets/LevelNav.asset.json").tileData().data());
    }

private:
    std::filesystem::path root_;
};

void LoadLevelData(benchmark::State& state) {
    // 0: no cache, the mesh is built; 1: the mesh is in the cache; 2: as 1, with shipped data found stale.
    const int kind = static_cast<int>(state.range(0));
    Log::SetConsoleEnabled(false);
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    LevelContent content;
    NavMeshCache::SetDirectory(kind != 0 ? content.cache() : "");
    if (kind == 2) {
        content.ShipStaleData();
    }
    content.Load();  // fills the cache
    for (auto _ : state) {
        content.Load();
    }
    const char* labels[] = {"loading the level's data asset, building its mesh (new world each time)",
                            "loading the level's data asset with its mesh in the cache (new world each time)",
                            "loading the level's data asset whose shipped data is stale, its mesh in the "
                            "cache (new world each time)"};
    state.SetLabel(labels[kind]);
}
BENCHMARK(LoadLevelData)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
