// Time to draw one 1080x1920 frame of a level-sized scene headless (EGL surfaceless; on a machine
// without a GPU this is Mesa's software rasteriser). Each iteration steps the world one frame, which
// simulates particles, places the cameras and draws, then waits for the drawing to finish.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/DemoScene.h"
#include "platform/render/Offscreen.h"
#include "platform/render/RenderWorld.h"

namespace {

void DrawLevelFrame(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    std::string error;
    auto context = engine::HeadlessContext::Create(&error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto target = engine::OffscreenTarget::Create(1080, 1920, samples, &error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::World world;
    auto& rw = world.GetSystem<engine::RenderWorld>();
    rw.SetScreenSize(1080, 1920);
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
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        glFinish();
    }
    const engine::RenderStats& stats = rw.lastStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshes;
    state.counters["particles"] = stats.particles;
    state.SetLabel(context->rendererName());
    rw.DetachGpu();
}

}  // namespace

BENCHMARK(DrawLevelFrame)->Arg(0)->Arg(4)->ArgName("msaa")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
