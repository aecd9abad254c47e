// Benchmarks of the whole game, headless, frames of 1/60 s as the bulwark command steps them:
//   StartUp        from launch (a fresh process) to the end of the first frame in which the Game Scene
//                  has both level instances placed, with a cold and with a warm navigation cache
//   TenLevels      ten levels in a row without drawing: the average frame, and what the game holds at
//                  each level start (nothing may grow from level to level)
//   PeakMemory     the peak resident memory of a process that plays ten levels drawing every frame
//                  offscreen at 540x960 (a windowed run cannot be made here)
// Each figure is printed beside its budget at the end.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

using namespace bench_game;

namespace {

constexpr int kLevels = 10;
constexpr int kMaxFramesPerLevel = 60 * 120;  // two minutes of game time: a level stuck there is a fault

// The figures each benchmark leaves for the summary.
struct Figure {
    std::string name;
    double value = 0.0;
    double budget = 0.0;
    std::string unit;
    std::string note;
};
std::map<std::string, Figure>& Figures() {
    static std::map<std::string, Figure> figures;
    return figures;
}
void Keep(Figure f) {
    Figures()[f.name] = std::move(f);
}

// Runs `work` in a child process (a fresh launch as far as this process's state goes) and returns the
// number it writes back; a child that fails ends the benchmark with its message.
bool InChild(const std::function<double()>& work, double& out, std::string& error) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = "no pipe";
        return false;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        std::string reply;
        try {
            reply = "ok " + std::to_string(work());
        } catch (const std::exception& e) {
            reply = std::string("error ") + e.what();
        }
        (void)!write(pipeFds[1], reply.data(), reply.size());
        close(pipeFds[1]);
        std::fflush(nullptr);
        _exit(0);
    }
    close(pipeFds[1]);
    std::string reply;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        reply.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (reply.rfind("ok ", 0) == 0) {
        out = std::stod(reply.substr(3));
        return true;
    }
    error = reply.empty() ? "the child process died" : reply;
    return false;
}

// Plays levels through pointer input only.
// TODO(perf): the win autopilot once it is on main; until then the Flow Test scene's buttons.
class LevelPlayer {
public:
    void BeforeFrame(GameRun& run) {
        const int started = run.levelsStarted();
        const auto frame = static_cast<int64_t>(run.world().frameCount()) + 1;  // the frame about to run
        if (started != seenStarts_) {
            seenStarts_ = started;
            levelFrame_ = frame;
        }
        auto& input = run.world().GetSystem<engine::InputSystem>();
        const int64_t t = frame - levelFrame_;
        // PLAY, then WIN, then NEXT, each held for two frames.
        for (auto [at, x, y] : {Tap{20, 270, 180}, Tap{80, 145, 330}, Tap{140, 270, 630}}) {
            if (t == at) {
                input.InjectDown({x, y});
            } else if (t == at + 2) {
                input.InjectUp({x, y});
            }
        }
    }

private:
    struct Tap {
        int64_t at;
        float x, y;
    };
    int seenStarts_ = 0;
    int64_t levelFrame_ = 0;
};

// Plays `levels` level outcomes; calls `atLevelStart` whenever a level starts. Returns the frames run.
int64_t PlayLevels(GameRun& run, int levels, const std::function<void(int level)>& atLevelStart = {}) {
    LevelPlayer player;
    int started = 0;
    int64_t frames = 0;
    while (run.levelOutcomes() < levels) {
        player.BeforeFrame(run);
        run.Step();
        ++frames;
        if (run.levelsStarted() != started) {
            started = run.levelsStarted();
            if (atLevelStart) {
                atLevelStart(started);
            }
        }
        if (frames > static_cast<int64_t>(levels + 1) * kMaxFramesPerLevel) {
            throw std::runtime_error("the levels did not end (" + std::to_string(run.levelOutcomes()) +
                                     " outcomes after " + std::to_string(frames) + " frames)");
        }
    }
    return frames;
}

// ---- Start-up ----

double StartUpMs(const std::string& cacheFolder) {
    const double begin = NowMs();
    GameRunOptions options;
    options.cacheFolder = cacheFolder;
    GameRun run(options);
    for (int frame = 0; frame < 600; ++frame) {
        run.Step();
        if (run.BothLevelsPlaced()) {
            return NowMs() - begin;
        }
    }
    throw std::runtime_error("the Game Scene never placed both level instances");
}

