// Scenes: registering scene builders, replacing the loaded scenes, and the scene that survives loads.

#include <set>
#include <stdexcept>

#include "platform/core/World.h"

namespace engine {

// The reference stays good as scenes_ grows, since the vector moves only the owning pointers.
// Loading the same name twice gives two scenes with different handles.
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

// The survivor scene comes first wherever it sits in scenes_; the others keep their order.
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
    // Registering a name again replaces its builder.
    sceneBuilders_[std::move(name)] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
    // Only one request is held: of several made during a walk, the last wins and waits for Step to
    // apply it.
    pendingScene_ = name;
    if (!walkingTree()) {
        ApplySceneLoad();
    }
}

void World::ApplySceneLoad() {
    TreeGuard guard(*this);
    // Emptied before any callback runs, so a load requested by one of them is not wiped here.
    std::string name;
    name.swap(pendingScene_);

    // The new scene is active before the old ones go, so whatever their destroy callbacks make belongs to
    // it. The old scenes stay allocated until no object refers to them.
    Scene& next = NewScene(name);
    activeScene_ = &next;
    for (auto it = scenes_.begin(); it != scenes_.end();) {
        if (it->get() != survivorScene_ && it->get() != &next) {
            retiredScenes_.push_back(std::move(*it));
            it = scenes_.erase(it);
        } else {
            ++it;
        }
    }
    // The guard above holds off the freeing batch, so these pointers outlast each DestroyNow,
    // which takes a root's children with it.
    for (SceneObject* root : RootObjects()) {
        if (root->scene_ != survivorScene_ && root->scene_ != &next) {
            DestroyNow(*root);
        }
    }

    // Closes before the guard does, so the new objects become active once the builder has
    // returned, and not at all if it throws.
    ConstructionScope scope(*this);
    auto builder = sceneBuilders_.find(name);
    // A registered builder takes precedence; sceneSource_ is asked only for names without one.
    if (builder != sceneBuilders_.end()) {
        builder->second(*this);
    } else if (!sceneSource_ || !sceneSource_(*this, name)) {
        throw std::runtime_error("no scene named \"" + name + "\"");
    }
}

void World::FreeRetiredScenes() {
    if (retiredScenes_.empty()) {
        return;
    }
    std::set<const Scene*> inUse;
    // Runs before objects_ is compacted, so freed slots are still null. Children carry no scene_,
    // so it is roots that keep a retired scene allocated.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (const SceneObject* o = objects_[i].get(); o && o->scene_) {
            inUse.insert(o->scene_);
        }
    }
    std::erase_if(retiredScenes_, [&](const std::unique_ptr<Scene>& s) { return !inUse.contains(s.get()); });
}

}  // namespace engine
