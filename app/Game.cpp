#include "Game.h"

#include <cstdio>
#include <memory>

#include "Display.h"
#include "FrameClock.h"
#include "FramePacing.h"
#include "GameWorld.h"
#include "RunDriver.h"
#include "RunTotals.h"
#include "Startup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderWorld.h"
#include "save/LevelDataManager.h"

using bulwark::save::LevelDataManager;

namespace app {

namespace {

// When the program started (libraries loaded, before main): the first frame's line counts from here.
const double kProgramStart = SteadySeconds();
constexpr int64_t kDefaultHeadlessFrames = 180;  // three seconds when nothing else says when to stop
// Without a display and without instructions, the win autopilot plays this many levels headless, each
// given at most this many frames (four minutes of game time) so that a level it cannot finish ends the run.
constexpr int kNoDisplayLevels = 3;
constexpr int64_t kNoDisplayFramesPerLevel = 60 * 240;

std::string RepeatQueue(const LevelDataManager& store) {
    std::string queue;
    for (int i : store.data().levelIndicesToRepeat) {
        queue += (queue.empty() ? "" : ",") + std::to_string(i);
    }
    return "[" + queue + "]";
}

// What the progress store read when the game scene came up.
std::string DescribeStartProgress(const LevelDataManager& store) {
    return "progress from " + store.path() + ": level index " + std::to_string(store.currentLevelIndex()) +
           ", shown level " + std::to_string(store.currentLevelToDisplay()) + ", repeat queue " +
           RepeatQueue(store);
}

// Where progress stands as the run ends: the store's own state, whatever the run did to it.
std::string DescribeEndProgress(const LevelDataManager& store) {
    return "progress in " + store.path() + " now: shown level " +
           std::to_string(store.currentLevelToDisplay()) + " comes next (level index " +
           std::to_string(store.currentLevelIndex()) + ", repeat queue " + RepeatQueue(store) + ")";
}

int Fail(const std::string& line) {
    std::fprintf(stderr, "bulwark: %s\n", line.c_str());
    return 1;
}

int BadArgument(const std::string& line) {
    std::fprintf(stderr, "bulwark: %s\n", line.c_str());
    return 2;
}

// The command as a shell would run it again: as invoked when that names a path, else from the PATH.
std::string CommandAsInvoked(const std::string& invokedAs) {
    if (invokedAs.find('/') == std::string::npos) {
        return "bulwark";
    }
    if (invokedAs.find_first_of(" '\"\\$`") == std::string::npos) {
        return invokedAs;
    }
    std::string quoted = "'";
    for (char c : invokedAs) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Files the run will write are checked before it starts, not found unwritable after the last frame.
// Returns the exit status of the first that cannot be written, or 0.
int CheckOutputs(const Options& options) {
    struct Output {
        const char* option;
        const std::string& file;
        bool createFolders;  ///< the run makes the folders of its logs, not of a picture
    };
    const Output outputs[] = {{"--events", options.eventsFile, true},
                              {"--trace", options.traceFile, true},
                              {"--screenshot", options.screenshotFile, false}};
    for (const Output& out : outputs) {
        if (out.file.empty()) {
            continue;
        }
        if (std::string why = CheckWritableFile(out.file, out.createFolders); !why.empty()) {
            return BadArgument(std::string(out.option) + " " + out.file + ": " + why);
        }
    }
    return 0;
}

// The window, or the headless display, attached to `world`; null with `error` set when neither can be made.
std::unique_ptr<bulwark::Display> OpenDisplay(engine::World& world, const Options& options,
                                              std::string* error) {
    auto display = bulwark::Display::Open({.width = options.width,
                                           .height = options.height,
                                           .headless = options.headless,
                                           .samples = world.GetSystem<engine::RenderWorld>().quality.samples},
                                          error);
    if (!display) {
        return nullptr;
    }
    display->Attach(world);
    return display;
}

// Who plays and when the run stops.
struct RunPlan {
    std::optional<AutoplayMode> autoplay;
    std::optional<int> levels;
    std::optional<int64_t> frames;
    // Asked for a window but there is no display, and told nothing about who plays or when to stop: the
    // win autopilot shows what the game does, headless, and the end of the run says what happened.
    bool noDisplayDemo = false;
};

RunPlan PlanRun(const Options& options, const bulwark::Display& display) {
    RunPlan plan{.autoplay = options.autoplay, .levels = options.levels, .frames = options.frames};
    plan.noDisplayDemo = !options.headless && display.headless() && !plan.autoplay && !plan.levels &&
                         !plan.frames && options.replayFile.empty();
    if (plan.noDisplayDemo) {
        plan.autoplay = AutoplayMode::Win;
        plan.levels = kNoDisplayLevels;
        plan.frames = kNoDisplayLevels * kNoDisplayFramesPerLevel;
    }
    // A window plays until it is closed; headless runs stop on their own.
    if (!plan.frames && !plan.levels && display.headless()) {
        plan.frames = kDefaultHeadlessFrames;
    }
    return plan;
}

// The frame loop, from the Boot scene until a stop condition, then the screenshot. Returns the exit status.
int Play(engine::World& world, bulwark::Display& display, RunDriver& driver, const Options& options,
         const RunPlan& plan) {
    const bool quiet = options.logLevel > engine::LogLevel::Info;
    try {
        // The display hands the window's pointer events to the input system; a replay queues its own.
        if (!options.replayFile.empty()) {
            world.GetSystem<engine::InputSystem>().LoadReplay(options.replayFile);
        }
        world.LoadScene("Boot");
        bool reported = quiet;
        bool audioTried = false;
        // Headless runs step fixed frames: a seed and its input play the same game. When a window's frames
        // come is FramePacing's to say.
        FrameClock clock(display.headless(), SteadySeconds());
        const bool driven = plan.autoplay.has_value() || !options.replayFile.empty();
        double lastEvent = SteadySeconds();
        while ((!plan.frames || static_cast<int64_t>(world.frameCount()) < *plan.frames) &&
               !world.quitRequested() && display.PumpEvents(world)) {
            if (!display.headless()) {
                const double now = SteadySeconds();
                if (display.TakeEventSeen()) {
                    lastEvent = now;
                }
                const FrameSample& shown = driver.lastSample();
                const Pacing pacing = NextPacing({.windowPaused = display.paused(),
                                                  .menu = shown.phase == Phase::Menu,
                                                  .gamePaused = world.timeScale() == 0.0f,
                                                  .driven = driven,
                                                  .sinceEvent = now - lastEvent,
                                                  .sinceFrame = clock.SinceFrame(now)});
                if (!pacing.frame) {
                    display.WaitForEvent(pacing.seconds);
                    continue;
                }
            }
            display.BeginFrame(world);
            world.Step(clock.NextFrameTime(SteadySeconds()));
            display.Present();
            if (!audioTried && !display.headless()) {
                char line[64];
                std::snprintf(line, sizeof line, "first frame on screen %.0f ms after the start",
                              (SteadySeconds() - kProgramStart) * 1000.0);
                engine::Log::Detail(line);
                // After the first picture is on screen: finding the audio device can take a tenth of a
                // second (longer without one), and the music the first screen started moves over to it.
                // Headless runs stay silent and need no device.
                engine::Audio::OpenDevice();
                audioTried = true;
            }
            if (!reported) {
                if (LevelDataManager* store = LevelDataManager::Instance()) {
                    std::printf("%s\n", DescribeStartProgress(*store).c_str());
                    reported = true;
                }
            }
            if (!driver.AfterFrame(world)) {
                break;
            }
        }
        if (plan.autoplay || plan.levels) {
            std::fputs(driver.Summary().c_str(), stdout);
        }
        world.Quit();
        std::string error;
        if (!options.screenshotFile.empty() &&
            !display.Screenshot(world, options.screenshotFile, options.width, options.height, &error)) {
            return Fail("cannot write the screenshot " + options.screenshotFile + ": " + error);
        }
    } catch (const engine::ReplayError& e) {
        return Fail(std::string("--replay ") + e.what());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}

// The end of every run: where progress stands, what the run took, and for the no-display demo what to
// try next.
void Report(engine::World& world, const bulwark::Display& display, const Options& options,
            const RunPlan& plan, int status) {
    if (LevelDataManager* store = LevelDataManager::Instance()) {
        std::printf("%s\n", DescribeEndProgress(*store).c_str());
    }
    if (plan.noDisplayDemo) {
        std::printf(
            "for a picture of the game: %s --headless --autoplay win --frames 900 --screenshot shot.png\n",
            CommandAsInvoked(options.invokedAs).c_str());
    }
    std::fputs(RunTotals(world, status, options.profile,
                         display.headless() ? "  (headless frames are not drawn: interface and drawing hold "
                                              "only the cameras)\n"
                                            : "")
                   .c_str(),
               stdout);
}

}  // namespace

int RunGame(const Options& options) {
    if (int status = CheckOutputs(options); status != 0) {
        return status;
    }
    const GameWorldOptions worldOptions = WorldOptionsFor(options);
    std::unique_ptr<engine::World> world;
    try {
        world = MakeGameWorld(worldOptions);
    } catch (const std::exception& e) {  // GameWorldError and ContentError: one line each
        return Fail(e.what());
    }
    std::string error;
    std::unique_ptr<bulwark::Display> display = OpenDisplay(*world, options, &error);
    if (!display) {
        return Fail(error);
    }
    const RunPlan plan = PlanRun(options, *display);
    if (plan.noDisplayDemo) {
        std::printf("%s, so the win autopilot plays %d levels headless\n", display->fallbackReason().c_str(),
                    kNoDisplayLevels);
    }
    RunDriver driver;
    if (!driver.Start({.autoplay = plan.autoplay,
                       .seed = worldOptions.seed,
                       .levels = plan.levels,
                       .traceFile = options.traceFile},
                      &error)) {
        display->Detach(*world);
        return Fail(error);
    }

    const int status = Play(*world, *display, driver, options, plan);
    display->Detach(*world);
    Report(*world, *display, options, plan, status);
    return status;
}

}  // namespace app