void StartUp(benchmark::State& state, bool warm) {
    TempFolder cache;
    double ms = 0.0;
    std::string error;
    if (warm && !InChild([&] { return StartUpMs(cache.path()); }, ms, error)) {  // fills the cache
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        std::string folder = cache.path();
        if (!warm) {
            std::filesystem::remove_all(folder);
        }
        if (!InChild([&] { return StartUpMs(folder); }, ms, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["ms"] = median;
    if (warm) {
        Keep({"start-up, warm navigation cache", median, 150.0, "ms", "median of fresh processes"});
    } else {
        Keep({"start-up, cold navigation cache", median, 0.0, "ms", "no budget; beside the warm figure"});
    }
}
void BM_StartUpCold(benchmark::State& state) {
    StartUp(state, false);
}
void BM_StartUpWarm(benchmark::State& state) {
    StartUp(state, true);
}
BENCHMARK(BM_StartUpCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Ten levels in a row ----

void BM_TenLevels(benchmark::State& state) {
    TempFolder cache;
    for (auto _ : state) {
        state.PauseTiming();
        GameRunOptions options;
        options.cacheFolder = cache.path();
        GameRun run(options);
        while (!run.BothLevelsPlaced()) {
            run.Step();
        }
        std::vector<std::string> holdings;
        holdings.push_back("level 1: " + run.Count().Describe());
        run.world().profile().SetEnabled(true);
        state.ResumeTiming();

        const int64_t frames = PlayLevels(run, kLevels, [&](int level) {
            state.PauseTiming();
            holdings.push_back("level " + std::to_string(level) + ": " + run.Count().Describe());
            state.ResumeTiming();
        });

        state.PauseTiming();
        const engine::FrameProfile& profile = run.world().profile();
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["ms/frame"] = profile.whole().averageMs;
        Keep({"ten levels, average frame", profile.whole().averageMs, 0.1, "ms",
              std::to_string(frames) + " frames; worst frame " + std::to_string(profile.worstFrame()) + " (" +
                  std::to_string(profile.whole().worstMs) + " ms)"});
        std::printf("%s", profile.Table().c_str());
        for (const std::string& line : holdings) {
            std::printf("  %s\n", line.c_str());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Peak memory ----

// Resident and peak resident memory now, megabytes, from /proc/self/status.
std::string MemoryNow() {
    std::ifstream status("/proc/self/status");
    std::string line, out;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0 || line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line);
            std::string name;
            double kb = 0;
            fields >> name >> kb;
            char text[48];
            std::snprintf(text, sizeof text, "%s %.1f MB ", name == "VmRSS:" ? "resident" : "peak",
                          kb / 1024);
            out += text;
        }
    }
    return out;
}

double PeakMemoryMb(const std::string& cacheFolder) {
    std::printf("  memory at launch: %s\n", MemoryNow().c_str());
    GameRunOptions options;
    options.cacheFolder = cacheFolder;
    options.draw = true;
    GameRun run(options);
    std::printf("  memory with the drawing context and the Boot scene: %s\n", MemoryNow().c_str());
    while (!run.BothLevelsPlaced()) {
        run.Step();
    }
    std::printf("  memory at the first drawn frame of the Game Scene: %s\n", MemoryNow().c_str());
    PlayLevels(run, kLevels, [](int level) {
        if (level == 2 || level == kLevels) {
            std::printf("  memory at the start of level %d: %s\n", level, MemoryNow().c_str());
        }
    });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_PeakMemory(benchmark::State& state) {
    TempFolder cache;
    for (auto _ : state) {
        double mb = 0.0;
        std::string error;
        if (!InChild([&] { return PeakMemoryMb(cache.path()); }, mb, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["MB"] = mb;
        Keep({"peak memory after ten levels, drawn offscreen 540x960", mb, 100.0, "MB",
              "headless with drawing: no window can be opened here"});
    }
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSummary() {
    if (Figures().empty()) {
        return;
    }
    std::printf("\n%-58s %12s %12s\n", "figure", "measured", "budget");
    for (const auto& [name, f] : Figures()) {
        char budget[32] = "-";
        if (f.budget > 0.0) {
            std::snprintf(budget, sizeof budget, "%.3g %s", f.budget, f.unit.c_str());
        }
        const char* verdict = f.budget <= 0.0 ? "" : f.value <= f.budget ? "  within" : "  OVER";
        std::printf("%-58s %9.3f %-2s %12s%s  (%s)\n", name.c_str(), f.value, f.unit.c_str(), budget, verdict,
                    f.note.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Warnings and errors only: the game's information lines would bury the figures.
    engine::Log::SetConsoleEnabled(false);
    engine::Log::AddSink([](engine::LogLevel level, const std::string& line) {
        if (level != engine::LogLevel::Info) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    return 0;
}
