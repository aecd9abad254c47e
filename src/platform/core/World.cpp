#include "platform/core/World.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"

namespace engine {

namespace {
World* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

World::World(WorldSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {
    dataPath_ = settings_.dataDir.empty() ? Application::DefaultDataPath() : settings_.dataDir;
    preferences_.Open(dataPath_ + "/preferences.json");
    activeScene_ = &NewScene("Untitled");
    g_current = this;
}

World::~World() {
    // Tear down objects while the systems they talk to still exist.
    MakeCurrent();
    for (SceneObject* root : RootObjects()) {
        DestroyNow(*root);
    }
    std::erase_if(behaviours_, [](Behaviour* b) { return b->dead_; });
    objects_.clear();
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

// ---------------------------------------------------------------- frames

void World::Step(float dt) {
    MakeCurrent();
    if (!inFrame_ && !pendingScene_.empty()) {
        ApplySceneLoad();
    }
    inFrame_ = true;
    ++frame_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;

    phase_ = FramePhase::SampleInput;
    for (auto& s : systems_) {
        s->OnSampleInput();
    }

    phase_ = FramePhase::Start;
    RunStarts();

    phase_ = FramePhase::PhysicsSteps;
    int steps = 0;
    while (fixedTime_ + kFixedDeltaTime <= time_ + kTimeEpsilon) {
        if (++steps > 16) {
            fixedTime_ = time_;  // far behind (a long stall): drop the backlog rather than spiral
            break;
        }
        inPhysicsStep_ = true;
        fixedTime_ += kFixedDeltaTime;
        ++physicsSteps_;
        ForEachLiveBehaviour([](Behaviour& b) { b.OnPhysicsStep(); });
        for (auto& s : systems_) {
            s->OnSimulate(kFixedDeltaTime);
        }
        ResumeDue(RoutineWait::Kind::NextPhysicsStep);
        inPhysicsStep_ = false;
    }

    phase_ = FramePhase::Frame;
    ForEachLiveBehaviour([](Behaviour& b) { b.OnFrame(); });

    phase_ = FramePhase::AfterFrame;
    for (auto& s : systems_) {
        s->OnAfterFrame(deltaTime_);
    }

    phase_ = FramePhase::RoutinesInvokes;
    ResumeDue(RoutineWait::Kind::Seconds);
    RunDueInvokes();

    phase_ = FramePhase::Tweens;
    for (auto& s : systems_) {
        s->OnTweenUpdate(deltaTime_);
    }

    phase_ = FramePhase::Animation;
    for (auto& s : systems_) {
        s->OnAnimate(deltaTime_);
    }

    phase_ = FramePhase::LateFrame;
    ForEachLiveBehaviour([](Behaviour& b) { b.OnLateFrame(); });

    phase_ = FramePhase::EndOfFrame;
    ProcessDestroys();
    CollectFinishedRoutines();
    if (!pendingScene_.empty()) {
        ApplySceneLoad();
    }

    phase_ = FramePhase::Draw;
    for (auto& s : systems_) {
        s->OnDraw();
    }
    inFrame_ = false;
}

template <class F>
void World::ForEachLiveBehaviour(F&& call) {
    // Index loop over the live list: behaviours added meanwhile are not started yet and are skipped.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->dead_ && b->started_ && b->enabled_ && b->sceneObject().activeInHierarchy()) {
            call(*b);
        }
    }
}

void World::RunStarts() {
    // Behaviours created by an OnStart are started in the same pass.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->dead_ && !b->started_ && b->created_ && b->enabled_ && b->sceneObject().activeInHierarchy()) {
            b->started_ = true;
            b->OnStart();
        }
    }
}

void World::RegisterBehaviour(Behaviour& behaviour) {
    behaviours_.push_back(&behaviour);
}

