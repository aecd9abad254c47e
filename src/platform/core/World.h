#pragma once
// The world owns everything that runs: scenes and their objects, time, the
// shared random generator, routines, invokes, destroys, preferences, and the
// engine systems (physics, navigation, tweens, input, drawing) that register
// with it. One world is current at a time; the static facades (Time, Random,
// Preferences, Application, Scenes) reach it. Each test makes its own world.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Preferences.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace engine {

/// A loaded scene. Objects marked to survive scene loads move to the world's survivor scene.
class Scene {
public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }

private:
    friend class World;
    std::string name_;
    int handle_ = 0;
};

/// An engine layer that takes part in the frame. Systems are created on first use with
/// World::GetSystem<T>() and destroyed with the world, in reverse order of creation.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnSampleInput() {}
    /// One fixed physics step of `step` seconds, after every OnPhysicsStep.
    virtual void OnSimulate(float /*step*/) {}
    virtual void OnAfterFrame(float /*dt*/) {}
    virtual void OnTweenUpdate(float /*dt*/) {}
    /// Animators advance by `dt` seconds of scaled time and write their poses.
    virtual void OnAnimate(float /*dt*/) {}
    virtual void OnDraw() {}
};

struct WorldSettings {
    /// Persistent data folder; empty means the platform default (see Application).
    std::string dataDir;
    uint32_t seed = 1;
};

class World {
public:
    explicit World(WorldSettings settings = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// The current world (the most recently made one that still exists).
    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // ---- Frames and time ----
    /// Runs one frame of `dt` unscaled seconds, in the order of kFrameOrder.
    void Step(float dt);
    double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return inPhysicsStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun so far; the first Step is frame 1.
    uint64_t frameCount() const { return frame_; }
    /// Physics steps run so far.
    uint64_t physicsStepCount() const { return physicsSteps_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    FramePhase phase() const { return phase_; }

    RandomGenerator& random() { return random_; }
    Preferences& preferences() { return preferences_; }
    const std::string& dataPath() const { return dataPath_; }

    // ---- Scene objects ----
    /// A new root object in the active scene (or under `parent`), active, at the origin.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Destroys an object with its children, at the end of the frame or `delaySeconds` of game time from
    /// now. The object still answers until then.
    void Destroy(SceneObject& object, float delaySeconds = 0.0f);
    void Destroy(Component& component, float delaySeconds = 0.0f);
    /// Removes an object and its children at once. Only for taking back a tree whose construction failed
    /// (its creation steps never ran); game code uses Destroy.
    void DestroyImmediate(SceneObject& object);

    /// While a construction scope is open, new objects and components do not run their creation steps;
    /// closing the outermost scope runs them in creation order. Content loading and instantiation use
    /// this so that a whole tree exists, with its fields set, before any OnCreate runs.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& world);
        ~ConstructionScope() noexcept(false);
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        World& world_;
    };
    bool constructing() const { return constructionDepth_ > 0; }

    // ---- Lookups ----
    /// Every component of type T on an object active in the hierarchy, in creation order.
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->activeInHierarchy()) {
                for (T* c : o->GetComponents<T>()) {
                    out.push_back(c);
                }
            }
        }
        return out;
    }
    template <class T>
    T* FindFirst() const {
        for (const auto& o : objects_) {
            if (o->activeInHierarchy()) {
                if (T* c = o->GetComponent<T>()) {
                    return c;
                }
            }
        }
        return nullptr;
    }
    /// The first active object with this name (a '/' path walks children from a root), or nullptr.
    SceneObject* FindByName(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    /// Every live object, active or not, in creation order.
    std::vector<SceneObject*> AllObjects() const;
    /// Root objects in creation order.
    std::vector<SceneObject*> RootObjects() const;

    // ---- Scenes ----
    using SceneBuilder = std::function<void(World&)>;
    /// Registers code that builds the scene `name`.
    void RegisterScene(std::string name, SceneBuilder builder);
    /// Where scenes not registered in code come from (the content layer installs one). Returns false when
    /// it has no scene of that name.
    using SceneSource = std::function<bool(World&, const std::string&)>;
    void SetSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    /// Replaces every loaded scene, except objects marked to survive, with the scene `name`. Inside a frame
    /// this happens at the end of the frame; outside a frame, at once.
    void LoadScene(const std::string& name);
    bool HasPendingSceneLoad() const { return !pendingScene_.empty(); }
    /// The scene new objects go to (the last one loaded).
    Scene& activeScene() { return *activeScene_; }
    /// Loaded scenes in load order, the survivor scene first when it exists.
    std::vector<const Scene*> LoadedScenes() const;

    // ---- Systems ----
    template <class S>
    S& GetSystem() {
        auto it = systemIndex_.find(std::type_index(typeid(S)));
        if (it != systemIndex_.end()) {
            return static_cast<S&>(*systems_[it->second]);
        }
        systems_.push_back(std::make_unique<S>(*this));
        systemIndex_[std::type_index(typeid(S))] = systems_.size() - 1;
        return static_cast<S&>(*systems_.back());
    }
    template <class S>
    S* FindSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(S)));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
    }

    // ---- Quit ----
    /// Asks the running program to stop after this frame; OnQuit runs once, now.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // ---- Routines and invokes (behaviours use these through their own methods) ----
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(const Behaviour& owner);
    int RunningRoutineCount(const Behaviour& owner) const;
    void Invoke(Behaviour& owner, std::string operation, float seconds);
    void CancelInvoke(const Behaviour& owner, std::string_view operation = {});
    bool IsInvoking(const Behaviour& owner) const;

