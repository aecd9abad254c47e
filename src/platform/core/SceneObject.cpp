/*
 * Runs the parts of a scene object that involve its world: adding components, activation and scene
 * membership. SetActive and OnParentChanged both lead to RefreshActive, which updates the
 * subtree's flags and then calls OnBecameInactive or OnBecameActive on the objects that changed.
 * The created_ and enableCalled_ flags keep OnCreate to one call and pair each OnEnable with an
 * OnDisable.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(world), transform_(*this) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("Layer " + std::to_string(layer) + " of '" + name() + "' is outside 0..31; kept " +
                     std::to_string(layer_) + ".");
        return;
    }
    layer_ = layer;
}

Scene& SceneObject::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) {
        t = t->parent();
    }
    return *t->sceneObject().scene_;
}

void SceneObject::MarkSurviveSceneLoads() {
    // Only the root is moved, because scene() climbs to the root and reads the scene there.
    SceneObject& root = transform_.root().sceneObject();
    root.scene_ = &world_.SurvivorScene();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    if (dying_) {
        Log::Warning("A component added to '" + name() + "' is refused: the object is being destroyed.");
        // removed_ hides the component from GetComponent, and dying_ keeps the activation
        // callbacks away from it.
        c.dying_ = true;
        c.removed_ = true;
        c.destroyPending_ = true;
        components_.push_back(std::move(component));  // freed with the object, never listed or called
        return c;
    }
    World::TreeGuard guard(world_);
    // The id must exist before OnCreate runs: a Ref made from an unregistered component holds the
    // none id.
    ObjectTable::Register(c);
    components_.push_back(std::move(component));
    world_.OfferToIndexes(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        world_.RegisterBehaviour(*b);
    }
    if (world_.constructing()) {
        c.awaitingConstruction_ = true;
        // Callbacks are put off while the world is constructing. The id is queued once per added
        // component, so the same object can be listed several times.
        world_.constructed_.push_back(id());
    } else if (activeInHierarchy_) {
        c.created_ = true;
        c.OnCreate();
        auto* b = dynamic_cast<Behaviour*>(&c);
        // Everything is tested again because OnCreate may have disabled or destroyed the
        // component, or switched the object off and on, which already enables it.
        if (b && b->enabled_ && !b->enableCalled_ && activeInHierarchy_ && !c.dying_) {
            b->enableCalled_ = true;
            b->OnEnable();
        }
    }
    return c;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    if (dying_) {
        Log::Warning(std::string(active ? "Activating" : "Deactivating") + " '" + name() +
                     "' is refused: the object is being destroyed.");
        return;
    }
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::OnParentChanged() {
    Transform* parent = transform_.parent();
    if (parent) {
        scene_ = nullptr;  // children belong to their root's scene
    } else if (!scene_) {
        // A detached child lost its scene when it was parented, so it joins the active one; a root
        // that already has a scene keeps it.
        scene_ = &world_.activeScene();
    }
    RefreshActive();
}

void SceneObject::RefreshActive() {
    // Set the flags for the whole subtree first, then run the callbacks, parent before children. A dying
    // branch keeps its state: it has had its last callbacks.
    World::TreeGuard guard(world_);
    std::vector<SceneObject*> activated;
    std::vector<SceneObject*> deactivated;
    auto update = [&](auto& self, SceneObject& o, bool parentActive) -> void {
        bool now = parentActive && o.activeSelf_;
        // Only real changes are listed. Under an inactive parent, a child whose own state is
        // active still gets now = false, matches its old flag and receives no callback.
        if (now != o.activeInHierarchy_) {
            o.activeInHierarchy_ = now;
            (now ? activated : deactivated).push_back(&o);
        }
        for (Transform* child : o.transform_.children()) {
            if (!child->sceneObject().dying_) {
                self(self, child->sceneObject(), now);
            }
        }
    };
    Transform* parent = transform_.parent();
    update(update, *this, parent ? parent->sceneObject().activeInHierarchy_ : true);
    for (SceneObject* o : deactivated) {
        o->OnBecameInactive();
    }
    for (SceneObject* o : activated) {
        // An earlier callback may have deactivated this object again or begun its destruction.
        if (o->activeInHierarchy_ && !o->dying_) {
            o->OnBecameActive();
        }
    }
}

void SceneObject::OnBecameActive() {
    // Index loop: a creation step may add components to this object.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_ && !dying_; ++i) {
        // The reference stays valid when OnCreate adds components: the vector may move its
        // pointers, but not the components they own.
        Component& c = *components_[i];
        if (c.awaitingConstruction_ || c.dying_) {
            continue;
        }
        if (!c.created_) {
            c.created_ = true;
            c.OnCreate();
        }
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (b && b->enabled_ && !b->enableCalled_ && activeInHierarchy_ && !c.dying_) {
            b->enableCalled_ = true;
            b->OnEnable();
        }
    }
}

void SceneObject::OnBecameInactive() {
    for (size_t i = 0; i < components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b || b->dying_) {
            continue;  // a dying behaviour had its OnDisable when its destruction began
        }
        // Done for disabled behaviours too, since disabling alone leaves their routines running.
        world_.StopAllRoutines(*b);
        if (b->enableCalled_) {
            // Cleared before the call, so that a nested deactivation cannot run OnDisable twice
            // and a later activation can run OnEnable again.
            b->enableCalled_ = false;
            b->OnDisable();
        }
    }
}

}  // namespace engine
