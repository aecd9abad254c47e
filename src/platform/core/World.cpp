// The world itself: making and tearing down a world, the current world, quit, and the static facades.
// The rest of World lives in the World*.cpp files named in World.h.

#include "platform/core/World.h"

#include <stdexcept>

#include "platform/core/Application.h"

namespace engine {

namespace {
World* g_current = nullptr;
}  // namespace

World::World(WorldSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {
    dataPath_ = settings_.dataDir.empty() ? Application::DefaultDataPath() : settings_.dataDir;
    preferences_.Open(dataPath_ + "/preferences.json");
    activeScene_ = &NewScene("Untitled");
    g_current = this;
}

World::~World() {
    // Tear down objects while the systems they talk to still exist. Destroy callbacks may make objects:
    // they go too, a few rounds deep; whatever is left after that goes without callbacks.
    MakeCurrent();
    inFrame_ = false;
    {
        TreeGuard guard(*this);
        for (int round = 0; round < 8; ++round) {
            std::vector<SceneObject*> roots = RootObjects();
            if (roots.empty()) {
                break;
            }
            for (SceneObject* root : roots) {
                DestroyNow(*root);
            }
        }
    }
    behaviours_.Clear();
    objects_.Clear();
    dyingObjects_.clear();
    dyingComponents_.clear();
    for (auto& r : routines_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    routines_.clear();
    while (!systems_.empty()) {
        systems_.pop_back();
    }
    if (g_current == this) {
        g_current = nullptr;
    }
}

World& World::Current() {
    if (!g_current) {
        throw std::logic_error("no world exists");
    }
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

void World::MakeCurrent() {
    g_current = this;
}

// ---------------------------------------------------------------- quit

void World::Quit() {
    quitRequested_ = true;
    if (quitDispatched_) {
        return;
    }
    quitDispatched_ = true;
    TreeGuard guard(*this);
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->dying_ && b->created_) {
            b->OnQuit();
        }
    }
}

// ---------------------------------------------------------------- facades

void Destroy(SceneObject& object, float delaySeconds) {
    object.world().Destroy(object, delaySeconds);
}
void Destroy(Component& component, float delaySeconds) {
    component.world().Destroy(component, delaySeconds);
}

namespace Time {
double time() {
    return World::Current().time();
}
float deltaTime() {
    return World::Current().deltaTime();
}
float unscaledDeltaTime() {
    return World::Current().unscaledDeltaTime();
}
float fixedDeltaTime() {
    return kFixedDeltaTime;
}
float timeScale() {
    return World::Current().timeScale();
}
void SetTimeScale(float scale) {
    World::Current().SetTimeScale(scale);
}
uint64_t frameCount() {
    return World::Current().frameCount();
}
}  // namespace Time

namespace Scenes {
void LoadScene(const std::string& name) {
    World::Current().LoadScene(name);
}
}  // namespace Scenes

namespace Random {
void Seed(uint32_t seed) {
    World::Current().random().Seed(seed);
}
int Range(int minInclusive, int maxExclusive) {
    return World::Current().random().Range(minInclusive, maxExclusive);
}
float Range(float minInclusive, float maxInclusive) {
    return World::Current().random().Range(minInclusive, maxInclusive);
}
float Value() {
    return World::Current().random().Value();
}
uint64_t Index(uint64_t count) {
    return World::Current().random().Index(count);
}
uint64_t DrawCount() {
    return World::Current().random().drawCount();
}
}  // namespace Random

}  // namespace engine