private:
    friend class SceneObject;
    friend class Behaviour;
    friend void detail::BeginWait(RoutineWait&, RoutineWait::Kind, double);

    struct RoutineEntry {
        uint64_t id = 0;
        ObjectId owner;
        Routine::Handle handle;
        bool running = false;
        bool finished = false;
    };
    struct PendingInvoke {
        ObjectId owner;
        std::string operation;
        double dueTime = 0.0;
        uint64_t startFrame = 0;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        ObjectId target;
        double dueTime = 0.0;
    };

    void ResumeRoutine(size_t index);
    void ResumeDue(RoutineWait::Kind kind);
    void CollectFinishedRoutines();
    void RunDueInvokes();
    void RunStarts();
    template <class F>
    void ForEachLiveBehaviour(F&& call);
    void ProcessDestroys();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void ApplySceneLoad();
    void RunCreationSteps(SceneObject& object);
    void RegisterBehaviour(Behaviour& behaviour);
    Scene& SurvivorScene();
    Scene& NewScene(std::string name);

    WorldSettings settings_;
    std::string dataPath_;
    RandomGenerator random_;
    Preferences preferences_;

    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;
    uint64_t physicsSteps_ = 0;
    bool inPhysicsStep_ = false;
    bool inFrame_ = false;
    FramePhase phase_ = FramePhase::EndOfFrame;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* survivorScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    SceneSource sceneSource_;
    std::string pendingScene_;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::vector<Behaviour*> behaviours_;                 // creation order; pruned at end of frame
    std::vector<ObjectId> pendingDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    int constructionDepth_ = 0;
    std::vector<ObjectId> constructed_;  // objects made inside the open construction scope

    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<PendingInvoke> invokes_;

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::map<std::type_index, size_t> systemIndex_;

    bool quitRequested_ = false;
    bool quitDispatched_ = false;
};

/// Destroys at the end of the frame (or after a delay) in the current world.
void Destroy(SceneObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component, float delaySeconds = 0.0f);

namespace Time {
/// Scaled game time in seconds since the world began (the fixed time inside a physics step).
double time();
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
uint64_t frameCount();
}  // namespace Time

namespace Scenes {
void LoadScene(const std::string& name);
}  // namespace Scenes

}  // namespace engine
