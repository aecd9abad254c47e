#pragma once
// The world owns everything that runs: scenes and their objects, time, the
// shared random generator, routines, invokes, destroys, preferences, and the
// engine systems (physics, navigation, tweens, input, drawing) that register
// with it, and the game's own play state (World::Local). Several worlds can
// exist at once; the static facades (Time, Random, Preferences, Application,
// Scenes) and the game's static accessors reach the current one: the world
// whose frame or callback is running, else the most recently made one (see
// World::Current). Each test makes its own world.
//
// Its implementation is split by concern: World.cpp (the world itself, systems,
// quit, facades), WorldCreation.cpp (new objects, construction scopes),
// WorldFrame.cpp (one frame), WorldDestruction.cpp (destroys and the batch that
// frees), WorldLookups.cpp, WorldScenes.cpp and WorldScheduling.cpp (routines
// and invokes).
//
// The object tree is never freed or relinked under a walk of it. Destroying
// marks an object dying, runs its OnDisable and OnDestroy, retires its id (so
// Refs test none) and queues it; one batch frees the queue when no walk is
// running: at the end of the frame inside a frame, else when the outermost
// callback, destroy or construction scope returns.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/OrderedSlots.h"
#include "platform/core/Preferences.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TimeSettings.h"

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

    /// The world the static facades reach: the innermost world whose Step, callback (any entry point that
    /// holds a TreeGuard) or teardown is running; outside all of them, the existing world made or made
    /// current most recently. Throws std::logic_error when no world exists.
    static World& Current();
    /// As Current, but nullptr when no world exists.
    static World* CurrentOrNull();
    /// Makes this world the one Current returns while no world is running (as if it had just been made).
    /// A running world stays current until it returns.
    void MakeCurrent();

    /// Makes `world` current while the scope is open and restores the previous current world when it
    /// closes. Step, every TreeGuard and the teardown hold one, so callbacks reach their own world even
    /// while another world is the ambient one; code that drives one world among several opens one too.
    class CurrentScope {
    public:
        explicit CurrentScope(World& world);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        World* previous_;
    };

    // ---- Play state ----
    /// The value of type T that belongs to this world: made (value-initialised) on first use, the same
    /// object on every later call, destroyed with the world after its objects and systems (their destroy
    /// callbacks may still read it). This is where process-wide-looking game state lives (the singletons'
    /// registrations, the live pack count, the aim target), so two worlds never see each other's and a new
    /// world starts fresh. T is a key type its owner declares (a private nested struct), so two owners never
    /// share a value by accident; its destructor must not reach the world.
    template <class T>
    T& Local() {
        const size_t slot = LocalSlot<T>();
        if (slot >= locals_.size()) {
            locals_.resize(slot + 1);
        }
        std::unique_ptr<LocalValue>& held = locals_[slot];
        if (!held) {
            held = std::make_unique<LocalValueOf<T>>();
        }
        return static_cast<LocalValueOf<T>&>(*held).value;
    }
    /// This world's value of type T, or nullptr when nothing has made it yet; never makes one.
    template <class T>
    const T* FindLocal() const {
        const size_t slot = LocalSlot<T>();
        if (slot >= locals_.size() || !locals_[slot]) {
            return nullptr;
        }
        return &static_cast<const LocalValueOf<T>&>(*locals_[slot]).value;
    }

    // ---- Frames and time ----
    /// Runs one frame of `dt` unscaled seconds, in the order of kFrameOrder. An exception out of a callback
    /// ends the frame there and leaves the world outside a frame. Refused (std::logic_error) from inside a
    /// frame or a callback.
    void Step(float dt);
    double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of scaled game time one physics step covers (kDefaultFixedDeltaTime unless the project's
    /// time settings say otherwise).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Seconds of scaled game time the physics steps of one frame cover at most.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    /// Takes the physics step and the catch-up limit from `settings`. Refused (std::invalid_argument) for
    /// values TimeSettings::Problem names, and (std::logic_error) inside a frame or a callback.
    void ApplyTimeSettings(const TimeSettings& settings);
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun so far; the first Step is frame 1.
    uint64_t frameCount() const { return frame_; }
    /// Physics steps run so far.
    uint64_t physicsStepCount() const { return physicsSteps_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    /// True while Step runs.
    bool inFrame() const { return inFrame_; }
    FramePhase phase() const { return phase_; }
    /// The frame profile: off unless switched on; times each phase of Step.
    FrameProfile& profile() { return profile_; }
    const FrameProfile& profile() const { return profile_; }

    RandomGenerator& random() { return random_; }
    Preferences& preferences() { return preferences_; }
    const std::string& dataPath() const { return dataPath_; }

    // ---- Scene objects ----
    /// A new root object in the active scene (or under `parent`), active, at the origin. A dying parent is
    /// refused with a warning: the object is made a root instead.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Destroys an object with its children, at the end of the frame or `delaySeconds` of game time from
    /// now. The object still answers, and lookups still find it, until then. A dying object is left alone.
    void Destroy(SceneObject& object, float delaySeconds = 0.0f);
    void Destroy(Component& component, float delaySeconds = 0.0f);
    /// Destroys an object and its children now: they are dying at once, their OnDisable and OnDestroy run
    /// before this returns, and then every Ref to them tests none and no lookup finds them. Their memory is
    /// freed before this returns only when no walk of the tree is running; inside a frame (contact
    /// delivery included), a callback, a destroy or a construction scope it stays valid until that walk
    /// is over. For taking back trees that were only built to be read or whose construction failed; game
    /// code uses Destroy.
    void DestroyImmediate(SceneObject& object);

    /// The transforms that may have moved since the list was last cleared: those whose local values or
    /// parent changed, those made since, and those whose object or an ancestor began to be destroyed,
    /// each with its whole subtree, each once, in no set order. A freed transform leaves the list. It has
    /// one consumer, the physics world, which reads each transform's listedAsMoved() while it syncs and
    /// clears the list when it is done, so that it walks the chain of parents only of what moved.
    const std::vector<Transform*>& movedTransforms() const { return movedTransforms_; }
    void ClearMovedTransforms();

    /// Open while code walks the object tree or runs callbacks outside a frame: nothing in the tree is
    /// freed until the outermost guard closes (inside a frame, until the frame's end). Every engine entry
    /// point that runs callbacks holds one; a layer that keeps plain pointers into the tree across calls
    /// that may run callbacks opens one too.
    class TreeGuard {
    public:
        explicit TreeGuard(World& world);
        ~TreeGuard();
        TreeGuard(const TreeGuard&) = delete;
        TreeGuard& operator=(const TreeGuard&) = delete;

    private:
        World& world_;
        CurrentScope current_;  // callbacks under the guard reach this world
    };
    /// True while a frame, a callback, a destroy or a construction scope is running.
    bool walkingTree() const { return inFrame_ || treeWalks_ > 0; }

    /// While a construction scope is open, new objects and components do not run their creation steps;
    /// closing the outermost scope runs them in creation order. Content loading and instantiation use
    /// this so that a whole tree exists, with its fields set, before any OnCreate runs. It guards the tree
    /// as a TreeGuard does, until those creation steps have run.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& world);
        ~ConstructionScope() noexcept(false);
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        World& world_;
        TreeGuard guard_;  // closes after the creation steps have run
    };
    bool constructing() const { return constructionDepth_ > 0; }

    // ---- Lookups ----
    // One rule for every lookup of the world: an object or component whose destruction has begun (dying())
    // is not found; one that Destroy only marked is found until the end of the frame.

    // FindAll and FindFirst read an index of the components of T that the world keeps from the first
    // lookup of T on (ComponentIndex below), so they cost the number of components of T, not of objects.

    /// Every component of type T (or derived from it) on an object active in the hierarchy, in creation
    /// order of the objects, then in the order of each object's components.
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        FindAll(out);
        return out;
    }
    /// FindAll into `out` (emptied first), for a caller that looks every frame and keeps `out` so that its
    /// storage is reused.
    template <class T>
    void FindAll(std::vector<T*>& out) const {
        out.clear();
        VisitIndexed(IndexOf<T>(), [&](void* c) {
            out.push_back(static_cast<T*>(c));
            return true;
        });
    }
    /// The first component FindAll would list, or nullptr.
    template <class T>
    T* FindFirst() const {
        T* found = nullptr;
        VisitIndexed(IndexOf<T>(), [&](void* c) {
            found = static_cast<T*>(c);
            return false;
        });
        return found;
    }
    /// The first active object with this name (a '/' path walks children from a root), or nullptr.
    SceneObject* FindByName(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    /// Every object that is not dying, active or not, in creation order.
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
    /// this happens at the end of the frame; outside a frame, at once, unless a callback asks for it (then
    /// when the next frame begins). The new scene is the active scene before the old ones are destroyed, so
    /// whatever their destroy callbacks make belongs to it.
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
    friend class Transform;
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

    // Lookups (WorldLookups.cpp). One index per component type looked up: every registered component of
    // that type (or derived from it), whatever its object's state, which is checked at each lookup; members
    // whose component is gone are dropped when a lookup meets them. New components are offered to every
    // index as they are added.
    struct ComponentIndex {
        using Cast = void* (*)(Component&);  // the component as the indexed type, or nullptr
        struct Member {
            ObjectId id;  // resolves to `component` while it lives
            Component* component = nullptr;
            void* cast = nullptr;
        };
        Cast cast = nullptr;
        std::vector<Member> members;
        bool sorted = true;                           // members are in lookup order
        std::map<const std::type_info*, bool> kinds;  // whether a concrete component type is a member type
    };
    template <class T>
    static void* CastTo(Component& component) {
        return dynamic_cast<T*>(&component);
    }
    static size_t NextIndexSlot();
    template <class T>
    ComponentIndex& IndexOf() const {
        static const size_t slot = NextIndexSlot();
        return IndexAt(slot, &CastTo<T>);
    }
    ComponentIndex& IndexAt(size_t slot, ComponentIndex::Cast cast) const;
    /// Calls `visit(cast component)` for each live member on a live object active in the hierarchy, in lookup
    /// order, until it returns false.
    template <class F>
    void VisitIndexed(ComponentIndex& index, F&& visit) const {
        PrepareIndex(index);
        size_t gone = 0;
        for (const ComponentIndex::Member& m : index.members) {
            if (ObjectTable::Resolve(m.id) != m.component) {
                ++gone;
                continue;
            }
            const SceneObject& o = *m.component->owner_;
            if (m.component->removed_ || o.dying_ || !o.activeInHierarchy()) {
                continue;
            }
            if (!visit(m.cast)) {
                break;
            }
        }
        if (gone > 0 && gone * 2 >= index.members.size()) {
            DropGoneMembers(index);
        }
    }
    static void Offer(ComponentIndex& index, Component& component);
    static void PrepareIndex(ComponentIndex& index);
    static void DropGoneMembers(ComponentIndex& index);
    void OfferToIndexes(Component& component);

    // Frames (WorldFrame.cpp)
    void RunStarts();
    template <class F>
    void ForEachLiveBehaviour(F&& call);
    /// Calls `call` on every system by index: a system made during the walk (GetSystem from a callback) is
    /// appended and called too, and nothing the walk holds is moved.
    template <class F>
    void ForEachSystem(F&& call) {
        for (size_t i = 0; i < systems_.size(); ++i) {
            call(*systems_[i]);
        }
    }
    // Creation (WorldCreation.cpp)
    void RegisterBehaviour(Behaviour& behaviour);
    // Destruction (WorldDestruction.cpp)
    void ProcessDestroys();
    void DestroyNow(SceneObject& object);
    /// Marks `object` as going and lists its subtree as moved, so that whoever syncs with the tree sees it.
    void MarkDestroyPending(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void FreeDeadObjects();
    void FreeBatch(std::vector<SceneObject*>& objects, std::vector<Component*>& components);
    void EndTreeWalk();
    // The moved list (Transform.cpp lists, World.cpp clears)
    void UnlistMoved(Transform& transform);
    // Scenes (WorldScenes.cpp)
    void ApplySceneLoad();
    Scene& SurvivorScene();
    Scene& NewScene(std::string name);
    void FreeRetiredScenes();
    // Routines and invokes (WorldScheduling.cpp)
    void ResumeRoutine(size_t index);
    void ResumeDue(RoutineWait::Kind kind);
    void EndRoutinesOfGoneOwners();
    void CollectFinishedRoutines();
    void RunDueInvokes();

    // Play state (World::Local): one slot per key type, numbered process-wide on first use of the type.
    struct LocalValue {
        virtual ~LocalValue() = default;
    };
    template <class T>
    struct LocalValueOf final : LocalValue {
        T value{};
    };
    static size_t NextLocalSlot();
    template <class T>
    static size_t LocalSlot() {
        static const size_t slot = NextLocalSlot();
        return slot;
    }

    static constexpr double kTimeEpsilon = 1e-6;  // seconds; game times closer than this are equal
    /// Whole steps of `step` seconds in `span` seconds (a span a hair short of a whole number still counts).
    static constexpr int StepsWithin(float span, float step) { return static_cast<int>(span / step + 1e-3f); }

    WorldSettings settings_;
    std::string dataPath_;
    RandomGenerator random_;
    Preferences preferences_;

    float fixedDeltaTime_ = kDefaultFixedDeltaTime;
    float maximumDeltaTime_ = kDefaultMaximumDeltaTime;
    int maximumStepsPerFrame_ = StepsWithin(kDefaultMaximumDeltaTime, kDefaultFixedDeltaTime);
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
    FrameProfile profile_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> retiredScenes_;  // replaced; freed once no object refers to them
    Scene* activeScene_ = nullptr;
    Scene* survivorScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    SceneSource sceneSource_;
    std::string pendingScene_;

    // Before the objects: freeing a listed transform takes it off this list.
    std::vector<Transform*> movedTransforms_;             // see movedTransforms(); Transform maintains it
    OrderedSlots<std::unique_ptr<SceneObject>> objects_;  // creation order
    OrderedSlots<Behaviour*> behaviours_;                 // creation order
    std::vector<ObjectId> pendingDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SceneObject*> dyingObjects_;   // dying, waiting for the batch that frees them
    std::vector<Component*> dyingComponents_;  // destroyed on their own, waiting for that batch
    int treeWalks_ = 0;                        // open TreeGuards
    int constructionDepth_ = 0;
    std::vector<ObjectId> constructed_;  // objects made inside the open construction scope

    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<PendingInvoke> invokes_;

    mutable std::vector<std::unique_ptr<ComponentIndex>> componentIndexes_;  // by the type's index slot

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::map<std::type_index, size_t> systemIndex_;

    std::vector<std::unique_ptr<LocalValue>> locals_;  // by the key type's slot; cleared last in ~World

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
