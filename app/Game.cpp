#include "Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "Display.h"
#include "DrawingQuality.h"
#include "Registration.h"
#include "RunDriver.h"
#include "Startup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ProfileOverlay.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdk/SocialSdk.h"
#include "save/LevelDataManager.h"

namespace app {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int64_t kDefaultHeadlessFrames = 180;  // three seconds when nothing else says when to stop
// Without a display and without instructions, the win autopilot plays this many levels headless, each
// given at most this many frames (four minutes of game time) so that a level it cannot finish ends the run.
constexpr int kNoDisplayLevels = 3;
constexpr int64_t kNoDisplayFramesPerLevel = 60 * 240;

std::string DescribeProgress(const LevelDataManager& store) {
    std::string queue;
    for (int i : store.data().levelIndicesToRepeat) {
        queue += (queue.empty() ? "" : ",") + std::to_string(i);
    }
    return "progress from " + store.path() + ": level index " + std::to_string(store.currentLevelIndex()) +
           ", shown level " + std::to_string(store.currentLevelToDisplay()) + ", repeat queue [" + queue +
           "]";
}

// Frame times: fixed 1/60 s headless (runs are deterministic for a seed and input); in a window the real
// time since the last frame, so the game keeps its speed whatever the display's refresh rate, with a cap
// so a stall does not turn into one huge step, and a short sleep when frames come faster than 120 a second.
class FrameClock {
public:
    explicit FrameClock(bool fixed) : fixed_(fixed), last_(std::chrono::steady_clock::now()) {}
    float NextFrameTime() {
        if (fixed_) {
            return kFrameTime;
        }
        using namespace std::chrono;
        auto now = steady_clock::now();
        double elapsed = duration<double>(now - last_).count();
        if (elapsed < kMinFrameTime) {
            std::this_thread::sleep_for(duration<double>(kMinFrameTime - elapsed));
            now = steady_clock::now();
            elapsed = duration<double>(now - last_).count();
        }
        last_ = now;
        return static_cast<float>(std::min(elapsed, kMaxFrameTime));
    }

private:
    static constexpr double kMinFrameTime = 1.0 / 120.0;
    static constexpr double kMaxFrameTime = 0.1;
    bool fixed_;
    std::chrono::steady_clock::time_point last_;
};

int Fail(const std::string& line) {
    std::fprintf(stderr, "bulwark: %s\n", line.c_str());
    return 1;
}

int BadArgument(const std::string& line) {
    std::fprintf(stderr, "bulwark: %s\n", line.c_str());
    return 2;
}

}  // namespace

