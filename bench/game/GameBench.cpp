// Benchmarks of the whole game, headless, frames of 1/60 s as the bulwark command steps them, played by
// the `win` autopilot through pointer input only, in this order:
//   StartUp        from launch (a fresh process) to the end of the first frame in which the Game Scene
//                  has both level instances placed, with a warm and with a cold navigation cache, and
//                  as a whole process: exec of the bulwark command until that frame (library loading in)
//   PeakMemory     the peak resident memory of a process that plays ten levels, without drawing and
//                  drawing every frame offscreen at 540x960 (a windowed run is measured under Xvfb: README)
//   BusiestMoment  the busiest stretch of the busiest level (the most packs engaged, then the most bullets
//                  in flight and bodies falling), whole frames without drawing
//   DrawBusiestView  frames of that busiest moment drawn at 1080x1920 offscreen at each quality level (on
//                  this machine Mesa's software renderer), each waited for: the whole frame's wall clock
//   WindowCpu      CPU used per second of wall time by the game in a window under Xvfb at 540x960: the
//                  menu at rest, playing, and paused by its hidden window (bench/game/window_cpu)
//   WindowFirstFrame  exec to the first frame on screen in that window, cold and warm (window_start)
//   WholeLevels    each level from a fresh start of it to its outcome, without drawing: the average frame
//                  from the first frame with both level instances placed (start-up before it is StartUp's)
//   TenLevels      ten level outcomes in a row from a first start, without drawing: the average frame, and
//                  what the game holds at each level start (nothing may grow from level to level)
// StartUp and PeakMemory fork processes of their own: they come first, while this one has built nothing.
// Frame figures are the frame profile's (World::Step); the autopilot's own time, outside the frames, is
// printed beside them. Each figure is printed beside its budget at the end.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Playtest.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderWorld.h"

using namespace bench_game;

namespace {

constexpr int kLevels = 10;
constexpr int64_t kMaxFramesPerLevel = 60 * 240;  // four minutes of game time: a level stuck there is a fault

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

std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", ms);
    return text;
}

// Runs `work` in a child process (a fresh launch as far as this process's state goes) and returns the
// numbers it writes back; a child that fails names its error.
bool InChildNumbers(const std::function<std::vector<double>()>& work, std::vector<double>& out,
                    std::string& error) {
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
            reply = "ok";
            for (double v : work()) {
                reply += " " + std::to_string(v);
            }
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
    if (reply.rfind("ok", 0) == 0) {
        std::istringstream numbers(reply.substr(2));
        out.clear();
        for (double v; numbers >> v;) {
            out.push_back(v);
        }
        return true;
    }
    error = reply.empty() ? "the child process died" : reply;
    return false;
}

// The same for one number.
bool InChild(const std::function<double()>& work, double& out, std::string& error) {
    std::vector<double> numbers;
    if (!InChildNumbers([&] { return std::vector<double>{work()}; }, numbers, error)) {
        return false;
    }
    out = numbers.empty() ? 0.0 : numbers.front();
    return true;
}

// The levels of the game scene, each with the "level.dat" of a fresh start of it.
struct Level {
    app::PlaytestLevel level;
    std::string progress;
};
const std::vector<Level>& Levels() {
    static std::vector<Level> levels = [] {
        std::vector<Level> out;
        for (const app::PlaytestLevel& l : app::ReadPlaytestLevels(ContentFolder())) {
            out.push_back({l, app::FreshProgressFor(l)});
        }
        return out;
    }();
    return levels;
}

// One cache folder for every benchmark that wants a warm cache.
const std::string& WarmCache() {
    static TempFolder folder;
    return folder.path();
}

GameRunOptions WinFrom(const std::string& progress) {
    GameRunOptions options;
    options.cacheFolder = WarmCache();
    options.autoplay = app::AutoplayMode::Win;
    options.progress = progress;
    return options;
}

