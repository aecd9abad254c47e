// Destruction. Destroying marks an object (or one component) dying, runs its OnDisable and OnDestroy,
// retires its id and queues it; nothing is freed or unlinked from the tree there. The batch in
// FreeDeadObjects frees the queue when no walk of the tree is running: at the end of the frame, or when
// the outermost TreeGuard closes outside a frame. Its cost is proportional to what it frees.

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

// ---------------------------------------------------------------- guarding walks

World::TreeGuard::TreeGuard(World& world) : world_(world), current_(world) {
    ++world_.treeWalks_;
}

World::TreeGuard::~TreeGuard() {
    world_.EndTreeWalk();
}

void World::EndTreeWalk() {
    if (--treeWalks_ == 0 && !inFrame_) {
        FreeDeadObjects();
    }
}

// ---------------------------------------------------------------- asking for a destroy

void World::Destroy(SceneObject& object, float delaySeconds) {
    if (object.dying_) {
        return;
    }
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({object.id(), time() + delaySeconds});
        return;
    }
    MarkDestroyPending(object);
    pendingDestroys_.push_back(object.id());
}

void World::Destroy(Component& component, float delaySeconds) {
    if (component.dying_) {
        return;
    }
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({component.id(), time() + delaySeconds});
        return;
    }
    component.destroyPending_ = true;
    pendingDestroys_.push_back(component.id());
}

void World::MarkDestroyPending(SceneObject& object) {
    object.destroyPending_ = true;
    object.transform_.ListAsMoved();  // what syncs with the tree treats a subtree under it as going
}

void World::DestroyImmediate(SceneObject& object) {
    DestroyNow(object);
}

void World::ProcessDestroys() {
    for (auto& d : delayedDestroys_) {
        if (time_ + kTimeEpsilon >= d.dueTime) {
            if (Object* o = ObjectTable::Resolve(d.target)) {
                if (auto* so = dynamic_cast<SceneObject*>(o)) {
                    MarkDestroyPending(*so);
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
        size_t next = 0;
        try {
            while (next < batch.size()) {
                Object* o = ObjectTable::Resolve(batch[next++]);
                if (auto* so = dynamic_cast<SceneObject*>(o)) {
                    DestroyNow(*so);
                } else if (auto* c = dynamic_cast<Component*>(o)) {
                    DestroyComponentNow(*c);
                }
            }
        } catch (...) {
            // A destroy callback threw: the destroys not reached yet wait for the next frame.
            pendingDestroys_.insert(pendingDestroys_.begin(), batch.begin() + static_cast<ptrdiff_t>(next),
                                    batch.end());
            throw;
        }
    }
    if (!pendingDestroys_.empty()) {
        Log::Warning(
            "Destroy callbacks kept destroying more for 64 rounds; the rest waits for the next frame.");
    }
}

// ---------------------------------------------------------------- the destroy callbacks

void World::DestroyNow(SceneObject& object) {
    if (object.dying_) {
        return;
    }
    TreeGuard guard(*this);
    std::vector<SceneObject*> tree;
    object.VisitHierarchy(true, [&](SceneObject& o) {
        tree.push_back(&o);
        return true;
    });
    // The whole tree is dying before any of its callbacks runs, and queued, so that it is freed by the
    // next batch even if a callback throws.
    std::vector<Component*> ending;
    for (SceneObject* o : tree) {
        o->dying_ = true;
        MarkDestroyPending(*o);
        dyingObjects_.push_back(o);
        for (auto& c : o->components_) {
            if (!c->dying_) {
                c->dying_ = true;
                c->destroyPending_ = true;
                ending.push_back(c.get());
            }
        }
    }
    for (Component* c : ending) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
    }
    for (Component* c : ending) {
        if (c->created_) {
            c->OnDestroy();
        }
    }
    // Every callback has run: from now on every Ref to the tree tests none.
    for (SceneObject* o : tree) {
        for (auto& c : o->components_) {
            ObjectTable::Unregister(*c);
        }
        ObjectTable::Unregister(*o);
    }
}

void World::DestroyComponentNow(Component& component) {
    if (component.dying_) {
        return;
    }
    TreeGuard guard(*this);
    component.dying_ = true;
    component.destroyPending_ = true;
    dyingComponents_.push_back(&component);
    if (auto* b = dynamic_cast<Behaviour*>(&component); b && b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
    }
    if (component.created_) {
        component.OnDestroy();
    }
    component.removed_ = true;  // its object stops listing it once its own callbacks are done
    ObjectTable::Unregister(component);
}

// ---------------------------------------------------------------- the batch that frees

void World::FreeDeadObjects() {
    // Destructors run in here; hold the guard count so that nothing they do starts another batch.
    ++treeWalks_;
    for (int round = 0; round < 8 && (!dyingObjects_.empty() || !dyingComponents_.empty()); ++round) {
        std::vector<SceneObject*> objects;
        std::vector<Component*> components;
        objects.swap(dyingObjects_);
        components.swap(dyingComponents_);
        FreeBatch(objects, components);
    }
    FreeRetiredScenes();
    objects_.Compact([](std::unique_ptr<SceneObject>& o, size_t slot) { o->slot_ = slot; });
    behaviours_.Compact([](Behaviour*& b, size_t slot) { b->slot_ = slot; });
    --treeWalks_;
}

void World::FreeBatch(std::vector<SceneObject*>& objects, std::vector<Component*>& components) {
    // Routines of destroyed behaviours end before anything they might refer to is freed.
    EndRoutinesOfGoneOwners();

    auto unlist = [this](Component& c) {
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->slot_ != kNoSlot) {
            behaviours_.Remove(b->slot_);
            b->slot_ = kNoSlot;
        }
    };

    // Components destroyed on their own leave their (living) objects: one pass per object touched.
    std::vector<SceneObject*> owners;
    for (Component* c : components) {
        SceneObject* owner = c->owner_;
        if (owner->dying_) {
            continue;  // freed with its object below
        }
        unlist(*c);
        if (!owner->pruneMarked_) {
            owner->pruneMarked_ = true;
            owners.push_back(owner);
        }
    }
    for (SceneObject* owner : owners) {
        owner->pruneMarked_ = false;
        std::erase_if(owner->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
    }

    // Dying branches leave their living parents: one pass per parent touched.
    std::vector<SceneObject*> parents;
    for (SceneObject* o : objects) {
        for (auto& c : o->components_) {
            unlist(*c);
        }
        Transform* parent = o->transform_.parent_;
        if (parent && !parent->sceneObject().dying_ && !parent->sceneObject().pruneMarked_) {
            parent->sceneObject().pruneMarked_ = true;
            parents.push_back(&parent->sceneObject());
        }
    }
    for (SceneObject* parent : parents) {
        parent->pruneMarked_ = false;
        std::erase_if(parent->transform_.children_, [](Transform* t) { return t->sceneObject().dying_; });
    }

    // Children before parents (a tree is queued parent first).
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        objects_.Remove((*it)->slot_);
    }
}

}  // namespace engine
