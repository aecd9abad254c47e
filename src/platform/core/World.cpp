// The world itself: making and tearing down a world, the current world, play state, quit, and the static
// facades. The rest of World lives in the World*.cpp files named in World.h.

#include "platform/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Application.h"

namespace engine {

namespace {
// Which world is current; only the main thread makes, steps and destroys worlds.

/// Existing worlds, each from the end of its constructor to the end of its destructor; the last one is
/// current while none is running. Made on first use, so a world made during static initialisation finds it.
std::vector<World*>& Worlds() {
    static std::vector<World*> worlds;
    return worlds;
}
World* g_running = nullptr;  // the innermost world in a CurrentScope, or nullptr
}  // namespace

World::World(WorldSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {
    dataPath_ = settings_.dataDir.empty() ? Application::DefaultDataPath() : settings_.dataDir;
    preferences_.Open(dataPath_ + "/preferences.json");
    activeScene_ = &NewScene("Untitled");
    Worlds().push_back(this);
}

World::~World() {
    // Tear down objects while the systems they talk to still exist. Destroy callbacks may make objects:
    // they go too, a few rounds deep; whatever is left after that goes without callbacks.
    CurrentScope current(*this);  // teardown callbacks reach this world, whichever is the ambient one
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
    locals_.clear();
    std::vector<World*>& worlds = Worlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

// ---------------------------------------------------------------- moved transforms

void World::ClearMovedTransforms() {
    for (Transform* t : movedTransforms_) {
        t->movedSlot_ = Transform::kNotListed;
    }
    movedTransforms_.clear();
}

void World::UnlistMoved(Transform& transform) {
    // Swap with the last entry: order means nothing here, and freeing a large tree stays linear.
    Transform* last = movedTransforms_.back();
    movedTransforms_[transform.movedSlot_] = last;
    last->movedSlot_ = transform.movedSlot_;
    movedTransforms_.pop_back();
    transform.movedSlot_ = Transform::kNotListed;
}

// ---------------------------------------------------------------- the current world

World& World::Current() {
    World* world = CurrentOrNull();
    if (!world) {
        throw std::logic_error("no world exists");
    }
    return *world;
}

World* World::CurrentOrNull() {
    if (g_running) {
        return g_running;
    }
    const std::vector<World*>& worlds = Worlds();
    return worlds.empty() ? nullptr : worlds.back();
}

void World::MakeCurrent() {
    std::vector<World*>& worlds = Worlds();
    auto it = std::find(worlds.begin(), worlds.end(), this);
    if (it != worlds.end()) {
        worlds.erase(it);
        worlds.push_back(this);
    }
}

World::CurrentScope::CurrentScope(World& world) : previous_(g_running) {
    g_running = &world;
}

World::CurrentScope::~CurrentScope() {
    g_running = previous_;
}

// ---------------------------------------------------------------- play state

size_t World::NextLocalSlot() {
    static size_t next = 0;
    return next++;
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
    return World::Current().fixedDeltaTime();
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