// ---------------------------------------------------------------- objects

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
    SceneObject& o = *objects_.back();
    ObjectTable::Register(o);
    o.scene_ = activeScene_;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.scene_ = nullptr;
        o.activeInHierarchy_ = parent->sceneObject().activeInHierarchy();
    }
    if (constructing()) {
        constructed_.push_back(o.id());
    }
    return o;
}

World::ConstructionScope::ConstructionScope(World& world) : world_(world) {
    ++world_.constructionDepth_;
}

World::ConstructionScope::~ConstructionScope() noexcept(false) {
    if (--world_.constructionDepth_ > 0) {
        return;
    }
    std::vector<ObjectId> made;
    made.swap(world_.constructed_);
    for (ObjectId id : made) {
        if (auto* o = dynamic_cast<SceneObject*>(ObjectTable::Resolve(id))) {
            for (auto& c : o->components_) {
                c->awaitingConstruction_ = false;
            }
        }
    }
    if (std::uncaught_exceptions() > 0) {
        return;  // the construction failed; whoever caught it removes the half-built objects
    }
    for (ObjectId id : made) {
        auto* o = dynamic_cast<SceneObject*>(ObjectTable::Resolve(id));
        if (o && o->activeInHierarchy() && !o->dead_) {
            o->OnBecameActive();
        }
    }
}

void World::Destroy(SceneObject& object, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({object.id(), time() + delaySeconds});
        return;
    }
    object.destroyPending_ = true;
    pendingDestroys_.push_back(object.id());
}

void World::Destroy(Component& component, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({component.id(), time() + delaySeconds});
        return;
    }
    component.destroyPending_ = true;
    pendingDestroys_.push_back(component.id());
}

void World::DestroyImmediate(SceneObject& object) {
    DestroyNow(object);
}

void World::ProcessDestroys() {
    for (auto& d : delayedDestroys_) {
        if (time_ + kTimeEpsilon >= d.dueTime) {
            if (Object* o = ObjectTable::Resolve(d.target)) {
                if (auto* so = dynamic_cast<SceneObject*>(o)) {
                    so->destroyPending_ = true;
                } else if (auto* c = dynamic_cast<Component*>(o)) {
                    c->destroyPending_ = true;
                }
                pendingDestroys_.push_back(d.target);
            }
            d.target = {};
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.target.IsNone(); });

    // An OnDestroy may destroy more; keep going until nothing is left, within reason.
    for (int round = 0; round < 64 && !pendingDestroys_.empty(); ++round) {
        std::vector<ObjectId> batch;
        batch.swap(pendingDestroys_);
        for (ObjectId id : batch) {
            Object* o = ObjectTable::Resolve(id);
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                DestroyNow(*so);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(*c);
            }
        }
    }
}

void World::DestroyNow(SceneObject& object) {
    if (object.dead_) {
        return;
    }
    std::vector<SceneObject*> subtree;
    object.VisitHierarchy(true, [&](SceneObject& o) {
        subtree.push_back(&o);
        return true;
    });
    for (SceneObject* o : subtree) {
        o->dead_ = true;
        for (auto& c : o->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                StopAllRoutines(*b);
                CancelInvoke(*b);
                if (b->enableCalled_) {
                    b->enableCalled_ = false;
                    b->OnDisable();
                }
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_ && !c.dead_) {
                c.dead_ = true;
                c.OnDestroy();
            }
            c.dead_ = true;
        }
    }
    if (Transform* parent = object.transform_.parent_) {
        std::erase(parent->children_, &object.transform_);
        object.transform_.parent_ = nullptr;
    }
    std::erase_if(behaviours_, [](Behaviour* b) { return b->dead_; });
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->dead_; });
}

