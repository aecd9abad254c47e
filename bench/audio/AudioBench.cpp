// Cost of one-shots piling up: one sound fires a batch of 250 one-shots of a clip long enough that all of
// them still play, and the batches follow each other without any ending. Each PlayOneShot should cost
// about the same however many play already: compare the time of a batch at 0, 750 and 1750 voices.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundData.h"
#include "platform/content/AssetStore.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

constexpr int kBatch = 250;

void BM_OneShotBatchOverPlayingVoices(benchmark::State& state) {
    const int alreadyPlaying = static_cast<int>(state.range(0));
    World world;
    auto sound = std::make_shared<SoundData>();
    sound->sampleRate = 22050;
    sound->channels = 1;
    sound->samples.assign(22050 * 60, 0);  // a minute: nothing ends during the run
    AudioClip& clip =
        world.GetSystem<content::AssetStore>().Create<AudioClip>("assets/audio/Shot.asset.json");
    clip.SetSound(sound);
    Sound& gun = world.CreateObject("Gun").AddComponent<Sound>();
    for (auto _ : state) {
        state.PauseTiming();
        gun.Stop();
        for (int i = 0; i < alreadyPlaying; ++i) {
            gun.PlayOneShot(&clip);
        }
        state.ResumeTiming();
        for (int i = 0; i < kBatch; ++i) {
            gun.PlayOneShot(&clip);
        }
        benchmark::DoNotOptimize(world.GetSystem<AudioSystem>().voiceCount());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
// A fixed count: the untimed refill of each iteration costs far more than the timed batch.
BENCHMARK(BM_OneShotBatchOverPlayingVoices)
    ->Arg(0)
    ->Arg(750)
    ->Arg(1750)
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
