#include "Game.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/SocialSdk.h"
#include "save/LevelDataManager.h"

namespace app {

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr int64_t kDefaultHeadlessFrames = 180;  // three seconds when nothing else says when to stop

// The game scene as far as it exists in code: the progress store.
void BuildGameScene(engine::World& world) {
    world.CreateObject("LevelDataManager").AddComponent<LevelDataManager>();
}

std::string DescribeProgress(const LevelDataManager& store) {
    std::string queue;
    for (int i : store.data().levelIndicesToRepeat) {
        queue += (queue.empty() ? "" : ",") + std::to_string(i);
    }
    return "progress from " + store.path() + ": level index " + std::to_string(store.currentLevelIndex()) +
           ", shown level " + std::to_string(store.currentLevelToDisplay()) + ", repeat queue [" + queue +
           "]";
}

}  // namespace

int RunGame(const Options& options) {
    engine::WorldSettings settings;
    settings.dataDir = options.dataDir;
    if (options.seed) {
        settings.seed = *options.seed;
    } else if (!options.headless) {
        settings.seed = static_cast<uint32_t>(std::random_device{}());
    }
    if (!settings.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(settings.dataDir, ec);
        if (ec || !std::filesystem::is_directory(settings.dataDir)) {
            std::fprintf(stderr, "bulwark: cannot use the data folder %s: %s\n", settings.dataDir.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return 1;
        }
    }

    auto world = std::make_unique<engine::World>(settings);
    if (!options.eventsFile.empty()) {
        engine::sdk::Social().SetEventFile(options.eventsFile);
    }
    bool headless = options.headless;
    if (!headless) {
        std::fprintf(stderr, "bulwark: no window in this build yet; playing headless\n");
        headless = true;
    }
    world->RegisterScene("Game Scene", BuildGameScene);

    try {
        world->LoadScene("Game Scene");
        if (LevelDataManager* store = LevelDataManager::Instance()) {
            std::printf("%s\n", DescribeProgress(*store).c_str());
        }
        int64_t frames = options.frames.value_or(kDefaultHeadlessFrames);
        for (int64_t f = 0; f < frames && !world->quitRequested(); ++f) {
            world->Step(kHeadlessFrameTime);
        }
        world->Quit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bulwark: %s\n", e.what());
        return 1;
    }
    std::printf("ran %llu frames (%.2f s of game time)\n",
                static_cast<unsigned long long>(world->frameCount()), world->time());
    return 0;
}

}  // namespace app
