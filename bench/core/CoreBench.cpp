// What destroying costs: one frame that destroys part of a large world (bullets go by the hundred). The
// time of that frame, less the time of the same frame with nothing destroyed, should follow the number of
// objects destroyed, not the number the world holds. Each object carries one behaviour; the objects are
// roots, or all children of one pool object (the worst case for unlinking them from their parent).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Bullet : public Behaviour {};

// A world in its own temporary data folder, so that no run reads the user's preferences.
struct BenchWorld {
    BenchWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        WorldSettings settings;
        settings.dataDir = folder;
        world = std::make_unique<World>(settings);
    }
    ~BenchWorld() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::unique_ptr<World> world;
};

// range(0): objects in the world; range(1): objects destroyed in the measured frame, spread evenly.
void DestroyInOneFrame(benchmark::State& state, bool underOnePool) {
    const int total = static_cast<int>(state.range(0));
    const int destroyed = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        BenchWorld bench;
        World& world = *bench.world;
        Transform* pool = underOnePool ? &world.CreateObject("Pool").transform() : nullptr;
        std::vector<SceneObject*> made;
        made.reserve(static_cast<size_t>(total));
        for (int i = 0; i < total; ++i) {
            made.push_back(&world.CreateObject("Bullet", pool));
            made.back()->AddComponent<Bullet>();
        }
        world.Step(kFrame);  // every behaviour started
        for (int i = 0; i < destroyed; ++i) {
            world.Destroy(*made[static_cast<size_t>(i) * static_cast<size_t>(total / destroyed)]);
        }
        state.ResumeTiming();

        world.Step(kFrame);

        state.PauseTiming();
        bench.world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = total;
    state.counters["destroyed"] = destroyed;
}

void BM_DestroyRoots(benchmark::State& state) {
    DestroyInOneFrame(state, false);
}
void BM_DestroyPoolChildren(benchmark::State& state) {
    DestroyInOneFrame(state, true);
}

// The frame with nothing destroyed is the baseline; 5,000 of 20,000 is the case to watch.
void DestroyCounts(benchmark::internal::Benchmark* b) {
    for (int total : {20000, 80000}) {
        for (int destroyed : {0, 1250, 5000}) {
            b->Args({total, destroyed});
        }
    }
    b->Unit(benchmark::kMillisecond)->Iterations(10);
}
BENCHMARK(BM_DestroyRoots)->Apply(DestroyCounts);
BENCHMARK(BM_DestroyPoolChildren)->Apply(DestroyCounts);

}  // namespace

BENCHMARK_MAIN();
