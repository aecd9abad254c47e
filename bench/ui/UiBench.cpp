// The interface's share of a frame: laying out and collecting the quads of a
// game-sized interface (panels, level label and banners, buttons, the hint),
// and finding what lies under the pointer.

#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

RectTransform& Element(World& w, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto& rt = w.CreateObject("E", &parent).AddComponent<RectTransform>();
    rt.SetAnchors(anchor);
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// Three full-screen panels (in game, success, fail), each with a banner, a rounded button and its
// caption; the level label with an outline; the hint hand and its pulsing text.
void BuildGameInterface(World& w) {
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

void BM_InterfaceRecordBatch(benchmark::State& state) {
    World world;
    BuildGameInterface(world);
    UiSystem& ui = world.GetSystem<UiSystem>();
    Batch2D batch;
    for (auto _ : state) {
        batch.Begin({1080, 1920});
        ui.Record(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["commands"] = static_cast<double>(batch.commands().size());
}
BENCHMARK(BM_InterfaceRecordBatch)->Unit(benchmark::kMicrosecond);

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