// Plays until `outcomes` levels have ended; calls `atLevelStart` whenever a level starts and `eachFrame`
// after every frame. Returns the frames run.
int64_t PlayLevels(GameRun& run, int outcomes, const std::function<void(int started)>& atLevelStart = {},
                   const std::function<void()>& eachFrame = {}) {
    int started = run.levelsStarted();
    int64_t frames = 0;
    while (run.levelOutcomes() < outcomes) {
        run.Step();
        ++frames;
        if (eachFrame) {
            eachFrame();
        }
        if (run.levelsStarted() != started) {
            started = run.levelsStarted();
            if (atLevelStart) {
                atLevelStart(started);
            }
        }
        if (frames > static_cast<int64_t>(outcomes + 1) * kMaxFramesPerLevel) {
            throw std::runtime_error("the levels did not end (" + std::to_string(run.levelOutcomes()) +
                                     " outcomes after " + std::to_string(frames) + " frames)");
        }
    }
    return frames;
}

// ---- Start-up ----
// First of all, while this process has built nothing: each process it forks registers the types, reads the
// fonts and builds everything itself, as a launch does.

// Steps a fresh start until the first frame in which the Game Scene has both level instances placed;
// returns that frame's number.
int64_t StepToBothLevels(GameRun& run) {
    for (int64_t frame = 1; frame <= 600; ++frame) {
        run.Step();
        if (run.BothLevelsPlaced()) {
            return frame;
        }
    }
    throw std::runtime_error("the Game Scene never placed both level instances");
}

double StartUpMs(const std::string& cacheFolder) {
    const double begin = NowMs();
    GameRunOptions options;
    options.cacheFolder = cacheFolder;
    GameRun run(options);
    StepToBothLevels(run);
    return NowMs() - begin;
}