int RunGame(const Options& options) {
    // Files the run will write are checked before it starts, not found unwritable after the last frame.
    if (!options.eventsFile.empty()) {
        if (std::string why = CheckWritableFile(options.eventsFile, /*createFolders=*/true); !why.empty()) {
            return BadArgument("--events " + options.eventsFile + ": " + why);
        }
    }
    if (!options.traceFile.empty()) {
        if (std::string why = CheckWritableFile(options.traceFile, /*createFolders=*/true); !why.empty()) {
            return BadArgument("--trace " + options.traceFile + ": " + why);
        }
    }
    if (!options.screenshotFile.empty()) {
        if (std::string why = CheckWritableFile(options.screenshotFile, /*createFolders=*/false);
            !why.empty()) {
            return BadArgument("--screenshot " + options.screenshotFile + ": " + why);
        }
    }
    engine::WorldSettings settings;
    settings.dataDir = options.dataDir.empty() ? engine::Application::DefaultDataPath() : options.dataDir;
    if (std::string why = engine::Application::PrepareDataFolder(settings.dataDir); !why.empty()) {
        return Fail("cannot use the data folder " + settings.dataDir + ": " + why +
                    (options.dataDir.empty() ? " (the default one; give another with --data-dir)" : ""));
    }
    if (options.seed) {
        settings.seed = *options.seed;
    } else if (!options.headless) {
        settings.seed = static_cast<uint32_t>(std::random_device{}());
    }
    if (options.contentDir.empty()) {
        return Fail("no content folder (give one with --content)");
    }
    if (std::error_code ec; !std::filesystem::is_directory(options.contentDir, ec)) {
        return Fail("the content folder " + options.contentDir + " does not exist");
    }

    bulwark::RegisterAllTypes();
    auto world = std::make_unique<engine::World>(settings);
    auto& assets = world->GetSystem<engine::content::AssetStore>();
    assets.SetContentRoot(options.contentDir);
    engine::content::InstallSceneSource(*world);
    world->profile().SetEnabled(options.profile);
    if (options.overlay) {
        world->GetSystem<engine::ProfileOverlay>().SetVisible(true);
    }
    if (!options.eventsFile.empty()) {
        engine::sdk::Social().SetEventFile(options.eventsFile);
    }

    std::string error;
    std::string qualityWarning;
    const engine::RenderQuality quality =
        engine::QualityPreset(ChooseQualityLevel(options.quality, world->preferences(), &qualityWarning));
    if (!qualityWarning.empty()) {
        engine::Log::Warning(qualityWarning);
    }
    world->GetSystem<engine::RenderWorld>().quality = quality;
    auto display = bulwark::Display::Open({.width = options.width,
                                           .height = options.height,
                                           .headless = options.headless,
                                           .samples = quality.samples},
                                          &error);
    if (!display) {
        return Fail(error);
    }
    display->Attach(*world);
    if (!display->headless()) {
        engine::Audio::OpenDevice();  // headless runs stay silent and need no audio device
    }

    // Asked for a window but there is no display, and told nothing about who plays or when to stop: the
    // win autopilot shows what the game does, headless, and the end of the run says what happened.
    std::optional<AutoplayMode> autoplay = options.autoplay;
    std::optional<int> levels = options.levels;
    std::optional<int64_t> frames = options.frames;
    const bool noDisplayDemo = !options.headless && display->headless() && !autoplay && !levels && !frames &&
                               options.replayFile.empty();
    if (noDisplayDemo) {
        std::printf("%s, so the win autopilot plays %d levels headless\n", display->fallbackReason().c_str(),
                    kNoDisplayLevels);
        autoplay = AutoplayMode::Win;
        levels = kNoDisplayLevels;
        frames = kNoDisplayLevels * kNoDisplayFramesPerLevel;
    }
    // A window plays until it is closed; headless runs stop on their own.
    if (!frames && !levels && display->headless()) {
        frames = kDefaultHeadlessFrames;
    }
    RunDriver driver;
    if (!driver.Start(
            {.autoplay = autoplay, .seed = settings.seed, .levels = levels, .traceFile = options.traceFile},
            &error)) {
        display->Detach(*world);
        return Fail(error);
    }

    int status = 0;
    try {
        // The display hands the window's pointer events to the input system; a replay queues its own.
        if (!options.replayFile.empty()) {
            world->GetSystem<engine::InputSystem>().LoadReplay(options.replayFile);
        }
        // Project settings: the layer collision matrix (layer 9 is where deflected bullets fly).
        constexpr const char* kPhysicsSettings = "assets/settings/Physics.asset.json";
        if (assets.Exists(kPhysicsSettings)) {
            world->GetSystem<engine::PhysicsWorld>().ApplySettings(
                assets.Load<engine::PhysicsSettings>(kPhysicsSettings));
        }
        world->LoadScene("Boot");
        bool reported = false;
        FrameClock clock(display->headless());
        while ((!frames || static_cast<int64_t>(world->frameCount()) < *frames) && !world->quitRequested() &&
               display->PumpEvents(*world)) {
            display->BeginFrame(*world);
            world->Step(clock.NextFrameTime());
            display->Present();
            if (!reported) {
                if (LevelDataManager* store = LevelDataManager::Instance()) {
                    std::printf("%s\n", DescribeProgress(*store).c_str());
                    reported = true;
                }
            }
            if (!driver.AfterFrame(*world)) {
                break;
            }
        }
        if (autoplay || levels) {
            std::fputs(driver.Summary().c_str(), stdout);
        }
        if (noDisplayDemo) {
            if (LevelDataManager* store = LevelDataManager::Instance()) {
                std::printf("progress saved in %s: shown level %d comes next\n", store->path().c_str(),
                            store->currentLevelToDisplay());
            }
            std::printf(
                "for a picture of the game: bulwark --headless --autoplay win --frames 900 --screenshot "
                "shot.png\n");
        }
        world->Quit();
        if (!options.screenshotFile.empty() &&
            !display->Screenshot(*world, options.screenshotFile, options.width, options.height, &error)) {
            status = Fail("cannot write the screenshot " + options.screenshotFile + ": " + error);
        }
    } catch (const engine::ReplayError& e) {
        status = Fail(std::string("--replay ") + e.what());
    } catch (const engine::content::ContentError& e) {
        status = Fail(e.what());
    } catch (const std::exception& e) {
        status = Fail(e.what());
    }
    display->Detach(*world);
    if (status == 0) {
        const unsigned long long frames = world->frameCount();
        std::printf("ran %llu frame%s (%.2f s of game time)\n", frames, frames == 1 ? "" : "s",
                    world->time());
    }
    if (options.profile) {
        std::printf("%s%s", world->profile().Table().c_str(),
                    display->headless()
                        ? "  (headless frames are not drawn: interface and drawing hold only the "
                          "cameras)\n"
                        : "");
    }
    return status;
}

}  // namespace app
