// bulwark in the browser: the game on the page's canvas, driven by the browser's animation frames.
//
// The page (index.html) turns its URL query into the command line (?autoplay=win&levels=1&seed=1, frames,
// trace), mounts the browser's persistent storage at the data folder and reads it back before main runs,
// and shows the packaged content at /content. Each animation frame steps the world once; nothing here ever
// waits in a loop. Trace lines, app events and the run's report go to the console.

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FrameClock.h"
#include "GameWorld.h"
#include "RunDriver.h"
#include "RunTotals.h"
#include "WebDisplay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"
#include "save/LevelDataManager.h"

using bulwark::save::LevelDataManager;

namespace {

// Where the page puts things (index.html mounts and fills them before main).
constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataFolder = "/data";
constexpr const char* kContentFolder = "/content";
constexpr const char* kConsole = "/dev/stdout";

// Seconds on the browser's clock.
double PageSeconds() {
    return emscripten_get_now() / 1000.0;
}

// One run of the game on the page. It lives until the run ends; the browser calls Frame.
struct PageRun {
    app::Options options;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<bulwark::WebDisplay> display;
    app::RunDriver driver;
    // Autopilot runs step fixed 1/60 s frames as headless runs do, so that a seed plays the same game;
    // people play in real time, whatever the display's refresh rate. Set when the run starts.
    app::FrameClock clock{false, 0.0};
    bool reported = false;
    bool ended = false;
};

int Fail(const std::string& line) {
    std::fprintf(stderr, "bulwark: %s\n", line.c_str());
    EM_ASM(
        {
            if (Module.onGameError)
                Module.onGameError(UTF8ToString($0));
        },
        line.c_str());
    return 1;
}

void EndRun(PageRun& run, int status) {
    if (run.ended) {
        return;
    }
    run.ended = true;
    emscripten_cancel_main_loop();
    if (run.options.autoplay || run.options.levels) {
        std::fputs(run.driver.Summary().c_str(), stdout);
    }
    run.world->Quit();
    run.display->Detach(*run.world);
    std::fputs(app::RunTotals(*run.world, status, run.options.profile).c_str(), stdout);
    std::fflush(stdout);
    EM_ASM(
        {
            if (Module.onGameEnd)
                Module.onGameEnd($0);
        },
        status);
}

void Frame(void* data) {
    PageRun& run = *static_cast<PageRun*>(data);
    engine::World& world = *run.world;
    try {
        const float step = run.clock.NextFrameTime(PageSeconds());
        run.display->BeginFrame(world);
        world.Step(step);
        if (!run.reported) {
            if (LevelDataManager* store = LevelDataManager::Instance()) {
                std::printf("progress from %s: level index %d, shown level %d\n", store->path().c_str(),
                            store->currentLevelIndex(), store->currentLevelToDisplay());
                run.reported = true;
                // A damaged record put aside while the progress was read is kept in the storage too.
                EM_ASM({
                    if (Module.bulwarkPersist)
                        Module.bulwarkPersist();
                });
            }
        }
        const bool goOn = run.driver.AfterFrame(world);
        if (!goOn || world.quitRequested() ||
            (run.options.frames && static_cast<int64_t>(world.frameCount()) >= *run.options.frames)) {
            EndRun(run, 0);
        }
    } catch (const std::exception& e) {  // content errors included: each is its one line
        EndRun(run, Fail(e.what()));
    }
}

int StartPage(const app::Options& given) {
    auto run = std::make_unique<PageRun>();
    app::Options& options = run->options;
    options = given;
    if (!options.screenshotFile.empty() || !options.replayFile.empty() || options.headless) {
        return Fail(
            "the page plays in its canvas: --screenshot, --replay and --headless are not offered here");
    }
    options.contentDir = kContentFolder;
    options.dataDir = kDataFolder;
    if (options.eventsFile.empty()) {
        options.eventsFile = kConsole;
    }
    if (!options.traceFile.empty()) {
        options.traceFile = kConsole;
    }
    app::GameWorldOptions worldOptions = app::WorldOptionsFor(options);
    worldOptions.navigationCache =
        "";  // the page's files live in memory: a cache there only costs its writes
    try {
        run->world = app::MakeGameWorld(worldOptions);
    } catch (const std::exception& e) {  // GameWorldError and ContentError: one line each
        return Fail(e.what());
    }
    engine::World& world = *run->world;

    std::string error;
    const engine::RenderQuality& quality = world.GetSystem<engine::RenderWorld>().quality;
    run->display = bulwark::WebDisplay::Open(kCanvas, quality.samples, &error);
    if (!run->display) {
        return Fail(error);
    }
    if (!run->display->Attach(world, &error)) {
        return Fail(error);
    }
    engine::Audio::OpenDevice();  // the page resumes the sound at the first touch, as browsers require

    if (!run->driver.Start({.autoplay = options.autoplay,
                            .seed = worldOptions.seed,
                            .levels = options.levels,
                            .traceFile = options.traceFile},
                           &error)) {
        run->display->Detach(world);
        return Fail(error);
    }
    try {
        world.LoadScene("Boot");
        std::printf("bulwark: the game is set up %.0f ms after the page began loading\n",
                    emscripten_get_now());
    } catch (const std::exception& e) {
        run->display->Detach(world);
        return Fail(e.what());
    }
    // The first frame is one fixed frame long, whoever plays.
    run->clock =
        app::FrameClock(options.autoplay.has_value(), PageSeconds() - app::FrameClock::kFixedFrameTime);
    // The run outlives main: the browser's animation frames drive it from here on.
    emscripten_set_main_loop_arg(&Frame, run.release(), 0, EM_FALSE);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Page timings on the console: the browser's clock counts from the start of the page's load.
    std::printf("bulwark: main starts %.0f ms after the page began loading\n", emscripten_get_now());
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        return Fail(parsed.error);
    }
    if (parsed.options.command != app::Options::Command::Play) {
        return Fail("the page only plays; the content commands run on the desktop");
    }
    return StartPage(parsed.options);
}