void World::DestroyComponentNow(Component& component) {
    if (component.dead_) {
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        StopAllRoutines(*b);
        CancelInvoke(*b);
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
    }
    if (component.created_) {
        component.OnDestroy();
    }
    component.dead_ = true;
    std::erase_if(behaviours_, [](Behaviour* b) { return b->dead_; });
    auto& list = component.owner_->components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

// ---------------------------------------------------------------- lookups

SceneObject* World::FindByName(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& o : objects_) {
        if (!o->activeInHierarchy() || o->dead_) {
            continue;
        }
        if (slash == std::string_view::npos) {
            if (o->name() == first) {
                return o.get();
            }
            continue;
        }
        if (o->transform_.parent_ || o->name() != first) {
            continue;
        }
        // Walk the rest of the path through direct children.
        Transform* t = &o->transform_;
        std::string_view rest = nameOrPath.substr(slash + 1);
        while (t && !rest.empty()) {
            size_t next = rest.find('/');
            t = t->Find(rest.substr(0, next));
            rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
        }
        if (t && t->sceneObject().activeInHierarchy()) {
            return &t->sceneObject();
        }
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->activeInHierarchy() && !o->dead_ && o->CompareTag(tag)) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o->activeInHierarchy() && !o->dead_ && o->CompareTag(tag)) {
            out.push_back(o.get());
        }
    }
    return out;
}

std::vector<SceneObject*> World::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) {
        if (!o->dead_) {
            out.push_back(o.get());
        }
    }
    return out;
}

std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (!o->dead_ && !o->transform_.parent_) {
            out.push_back(o.get());
        }
    }
    return out;
}

// ---------------------------------------------------------------- scenes

Scene& World::NewScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->handle_ = nextSceneHandle_++;
    scenes_.push_back(std::move(scene));
    return *scenes_.back();
}

Scene& World::SurvivorScene() {
    if (!survivorScene_) {
        survivorScene_ = &NewScene("DontDestroyOnLoad");
    }
    return *survivorScene_;
}

std::vector<const Scene*> World::LoadedScenes() const {
    std::vector<const Scene*> out;
    if (survivorScene_) {
        out.push_back(survivorScene_);
    }
    for (const auto& s : scenes_) {
        if (s.get() != survivorScene_) {
            out.push_back(s.get());
        }
    }
    return out;
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
    pendingScene_ = name;
    if (!inFrame_) {
        ApplySceneLoad();
    }
}

void World::ApplySceneLoad() {
    std::string name;
    name.swap(pendingScene_);
    MakeCurrent();
    for (SceneObject* root : RootObjects()) {
        if (root->scene_ != survivorScene_) {
            DestroyNow(*root);
        }
    }
    std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& s) { return s.get() != survivorScene_; });
    activeScene_ = &NewScene(name);

    ConstructionScope scope(*this);
    auto builder = sceneBuilders_.find(name);
    if (builder != sceneBuilders_.end()) {
        builder->second(*this);
    } else if (!sceneSource_ || !sceneSource_(*this, name)) {
        throw std::runtime_error("no scene named \"" + name + "\"");
    }
}

// ---------------------------------------------------------------- routines

namespace detail {
void BeginWait(RoutineWait& wait, RoutineWait::Kind kind, double seconds) {
    World& w = World::Current();
    wait.kind = kind;
    if (kind == RoutineWait::Kind::NextPhysicsStep) {
        wait.startFrame = w.physicsSteps_;
    } else {
        wait.startFrame = w.frame_;
    }
    wait.wakeTime = w.time() + seconds;
}
}  // namespace detail

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    if (!owner.sceneObject().activeInHierarchy() || owner.dead_) {
        Log::Warning("Routine couldn't be started because the scene object '" + owner.sceneObject().name() +
                     "' is inactive.");
        return {};
    }
    RoutineEntry entry;
    entry.id = nextRoutineId_++;
    entry.owner = owner.id();
    entry.handle = routine.Release();
    routines_.push_back(entry);
    RoutineHandle handle{entry.id};
    ResumeRoutine(routines_.size() - 1);
    return handle;
}

