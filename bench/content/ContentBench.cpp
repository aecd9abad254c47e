// Costs of the content pipeline on the paths the game takes at run time: instantiating a template (every
// bullet and effect), copying a live object, loading a scene, and raising a channel.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "events/EventTypes.h"
#include "events/GameEventListener.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"

using bulwark::events::GameEvent;
using bulwark::events::GameEventListener;
using bulwark::events::RegisterEventTypes;

using namespace engine;
using namespace engine::content;

namespace {

// A small component, with numbers, a vector, a colour, references and a callback as fields, is
// registered under the names the generated JSON uses. Each benchmark builds its own Fixture, and
// so its own world, and prepares its input before the timed loop. The three that build objects
// share PartsTemplate and destroy each result with the timer paused; the channel benchmark sets up
// its listeners by hand and times only the raise.
class Part : public Behaviour {
public:
    float speed = 1.0f;
    int count = 0;
    Vector3 offset;
    Color tint;
    Ref<SceneObject> target;
    Ref<Part> peer;
    CallbackList<> onHit;
    void Ping() { ++count; }
};

/// A template of `parts` objects under one root; every part refers to the next one and calls it. In a
/// scene, paths start with the root's name (`prefix`).
Json PartsTemplate(int parts, const std::string& prefix = "") {
    Json children = Json::array();
    for (int i = 0; i < parts; ++i) {
        // The modulo closes the ring: with three parts, P0 refers to P1, P1 to P2 and P2 back to
        // P0, while a single part refers to itself. With zero parts the body never runs, so there
        // is no division by zero.
        std::string next = prefix + "P" + std::to_string((i + 1) % parts);
        children.push_back({{"name", "P" + std::to_string(i)},
                            {"transform", {{"position", {0, i, 0}}, {"rotation", {0, 90, 0}}}},
                            {"components",
                             {{{"type", "Part"},
                               {"speed", 2.5},
                               {"offset", {1, 2, 3}},
                               {"tint", "#FF8000"},
                               {"target", {{"ref", next}}},
                               {"peer", {{"ref", next}, {"component", "Part"}}},
                               {"onHit", {{{"target", {{"ref", next}}}, {"call", "Part.Ping"}}}}}}}});
    }
    return {{"name", "Root"}, {"components", {{{"type", "Part"}}}}, {"children", children}};
}

struct Fixture {
    Fixture() {
        // These names must match the keys, the type and the "Part.Ping" call written by
        // PartsTemplate. Registration runs again for each Fixture, so it is repeated within one
        // process.
        Types()
            .Component<Part>("Part")
            .Field("speed", &Part::speed)
            .Field("count", &Part::count)
            .Field("offset", &Part::offset)
            .Field("tint", &Part::tint)
            .Field("target", &Part::target)
            .Field("peer", &Part::peer)
            .Field("onHit", &Part::onHit)
            .Operation("Ping", &Part::Ping);
        RegisterEventTypes();
        WorldSettings settings;
        // A fixed folder under the system's temporary directory, the same for each Fixture.
        settings.dataDir = (std::filesystem::temp_directory_path() / "bulwark-bench").string();
        world = std::make_unique<World>(settings);
    }
    std::unique_ptr<World> world;
};

void BM_InstantiateTemplate(benchmark::State& state) {
    Fixture f;
    Template& t = f.world->GetSystem<AssetStore>().Create<Template>();
    t.SetDocument(PartsTemplate(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        SceneObject& copy = Instantiate(t);
        // Destroying the copy untimed keeps the world from growing with the iteration count.
        state.PauseTiming();
        f.world->DestroyImmediate(copy);
        state.ResumeTiming();
    }
    // The root counts as an object too: an argument of 12 gives 13 items per iteration.
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_InstantiateTemplate)->Arg(1)->Arg(12)->Arg(100);

void BM_CloneLiveObject(benchmark::State& state) {
    Fixture f;
    Template& t = f.world->GetSystem<AssetStore>().Create<Template>();
    t.SetDocument(PartsTemplate(static_cast<int>(state.range(0))));
    // Made once and kept alive as the source, so the loop times only the copying.
    SceneObject& original = Instantiate(t);
    for (auto _ : state) {
        SceneObject& copy = Instantiate(original);
        state.PauseTiming();
        f.world->DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_CloneLiveObject)->Arg(1)->Arg(12)->Arg(100);

void BM_LoadScene(benchmark::State& state) {
    Fixture f;
    Json objects = Json::array();
    // Each group is a root plus nine parts, ten objects, so 100 gives ten groups. Arguments must
    // be multiples of ten for the item count below to hold.
    for (int i = 0; i < state.range(0) / 10; ++i) {
        std::string name = "Group " + std::to_string(i);
        Json group = PartsTemplate(9, name + "/");
        // Replaces "Root" so that paths such as "Group 0/P1" start with the real name of their
        // root.
        group["name"] = name;
        objects.push_back(group);
    }
    // Serialised once, outside the timing; each load starts again from the text.
    std::string text = Json{{"objects", objects}}.dump();
    for (auto _ : state) {
        auto roots = LoadSceneJson(*f.world, text);
        state.PauseTiming();
        for (SceneObject* root : roots) {
            f.world->DestroyImmediate(*root);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadScene)->Arg(100)->Arg(1000);

void BM_RaiseChannel(benchmark::State& state) {
    Fixture f;
    GameEvent& channel = f.world->GetSystem<AssetStore>().Create<GameEvent>();
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& o = f.world->CreateObject("Listener");
        // Deactivated before the components are added. The GameEventListener is given no channel
        // here; the Part is subscribed directly below.
        o.SetActive(false);
        o.AddComponent<Part>();
        o.AddComponent<GameEventListener>();
        channel.AddListener(GameEvent::Action::Of<&Part::Ping>(*o.GetComponent<Part>()));
    }
    for (auto _ : state) {
        channel.Invoke();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RaiseChannel)->Arg(1)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
