// The interface's share of a frame: laying out and collecting the quads of a
// game-sized interface (panels, level label and banners, buttons, the hint),
// and finding what lies under the pointer. Labels keep their layouts, so a
// frame in which no label changed lays nothing out ("layouts" counts the
// layouts made a frame).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

/// A frame's interface (its quads recorded into the batch) may take this long, microseconds: a small
/// share of the 16 ms frame.
constexpr double kBudgetMicroseconds = 25.0;

std::string BudgetLabel() {
    return "budget " + std::to_string(static_cast<int>(kBudgetMicroseconds)) + " us a frame";
}

RectTransform& Element(World& w, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto& rt = w.CreateObject("E", &parent).AddComponent<RectTransform>();
    rt.SetAnchors(anchor);
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// Three full-screen panels (in game, success, fail), each with a banner, a rounded button and its
// caption; the level label with an outline; the hint hand and its pulsing text.
TextLabel* BuildGameInterface(World& w) {
    w.GetSystem<RenderWorld>().SetScreenSize(1080, 1920);
    w.CreateObject("EventSystem").AddComponent<EventSystem>();
    SceneObject& c = w.CreateObject("Canvas");
    c.AddComponent<RectTransform>();
    c.AddComponent<Canvas>();
    for (const char* banner : {"LEVEL 12", "LEVEL 12 COMPLETED!", "LEVEL 12 FAILED!"}) {
        RectTransform& panel = Element(w, c.transform(), {.5f, .5f}, {0, 0}, {0, 0});
        panel.Stretch();
        panel.sceneObject().AddComponent<Image>().color = {0, 0, 0, 0.3f};
        auto& label = Element(w, panel.transform(), {.5f, 1}, {0, -300}, {1000, 200})
                          .sceneObject()
                          .AddComponent<RichTextLabel>();
        label.text = banner;
        label.fontSize = 110;
        label.outline = true;
        RectTransform& button = Element(w, panel.transform(), {.5f, 0}, {0, 300}, {640, 200});
        auto& image = button.sceneObject().AddComponent<Image>();
        image.shape = ImageShape::RoundedRectangle;
        button.sceneObject().AddComponent<Button>();
        auto& caption = Element(w, button.transform(), {.5f, .5f}, {0, 0}, {640, 200})
                            .sceneObject()
                            .AddComponent<TextLabel>();
        caption.text = "TAP TO CONTINUE";
        caption.fontSize = 64;
    }
    Element(w, c.transform(), {.5f, .5f}, {100, -200}, {200, 200}).sceneObject().AddComponent<Image>();
    auto& hint =
        Element(w, c.transform(), {.5f, .5f}, {0, -500}, {900, 120}).sceneObject().AddComponent<TextLabel>();
    hint.text = "DRAG TO AIM THE SHIELD";
    return &hint;
}

void BM_InterfaceDrawList(benchmark::State& state) {
    World world;
    BuildGameInterface(world);
    UiSystem& ui = world.GetSystem<UiSystem>();
    size_t quads = 0;
    for (auto _ : state) {
        UiDrawList list = ui.BuildDrawList();
        quads = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_InterfaceDrawList)->Unit(benchmark::kMicrosecond);

// Records one frame; with `changing`, one label gets a new text every frame (a counting label).
void RecordFrames(benchmark::State& state, bool changing) {
    World world;
    TextLabel* counting = BuildGameInterface(world);
    UiSystem& ui = world.GetSystem<UiSystem>();
    Batch2D batch;
    batch.Begin({1080, 1920});
    ui.Record(batch);  // the first frame lays everything out
    const uint64_t layoutsBefore = TextLayoutsMade();
    int frame = 0;
    for (auto _ : state) {
        if (changing) {
            counting->text = "DRAG TO AIM " + std::to_string(frame++ % 100);
        }
        batch.Begin({1080, 1920});
        ui.Record(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["commands"] = static_cast<double>(batch.commands().size());
    state.counters["layouts"] =
        static_cast<double>(TextLayoutsMade() - layoutsBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel(BudgetLabel());
}

void BM_InterfaceRecordBatch(benchmark::State& state) {
    RecordFrames(state, false);
}
BENCHMARK(BM_InterfaceRecordBatch)->Unit(benchmark::kMicrosecond);

void BM_InterfaceRecordBatchOneLabelChanging(benchmark::State& state) {
    RecordFrames(state, true);
}
BENCHMARK(BM_InterfaceRecordBatchOneLabelChanging)->Unit(benchmark::kMicrosecond);

void BM_InterfaceRaycast(benchmark::State& state) {
    World world;
    BuildGameInterface(world);
    UiSystem& ui = world.GetSystem<UiSystem>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.Raycast({540, 400}));
    }
}
BENCHMARK(BM_InterfaceRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