void World::ResumeRoutine(size_t index) {
    uint64_t id = routines_[index].id;
    Routine::Handle h = routines_[index].handle;
    routines_[index].running = true;
    h.resume();
    // The routine may have started others (the vector may have grown); entries are never erased mid-frame.
    RoutineEntry& e = routines_[index];
    (void)id;
    e.running = false;
    if (h.done() || e.finished) {
        if (h.done() && h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                Log::Warning(std::string("A routine ended with an error: ") + ex.what());
            } catch (...) {
                Log::Warning("A routine ended with an unknown error.");
            }
        }
        h.destroy();
        e.handle = {};
        e.finished = true;
    }
}

void World::ResumeDue(RoutineWait::Kind kind) {
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.finished || e.running || !e.handle) {
            continue;
        }
        const RoutineWait& w = e.handle.promise().wait;
        bool due = false;
        switch (w.kind) {
            case RoutineWait::Kind::Seconds:
                due = kind == RoutineWait::Kind::Seconds && frame_ > w.startFrame &&
                      time_ + kTimeEpsilon >= w.wakeTime;
                break;
            case RoutineWait::Kind::NextFrame:
                due = kind == RoutineWait::Kind::Seconds && frame_ > w.startFrame;
                break;
            case RoutineWait::Kind::NextPhysicsStep:
                due = kind == RoutineWait::Kind::NextPhysicsStep && physicsSteps_ > w.startFrame;
                break;
            case RoutineWait::Kind::None:
                break;
        }
        if (!due) {
            continue;
        }
        if (!ObjectTable::Resolve(e.owner)) {
            e.handle.destroy();
            e.handle = {};
            e.finished = true;
            continue;
        }
        ResumeRoutine(i);
    }
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& e : routines_) {
        if (e.id == handle.id && !e.finished) {
            e.finished = true;
            if (!e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

void World::StopAllRoutines(const Behaviour& owner) {
    ObjectId id = owner.id();
    for (auto& e : routines_) {
        if (e.owner == id && !e.finished) {
            e.finished = true;
            if (!e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

int World::RunningRoutineCount(const Behaviour& owner) const {
    int n = 0;
    for (const auto& e : routines_) {
        n += (e.owner == owner.id() && !e.finished) ? 1 : 0;
    }
    return n;
}

void World::CollectFinishedRoutines() {
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.finished && !e.running; });
}

// ---------------------------------------------------------------- invokes

void World::Invoke(Behaviour& owner, std::string operation, float seconds) {
    invokes_.push_back({owner.id(), std::move(operation), time() + std::max(0.0f, seconds), frame_, false});
}

void World::CancelInvoke(const Behaviour& owner, std::string_view operation) {
    for (auto& inv : invokes_) {
        if (inv.owner == owner.id() && (operation.empty() || inv.operation == operation)) {
            inv.cancelled = true;
        }
    }
}

bool World::IsInvoking(const Behaviour& owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const PendingInvoke& inv) { return inv.owner == owner.id() && !inv.cancelled; });
}

void World::RunDueInvokes() {
    size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled || frame_ <= invokes_[i].startFrame ||
            time_ + kTimeEpsilon < invokes_[i].dueTime) {
            continue;
        }
        invokes_[i].cancelled = true;
        ObjectId owner = invokes_[i].owner;
        std::string operation = invokes_[i].operation;
        auto* component = dynamic_cast<Component*>(ObjectTable::Resolve(owner));
        if (!component) {
            continue;
        }
        const Operations::Call* call = Operations::Find(*component, operation);
        if (!call) {
            Log::Warning("Invoke: '" + component->sceneObject().name() + "' has no operation named '" +
                         operation + "'.");
            continue;
        }
        (*call)(*component);
    }
    std::erase_if(invokes_, [](const PendingInvoke& inv) { return inv.cancelled; });
}

// ---------------------------------------------------------------- quit

void World::Quit() {
    quitRequested_ = true;
    if (quitDispatched_) {
        return;
    }
    quitDispatched_ = true;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->dead_ && b->created_) {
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
uint64_t DrawCount() {
    return World::Current().random().drawCount();
}
}  // namespace Random

}  // namespace engine
