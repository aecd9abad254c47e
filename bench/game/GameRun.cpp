/*
 * Runs a whole game without a window, in fixed steps, and reports what it holds. The constructor
 * prepares a temporary data folder, the driver and the world in that order, optionally sets up
 * offscreen drawing, then loads the Boot scene. After that each Step advances the world, closes
 * the drawn frame if there is one, and lets the driver react to the result. The counting methods
 * only read: events come from the SDK's sent list, holdings from whichever systems the world has.
 */
#include "GameRun.h"

#include <GLES3/gl3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "GameWorld.h"
#include "events/GameEvent.h"
#include "flow/LevelManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Offscreen.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/tween/TweenManager.h"

using bulwark::events::EnemyKilledGameEvent;
using bulwark::events::FinishLineTouchGameEvent;
using bulwark::events::GameEvent;
using bulwark::flow::LevelManager;

namespace bench_game {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

// Rescans the whole list of sent events on each call, so the result is a running total and not a
// count since the last call. A world without the SDK system gives 0.
int CountEvents(const engine::World& world, std::initializer_list<const char*> names) {
    auto* sdk = const_cast<engine::World&>(world).FindSystem<engine::sdk::SocialSdk>();
    if (!sdk) {
        return 0;
    }
    int n = 0;
    for (const engine::sdk::AppEvent& e : sdk->sentEvents()) {
        for (const char* name : names) {
            n += e.name == name ? 1 : 0;
        }
    }
    return n;
}

}  // namespace

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; afterwards
    // the same string holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec, where the other overload would
    // throw out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ContentFolder() {
    // A variable that is set but empty counts as unset and falls through to the built-in folder.
    if (const char* dir = std::getenv("BULWARK_BENCH_CONTENT"); dir && *dir) {
        return dir;
    }
    return BULWARK_CONTENT_DIR;
}