// The median of `start` (milliseconds, false with `error` set when it failed) over the benchmark's
// iterations: after one untimed start that fills the navigation cache folder `cache` when `warm`, else with
// that folder emptied before each start. None after a failed start, which is reported.
template <class Start>
std::optional<double> MedianStart(benchmark::State& state, bool warm, const std::string& cache,
                                  Start&& start) {
    double ms = 0.0;
    std::string error;
    if (warm && !start(ms, error)) {
        state.SkipWithError(error.c_str());
        return std::nullopt;
    }
    std::vector<double> times;
    for (auto _ : state) {
        if (!warm) {
            std::filesystem::remove_all(cache);
        }
        if (!start(ms, error)) {
            state.SkipWithError(error.c_str());
            return std::nullopt;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["ms"] = median;
    return median;
}

void StartUp(benchmark::State& state, bool warm) {
    TempFolder cache;
    const std::optional<double> median =
        MedianStart(state, warm, cache.path(), [&](double& ms, std::string& error) {
            return InChild([&] { return StartUpMs(cache.path()); }, ms, error);
        });
    if (!median) {
        return;
    }
    if (warm) {
        Keep({"start-up, warm navigation cache", *median, 150.0, "ms", "median of fresh processes"});
    } else {
        Keep({"start-up, cold navigation cache", *median, 0.0, "ms", "no budget; beside the warm figure"});
    }
}
void BM_StartUpWarm(benchmark::State& state) {
    StartUp(state, true);
}
void BM_StartUpCold(benchmark::State& state) {
    StartUp(state, false);
}
// The whole launch as a player's shell makes it: exec of the bulwark command (process start and library
// loading included) until it exits after the frame with both level instances placed, its own data folder
// and a navigation cache folder (XDG_CACHE_HOME) of its own, warm or emptied before each launch (a first
// launch). The exit's teardown is counted too.
void StartUpProcess(benchmark::State& state, bool warm) {
    std::string error;
    double found = 0.0;
    if (!InChild(
            [] {
                GameRun run(GameRunOptions{});
                return static_cast<double>(StepToBothLevels(run));
            },
            found, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int64_t frames = static_cast<int64_t>(found);
    TempFolder cache;
    auto launch = [&]() -> double {
        TempFolder data;
        const double begin = NowMs();
        const pid_t child = fork();
        if (child == 0) {
            setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
            const std::string framesArg = std::to_string(frames);
            const std::string dataArg = data.path() + "/data";
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(BULWARK_EXE, BULWARK_EXE, "--headless", "--frames", framesArg.c_str(), "--data-dir",
                  dataArg.c_str(), "--content", ContentFolder().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const double ms = NowMs() - begin;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
    };
    const std::optional<double> median =
        MedianStart(state, warm, cache.path(), [&](double& ms, std::string& error) {
            ms = launch();
            error = "the bulwark command failed";
            return ms >= 0;
        });
    if (!median) {
        return;
    }
    Keep({warm ? "start-up as a process, exec to both levels placed" : "start-up as a process, first launch",
          *median, 100.0, "ms",
          "median of " + std::to_string(state.iterations()) + " launches of bulwark --headless --frames " +
              std::to_string(frames) + (warm ? ", warm" : ", empty") + " navigation cache, exit included"});
}
void BM_StartUpProcess(benchmark::State& state) {
    StartUpProcess(state, true);
}
void BM_StartUpProcessFirstLaunch(benchmark::State& state) {
    StartUpProcess(state, false);
}

BENCHMARK(BM_StartUpWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartUpProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpProcessFirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Peak memory ----
// Also before anything is built here: the forked process starts with this one's memory.

// Resident and peak resident memory now, from /proc/self/status, and the bytes malloc has handed out.
double HeapInUseMb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1048576.0;
}
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}
std::string MemoryNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char text[128];
    std::snprintf(text, sizeof text, "peak %.1f MB resident %.1f MB heap in use %.1f MB",
                  static_cast<double>(usage.ru_maxrss) / 1024.0, ResidentMb(), HeapInUseMb());
    return text;
}

// The resident memory of the process by what holds it (a library's file, the heap, anonymous maps),
// largest first, from /proc/self/smaps.
std::string ResidentByHolder() {
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, double> kb;
    std::string holder;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Rss:") {
            double value = 0;
            fields >> value;
            kb[holder] += value;
        } else if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string offset, perms, device, inode, path;
            fields >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            holder = path.empty() ? "anonymous" : std::filesystem::path(path).filename().string();
        }
    }
    std::vector<std::pair<double, std::string>> sorted;
    for (const auto& [name, value] : kb) {
        sorted.push_back({value, name});
    }
    std::sort(sorted.rbegin(), sorted.rend());
    std::string out;
    for (size_t i = 0; i < sorted.size() && i < 6; ++i) {
        char text[96];
        std::snprintf(text, sizeof text, "%s%s %.1f MB", i ? ", " : "", sorted[i].second.c_str(),
                      sorted[i].first / 1024.0);
        out += text;
    }
    return out;
}

// What a process that plays ten levels holds: {peak resident, resident early after the second level
// starts, resident at the end, the heap's peak} in MB, the heap looked at after every frame (drawn: every
// 30th). Early and end are each the mean of three level starts (the 2nd to 4th, the last three): one
// sample swings by a few per cent with the driver's heap.
std::vector<double> PeakMemoryMb(bool draw) {
    std::printf("  memory at launch: %s\n", MemoryNow().c_str());
    GameRunOptions options = WinFrom({});
    options.draw = draw;
    GameRun run(options);
    std::printf("  memory with %sthe Boot scene: %s\n", draw ? "the drawing context and " : "",
                MemoryNow().c_str());
    double heapPeak = HeapInUseMb();
    while (!run.BothLevelsPlaced()) {
        run.Step();
        heapPeak = std::max(heapPeak, HeapInUseMb());
    }
    std::printf("  memory at the first frame of the Game Scene: %s\n", MemoryNow().c_str());
    std::vector<double> residentAtStarts;  // from the second level's start on
    int64_t frames = 0;
    PlayLevels(
        run, kLevels,
        [&](int started) {
            if (started >= 2) {
                std::printf("  memory at level start %d: %s\n", started, MemoryNow().c_str());
                residentAtStarts.push_back(ResidentMb());
            }
        },
        [&] {
            // With drawing, malloc's statistics walk the rasteriser threads' arenas too: every 30 frames.
            if (!draw || ++frames % 30 == 0) {
                heapPeak = std::max(heapPeak, HeapInUseMb());
            }
        });
    std::printf("  resident at the end by holder: %s\n", ResidentByHolder().c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto meanOf = [](auto first, auto last) {
        return first == last ? 0.0 : std::accumulate(first, last, 0.0) / static_cast<double>(last - first);
    };
    const size_t n = std::min<size_t>(3, residentAtStarts.size());
    const double early = meanOf(residentAtStarts.begin(), residentAtStarts.begin() + n);
    const double late = meanOf(residentAtStarts.end() - n, residentAtStarts.end());
    return {static_cast<double>(usage.ru_maxrss) / 1024.0, early, late, heapPeak};
}

void PeakMemory(benchmark::State& state, bool draw) {
    for (auto _ : state) {
        std::vector<double> mb;
        std::string error;
        if (!InChildNumbers([&] { return PeakMemoryMb(draw); }, mb, error) || mb.size() != 4) {
            state.SkipWithError(error.empty() ? "the child sent no figures" : error.c_str());
            return;
        }
        const double peak = mb[0];
        const double growth = mb[1] > 0.0 ? (mb[2] / mb[1] - 1.0) * 100.0 : 0.0;
        const double heapPeak = mb[3];
        state.counters["MB"] = peak;
        state.counters["heap MB"] = heapPeak;
        char note[160];
        if (draw) {
            Keep({"peak memory, ten levels drawn offscreen at 540x960", peak, 100.0, "MB",
                  "headless with drawing, at the default quality; what holds it: the holders above (the "
                  "driver's "
                  "LLVM and swrast code, its heap)"});
            std::snprintf(note, sizeof note,
                          "resident %.1f MB at level starts 2-4, %.1f MB at the last three", mb[1], mb[2]);
            Keep({"drawn memory growth after the second level", growth, 5.0, "%", note});
            Keep({"heap peak, ten levels drawn", heapPeak, 0.0, "MB",
                  "the game's and the driver's allocations"});
        } else {
            Keep({"peak memory, ten levels without drawing", peak, 0.0, "MB", "the game's own share"});
            Keep({"heap peak, ten levels without drawing", heapPeak, 32.0, "MB",
                  "the game's own heap, looked at after every frame"});
        }
    }
}
void BM_PeakMemoryDrawn(benchmark::State& state) {
    PeakMemory(state, true);
}
void BM_PeakMemoryUndrawn(benchmark::State& state) {
    PeakMemory(state, false);
}
BENCHMARK(BM_PeakMemoryUndrawn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakMemoryDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- In a window: energy and the first frame ----

// Runs one of the window scripts beside this file (they start an Xvfb of their own) and hands each line
// of "<name> <number>" it prints to `take`; other lines go to stderr. Returns how many were taken, or -1
// when the script cannot run.
int RunWindowScript(const std::string& script, const std::function<bool(const std::string&, double)>& take) {
    const std::string command = script + " " + BULWARK_EXE + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        return -1;
    }
    char line[256];
    int taken = 0;
    while (std::fgets(line, sizeof line, out)) {
        char name[32] = "";
        double value = 0.0;
        if (std::sscanf(line, "%31s %lf", name, &value) == 2 && take(name, value)) {
            ++taken;
        } else {
            std::fputs(line, stderr);
        }
    }
    pclose(out);
    return taken;
}

// CPU used per second of wall time by the game in a window at 540x960 (bench/game/window_cpu): the menu at
// rest, playing, and paused by its hidden window.
void BM_WindowCpu(benchmark::State& state) {
    for (auto _ : state) {
        const std::map<std::string, std::pair<double, std::string>> budgets = {
            {"menu", {0.5, "the menu at rest"}},
            {"play", {1.0, "playing (win autopilot)"}},
            {"play2", {1.0, "playing, the rasteriser on 2 threads"}},
            {"paused", {0.05, "paused: the window hidden"}}};
        const int found = RunWindowScript(BULWARK_WINDOW_CPU, [&](const std::string& mode, double cores) {
            if (!budgets.count(mode)) {
                return false;
            }
            const auto& [budget, what] = budgets.at(mode);
            Keep({"window CPU a second at 540x960, " + what, cores, budget, "cores",
                  "Xvfb, Mesa's software renderer"});
            state.counters[mode + "_cores"] = cores;
            return true;
        });
        if (found <= 0) {
            state.SkipWithError("window_cpu measured nothing (Xvfb or xdotool missing?)");
        }
    }
}

// From exec to the first frame on screen in a window at 540x960 (bench/game/window_start), with the
// driver's shader cache empty and filled.
void BM_WindowFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const int found = RunWindowScript(BULWARK_WINDOW_START, [&](const std::string& cache, double ms) {
            if (cache != "cold" && cache != "warm") {
                return false;
            }
            Keep({"first frame in a window at 540x960, " + cache + " shader cache", ms, 400.0, "ms",
                  "median of 5 launches under Xvfb, exec to the frame presented (the game's own line)"});
            state.counters[cache + "_ms"] = ms;
            return true;
        });
        if (found <= 0) {
            state.SkipWithError("window_start measured nothing (Xvfb missing?)");
        }
    }
}
BENCHMARK(BM_WindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The busiest moment ----

// How busy a frame is: the packs engaged first, then bullets in flight and bodies falling.
int64_t Busyness(GameRun& run) {
    const app::FrameSample& s = run.lastSample();
    int engaged = 0;
    for (const app::PackSample& p : s.packs) {
        engaged += p.alive > 0 ? 1 : 0;
    }
    const int bodies = run.world().GetSystem<engine::PhysicsWorld>().simulatedBodyCount();
    return int64_t{engaged} * 1'000'000 + int64_t{s.bullets + bodies};
}

struct Peak {
    size_t level = 0;
    int64_t frame = 0;  // frames since the run began
    int64_t busyness = -1;
    std::string describe;
};

// Every level once, from a fresh start of it: where is the game busiest?
Peak FindBusiestMoment() {
    Peak best;
    for (size_t i = 0; i < Levels().size(); ++i) {
        GameRun run(WinFrom(Levels()[i].progress));
        int64_t frame = 0;
        PlayLevels(run, 1, {}, [&] {
            ++frame;
            const int64_t b = Busyness(run);
            if (b > best.busyness) {
                const app::FrameSample& s = run.lastSample();
                best = {i, frame, b,
                        "level " + std::to_string(Levels()[i].level.shown) + " (" + Levels()[i].level.name +
                            ") frame " + std::to_string(frame) + ": " + std::to_string(b / 1'000'000) +
                            " packs engaged, " + std::to_string(s.bullets) + " bullets, " +
                            std::to_string(b % 1'000'000 - s.bullets) + " bodies"};
            }
        });
    }
    return best;
}

const Peak& BusiestMoment() {
    static const Peak peak = FindBusiestMoment();
    return peak;
}

void BM_BusiestMoment(benchmark::State& state) {
    constexpr int64_t kWindow = 120;  // two seconds of frames around the peak
    const Peak& peak = BusiestMoment();
    for (auto _ : state) {
        state.PauseTiming();
        GameRun run(WinFrom(Levels()[peak.level].progress));
        const int64_t first = std::max<int64_t>(1, peak.frame - kWindow / 2);
        for (int64_t f = 1; f < first; ++f) {
            run.Step();
        }
        run.world().profile().Reset();
        run.world().profile().SetEnabled(true);
        state.ResumeTiming();
        for (int64_t f = 0; f < kWindow; ++f) {
            run.Step();
        }
        state.PauseTiming();
        const engine::FrameProfile& profile = run.world().profile();
        state.counters["ms/frame"] = profile.whole().averageMs;
        state.counters["worst ms"] = profile.whole().worstMs;
        Keep({"busiest moment, average frame", profile.whole().averageMs, 1.0, "ms",
              peak.describe + "; worst frame " + Ms(profile.whole().worstMs)});
        std::printf("busiest moment: %s\n%s", peak.describe.c_str(), profile.Table().c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BusiestMoment)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Drawing the busiest view ----

// CPU time of `clock` (the process's, every thread, or the calling thread's), milliseconds.
double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Frames of the busiest moment drawn at 1080x1920 at one quality level, each waited for (glFinish): the
// wall clock of a whole frame, the simulation included, as a window would show it.
void BM_DrawBusiestView(benchmark::State& state) {
    constexpr int64_t kDrawn = 30;
    constexpr double kBudgetMs = 16.0;         // at the default level
    constexpr double kMainThreadGoalMs = 2.0;  // the main thread's share of it
    const auto level = static_cast<engine::QualityLevel>(state.range(0));
    const Peak& peak = BusiestMoment();
    for (auto _ : state) {
        state.PauseTiming();
        GameRunOptions options = WinFrom(Levels()[peak.level].progress);
        options.width = 1080;
        options.height = 1920;
        options.quality = level;
        GameRun run(options);
        const int64_t first = std::max<int64_t>(1, peak.frame - kDrawn / 2);
        for (int64_t f = 1; f < first - 2; ++f) {
            run.Step();
        }
        run.StartDrawing();
        run.Step();  // the first drawn frames make the meshes, textures and glyph pages
        run.Step();
        glFinish();
        run.world().profile().Reset();
        run.world().profile().SetEnabled(true);
        double totalMs = 0.0;
        double worstMs = 0.0;
        const double processCpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double mainCpu = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        state.ResumeTiming();
        for (int64_t f = 0; f < kDrawn; ++f) {
            const double begin = NowMs();
            run.Step();
            glFinish();
            const double ms = NowMs() - begin;
            totalMs += ms;
            worstMs = std::max(worstMs, ms);
        }
        state.PauseTiming();
        const double processCpuPerFrame = (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processCpu) / kDrawn;
        const double mainCpuPerFrame = (CpuMs(CLOCK_THREAD_CPUTIME_ID) - mainCpu) / kDrawn;
        const double average = totalMs / kDrawn;
        const engine::FrameProfile& profile = run.world().profile();
        const engine::RenderStats& stats = run.world().GetSystem<engine::RenderWorld>().lastStats();
        state.counters["ms/frame"] = average;
        state.counters["worst ms"] = worstMs;
        state.counters["cpu ms/frame"] = processCpuPerFrame;
        state.counters["main cpu ms/frame"] = mainCpuPerFrame;
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["meshes"] = stats.meshes;
        state.counters["shadowMap"] = stats.shadowMapSize;
        const std::string name =
            std::string("drawn busiest view 1080x1920, ") + engine::QualityLevelName(level);
        const bool isDefault = level == engine::kDefaultQualityLevel;
        char note[256];
        std::snprintf(
            note, sizeof note,
            "%s%d draw calls, shadow map %d, %dx msaa; drawing phase %.2f ms, worst frame %s; CPU a "
            "frame %.1f ms (%.1f ms of it on the main thread, the rest the rasteriser's threads)",
            isDefault ? "the default; " : "", stats.drawCalls, stats.shadowMapSize,
            engine::QualityPreset(level).samples, profile.phase(engine::ProfilePhase::Drawing).averageMs,
            Ms(worstMs).c_str(), processCpuPerFrame, mainCpuPerFrame);
        Keep({name, average, isDefault ? kBudgetMs : 0.0, "ms", note});
        if (isDefault) {
            // What the game itself spends of a frame (simulation, gathering, batching, issuing the calls),
            // printed under the drawn figure with its own goal.
            Keep(
                {name + ": main thread CPU", mainCpuPerFrame, kMainThreadGoalMs, "ms",
                 "CPU time of the thread that steps and draws, a frame; the rasteriser's threads are apart"});
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawBusiestView)
    ->DenseRange(static_cast<int>(engine::QualityLevel::Low), static_cast<int>(engine::QualityLevel::High))
    ->ArgName("quality")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- Whole levels ----

void BM_WholeLevels(benchmark::State& state) {
    for (auto _ : state) {
        double worstAverage = 0.0;
        std::string worstLevel;
        double totalMs = 0.0;
        int64_t totalFrames = 0;
        double wallMs = 0.0;
        double physicsMs = 0.0;
        for (const Level& level : Levels()) {
            // Start-up (up to both level instances placed) has its own budget: the level's frames follow it.
            const double launch = NowMs();
            GameRun run(WinFrom(level.progress));
            while (!run.BothLevelsPlaced()) {
                run.Step();
            }
            const double startUpMs = NowMs() - launch;
            run.world().profile().SetEnabled(true);
            const double begin = NowMs();
            const int64_t frames = PlayLevels(run, 1);
            wallMs += NowMs() - begin;
            const engine::FrameProfile& profile = run.world().profile();
            const double physics = profile.phase(engine::ProfilePhase::Physics).averageMs;
            physicsMs += physics * static_cast<double>(profile.frames());
            std::printf(
                "  level %2d %-18s %6lld frames, %s a frame (physics steps %s; worst %s, frame %llu), "
                "start-up "
                "before it %s\n",
                level.level.shown, level.level.name.c_str(), static_cast<long long>(frames),
                Ms(profile.whole().averageMs).c_str(), Ms(physics).c_str(),
                Ms(profile.whole().worstMs).c_str(), static_cast<unsigned long long>(profile.worstFrame()),
                Ms(startUpMs).c_str());
            totalMs += profile.whole().averageMs * static_cast<double>(profile.frames());
            totalFrames += static_cast<int64_t>(profile.frames());
            if (profile.whole().averageMs > worstAverage) {
                worstAverage = profile.whole().averageMs;
                worstLevel = "level " + std::to_string(level.level.shown) + " (" + level.level.name + ")";
            }
        }
        const double average = totalMs / static_cast<double>(std::max<int64_t>(totalFrames, 1));
        state.counters["ms/frame"] = average;
        const double frameCount = static_cast<double>(std::max<int64_t>(totalFrames, 1));
        Keep({"a whole level (win), average frame over every level", average, 0.1, "ms",
              std::to_string(totalFrames) + " frames after start-up; physics steps " +
                  Ms(physicsMs / frameCount) + "; with the autopilot " + Ms(wallMs / frameCount)});
        Keep({"a whole level (win), the slowest level's average frame", worstAverage, 0.1, "ms", worstLevel});
    }
}
BENCHMARK(BM_WholeLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Ten levels in a row ----

void BM_TenLevels(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GameRun run(WinFrom({}));
        while (!run.BothLevelsPlaced()) {
            run.Step();
        }
        std::vector<std::string> holdings;
        holdings.push_back("level start 1: " + run.Count().Describe());
        run.world().profile().SetEnabled(true);
        const double begin = NowMs();
        state.ResumeTiming();

        const int64_t frames = PlayLevels(run, kLevels, [&](int started) {
            state.PauseTiming();
            holdings.push_back("level start " + std::to_string(started) + ": " + run.Count().Describe());
            state.ResumeTiming();
        });

        state.PauseTiming();
        const double wallMs = NowMs() - begin;
        const engine::FrameProfile& profile = run.world().profile();
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["ms/frame"] = profile.whole().averageMs;
        Keep({"ten levels in a row, average frame", profile.whole().averageMs, 0.1, "ms",
              std::to_string(frames) + " frames; worst frame " + std::to_string(profile.worstFrame()) + " (" +
                  Ms(profile.whole().worstMs) + "); with the autopilot " +
                  Ms(wallMs / static_cast<double>(frames))});
        std::printf("ten levels in a row:\n%s", profile.Table().c_str());
        for (const std::string& line : holdings) {
            std::printf("  %s\n", line.c_str());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSummary() {
    if (Figures().empty()) {
        return;
    }
    std::printf("\n%-56s %12s %10s\n", "figure", "measured", "budget");
    for (const auto& [name, f] : Figures()) {
        char budget[32] = "-";
        if (f.budget > 0.0) {
            std::snprintf(budget, sizeof budget, "%.3g %s", f.budget, f.unit.c_str());
        }
        const char* verdict = f.budget <= 0.0 ? "      " : f.value <= f.budget ? "within" : "OVER  ";
        std::printf("%-56s %9.3f %-2s %10s %s  %s\n", name.c_str(), f.value, f.unit.c_str(), budget, verdict,
                    f.note.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Warnings and errors only: the game's information lines would bury the figures.
    engine::Log::SetConsoleEnabled(false);
    engine::Log::AddSink([](engine::LogLevel level, const std::string& line) {
        if (level >= engine::LogLevel::Warning) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    });
    WarmCache();  // made here, so that no child process makes (and leaves) it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    return 0;
}
