// Cost of one tween update with 10,000 running tweens (endless back-and-forth loops so that none
// finishes): plain float tweens, transform moves, and transform moves placed in sequences.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// Each iteration advances the tweens by a fixed 1/60 s, however long the update really took, so
// the simulated motion doesn't depend on the machine's speed. The counters are set after the loop,
// outside the timed part.
void RunFrames(benchmark::State& state, TweenManager& manager) {
    for (auto _ : state) {
        manager.OnTweenUpdate(kFrame);
    }
    state.counters["tweens"] = static_cast<double>(manager.ActiveCount());
    // Seconds per frame (printed with an SI prefix, "u" for microseconds).
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FloatTweens(benchmark::State& state) {
    World world;
    // Sized in full up front: the lambdas below keep raw pointers to the elements, which a later
    // reallocation would leave dangling.
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        // Durations run from 1 s to 10.999 s, so the tweens don't all turn round in the same
        // frame.
        Tweens::To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f + 0.001f * i)
            ->SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, world.GetSystem<TweenManager>());
}
BENCHMARK(BM_FloatTweens)->Unit(benchmark::kMicrosecond);

void BM_TransformMoves(benchmark::State& state) {
    World world;
    for (int i = 0; i < kTweens; ++i) {
        auto& o = world.CreateObject("Mover");
        Tweens::Move(o.transform(), {1.0f, 2.0f, 3.0f}, 1.0f + 0.001f * i)
            ->SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, world.GetSystem<TweenManager>());
}
BENCHMARK(BM_TransformMoves)->Unit(benchmark::kMicrosecond);

void BM_SequencesOfTwoMoves(benchmark::State& state) {
    World world;
    // Half as many passes, because each sequence holds two tweens: 5,000 sequences make 10,000.
    for (int i = 0; i < kTweens / 2; ++i) {
        auto& o = world.CreateObject("Mover");
        auto seq = Tweens::MakeSequence();
        seq->Append(Tweens::Move(o.transform(), {1, 0, 0}, 0.5f))
            .Append(Tweens::Scale(o.transform(), 2.0f, 0.5f));
        seq->SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, world.GetSystem<TweenManager>());
}
BENCHMARK(BM_SequencesOfTwoMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