std::string Holdings::Describe() const {
    return "objects " + std::to_string(objects) + ", behaviours " + std::to_string(behaviours) +
           ", navigation copies " + std::to_string(navigationCopies) + ", assets " + std::to_string(assets) +
           " (templates " + std::to_string(templates) + "), listeners " + std::to_string(listeners) +
           ", tweens " + std::to_string(tweens) + ", bodies " + std::to_string(bodies) + ", animators " +
           std::to_string(animators);
}

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct GameRun::Drawing {
    std::unique_ptr<engine::HeadlessContext> context;
    std::unique_ptr<engine::OffscreenTarget> target;
    /// The frame before's end: a window's buffer swap lets at most one frame wait to be drawn, and so does
    /// this. Without it a software renderer that falls behind (on a loaded machine) keeps every frame it
    /// has not drawn yet, and its memory grows with how far behind it is.
    GLsync previousFrame = nullptr;

    // Waits on the fence of the frame before, not the one just issued: the end of frame 3 waits
    // for frame 2, then leaves a fence for frame 3. The first frame has nothing to wait for.
    void EndFrame() {
        if (previousFrame) {
            glClientWaitSync(previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(previousFrame);
        }
        previousFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // Pushes the frame's commands and the new fence out now, so that drawing can proceed while
        // the next frame is being simulated.
        glFlush();
    }
    // This body runs before the members are destroyed, so the context still exists and can be made
    // current for deleting the fence. The target then goes before the context, being declared
    // after it.
    ~Drawing() {
        if (previousFrame && context) {
            context->MakeCurrent();
            glDeleteSync(previousFrame);
        }
    }
};

GameRun::GameRun(const GameRunOptions& options) {
    if (!options.progress.empty()) {
        // The file must be there before MakeGameWorld receives this folder, so that the game
        // starts with the progress in place.
        std::ofstream(data_.path() + "/level.dat", std::ios::binary) << options.progress;
    }
    std::string error;
    if (!driver_.Start({.autoplay = options.autoplay, .seed = options.seed, .levels = {}, .traceFile = {}},
                       &error)) {
        throw std::runtime_error(error);
    }
    world_ = app::MakeGameWorld({.contentRoot = ContentFolder(),
                                 .dataDir = data_.path(),
                                 .seed = options.seed,
                                 .quality = options.quality,
                                 .width = options.width,
                                 .height = options.height,
                                 .eventsFile = "",
                                 .navigationCache = options.cacheFolder});
    // StartDrawing sizes its target from these two, so they are set before it can be called.
    width_ = options.width;
    height_ = options.height;
    if (options.draw) {
        StartDrawing();
    }
    world_->LoadScene("Boot");
}

void GameRun::StartDrawing() {
    // Once drawing is set up, a further call changes nothing, so a run made with `draw` may still
    // call this.
    if (drawing_) {
        return;
    }
    auto& render = world_->GetSystem<engine::RenderWorld>();
    std::string error;
    drawing_ = std::make_unique<Drawing>();
    drawing_->context = engine::HeadlessContext::Create(&error);
    if (drawing_->context) {
        drawing_->target = engine::OffscreenTarget::Create(width_, height_, render.quality.samples, &error);
    }
    // A failed context leaves the target null, so the first test covers both failures, and the GPU
    // is attached only when there is a target to draw into.
    if (!drawing_->target || !render.AttachGpu(&error)) {
        throw std::runtime_error("cannot draw offscreen: " + error);
    }
    drawing_->target->Bind();
}

// Members are destroyed in reverse order, which would drop the drawing context before the world.
// Detaching the GPU with the context current and then resetting the world by hand keeps the
// context alive until the world is gone.
GameRun::~GameRun() {
    if (drawing_ && drawing_->context) {
        drawing_->context->MakeCurrent();
        world_->GetSystem<engine::RenderWorld>().DetachGpu();
    }
    world_.reset();
}

void GameRun::Step() {
    world_->Step(kFrameTime);
    if (drawing_) {
        drawing_->EndFrame();
    }
    driver_.AfterFrame(*world_);
}

bool GameRun::BothLevelsPlaced() const {
    const LevelManager* manager = LevelManager::Instance();
    return manager && manager->levelGO.get() && manager->levelGO2.get();
}

int GameRun::levelsStarted() const {
    return CountEvents(*world_, {"Level Started"});
}

// Wins and losses add up: two completed levels and one failed give 3.
int GameRun::levelOutcomes() const {
    return CountEvents(*world_, {"Level Completed", "Level Failed"});
}

// A system the world does not have leaves its fields at 0, so a zero can mean either no such
// system or nothing held by it.
Holdings GameRun::Count() const {
    engine::World& world = *world_;
    Holdings h;
    for (const engine::SceneObject* o : world.AllObjects()) {
        ++h.objects;
        h.behaviours += static_cast<int>(o->GetComponents<engine::Behaviour>().size());
    }
    if (auto* nav = world.FindSystem<engine::NavigationWorld>()) {
        h.navigationCopies = nav->instanceCount();
    }
    if (auto* assets = world.FindSystem<engine::content::AssetStore>()) {
        for (engine::Asset* a : assets->Loaded()) {
            ++h.assets;
            // Templates are also part of `assets`: ten loaded assets with four templates among
            // them give 10 and 4, not 6 and 4.
            h.templates += dynamic_cast<engine::Template*>(a) ? 1 : 0;
            // The channel types are tried in turn and the first match ends the chain, so one
            // asset's listeners are added at most once.
            if (auto* e = dynamic_cast<GameEvent*>(a)) {
                h.listeners += static_cast<int>(e->listenerCount());
            } else if (auto* k = dynamic_cast<EnemyKilledGameEvent*>(a)) {
                h.listeners += static_cast<int>(k->listenerCount());
            } else if (auto* f = dynamic_cast<FinishLineTouchGameEvent*>(a)) {
                h.listeners += static_cast<int>(f->listenerCount());
            }
        }
    }
    if (auto* tweens = world.FindSystem<engine::TweenManager>()) {
        h.tweens = tweens->ActiveCount();
    }
    if (auto* physics = world.FindSystem<engine::PhysicsWorld>()) {
        h.bodies = physics->simulatedBodyCount();
    }
    if (auto* animation = world.FindSystem<engine::AnimationSystem>()) {
        h.animators = animation->count();
    }
    return h;
}

}  // namespace bench_game
