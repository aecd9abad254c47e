// What the frame profile costs: one frame of a world of 500 behaviours, with the profile off and on. Off,
// each phase mark is one branch; on, it reads the steady clock once per phase.

#include <benchmark/benchmark.h>

#include "GameRun.h"
#include "platform/core/World.h"

namespace {

class Idle : public engine::Behaviour {
protected:
    void OnFrame() override { benchmark::DoNotOptimize(this); }
};

void FrameWithProfile(benchmark::State& state, bool on) {
    bench_game::TempFolder data;
    engine::WorldSettings settings;
    settings.dataDir = data.path();
    engine::World world(settings);
    for (int i = 0; i < 500; ++i) {
        world.CreateObject("Idle").AddComponent<Idle>();
    }
    world.profile().SetEnabled(on);
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    state.counters["frames counted"] = static_cast<double>(world.profile().frames());
}

void BM_FrameProfileOff(benchmark::State& state) {
    FrameWithProfile(state, false);
}
void BM_FrameProfileOn(benchmark::State& state) {
    FrameWithProfile(state, true);
}
BENCHMARK(BM_FrameProfileOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameProfileOn)->Unit(benchmark::kMicrosecond);

}  // namespace
