// Time to draw one 1080x1920 frame of a level-sized scene headless (EGL surfaceless; on a machine
// without a GPU this is Mesa's software rasteriser), at each quality level. Each iteration steps the
// world one frame, which simulates particles, places the cameras and draws, then waits for the drawing
// to finish. "Time" is the wall clock (the budget's measure); "CPU" adds up every thread of the process
// (the rasteriser's included), which varies less on a busy machine.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "demo/DemoScene.h"
#include "platform/core/World.h"
#include "platform/render/Offscreen.h"
#include "platform/render/RenderWorld.h"

namespace {

/// One frame of the busiest level view may take this long at the default quality.
constexpr double kBudgetMilliseconds = 16.0;

// CPU time of the calling thread: the share of a frame that the rasteriser's threads cannot take over.
double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void DrawLevelFrame(benchmark::State& state) {
    const auto level = static_cast<engine::QualityLevel>(state.range(0));
    const engine::RenderQuality quality = engine::QualityPreset(level);
    std::string error;
    auto context = engine::HeadlessContext::Create(&error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto target = engine::OffscreenTarget::Create(1080, 1920, quality.samples, &error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::World world;
    auto& rw = world.GetSystem<engine::RenderWorld>();
    rw.SetScreenSize(1080, 1920);
    rw.quality = quality;
    if (!rw.AttachGpu(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::BuildRenderBenchScene(world);
    target->Bind();
    for (int i = 0; i < 30; ++i) {  // let the particles fill in
        world.Step(1.0f / 60.0f);
    }
    glFinish();
    const double mainStart = ThreadCpuMilliseconds();
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        glFinish();
    }
    state.counters["mainThreadMs"] =
        (ThreadCpuMilliseconds() - mainStart) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const engine::RenderStats& stats = rw.lastStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshes;
    state.counters["batches"] = stats.meshBatches;
    state.counters["casters"] = stats.shadowCasters;
    state.counters["triangles"] = stats.triangles;
    state.counters["shadowTriangles"] = stats.shadowTriangles;
    state.counters["shadowMap"] = stats.shadowMapSize;
    state.counters["msaa"] = quality.samples;
    state.counters["particles"] = stats.particles;
    std::string label = std::string(engine::QualityLevelName(level)) +
                        (level == engine::kDefaultQualityLevel ? " (default)" : "") + ", budget " +
                        std::to_string(static_cast<int>(kBudgetMilliseconds)) + " ms at the default; " +
                        context->rendererName();
    state.SetLabel(label);
    rw.DetachGpu();
}

}  // namespace

BENCHMARK(DrawLevelFrame)
    ->DenseRange(static_cast<int>(engine::QualityLevel::Low), static_cast<int>(engine::QualityLevel::High))
    ->ArgName("quality")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK_MAIN();
