// New scene objects and construction scopes: where objects are listed and when their creation steps run.

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    if (parent && parent->sceneObject().dying()) {
        Log::Warning("'" + name + "' is made a root: its parent '" + parent->sceneObject().name() +
                     "' is being destroyed.");
        parent = nullptr;
    }
    auto made = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& o = *made;
    o.slot_ = objects_.Add(std::move(made));
    ObjectTable::Register(o);
    o.scene_ = activeScene_;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.scene_ = nullptr;
        o.activeInHierarchy_ = parent->sceneObject().activeInHierarchy();
    }
    o.transform_.ListAsMoved();  // new to whoever syncs with the tree, and under a listed parent maybe
    if (constructing()) {
        constructed_.push_back(o.id());
    }
    return o;
}

void World::RegisterBehaviour(Behaviour& behaviour) {
    behaviour.slot_ = behaviours_.Add(&behaviour);
}

World::ConstructionScope::ConstructionScope(World& world) : world_(world), guard_(world) {
    ++world_.constructionDepth_;
}

World::ConstructionScope::~ConstructionScope() noexcept(false) {
    // Only the outermost scope goes on: closing an inner one takes the depth from 2 to 1 and
    // returns, leaving the ids in constructed_.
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
        // Resolved again, because an earlier OnBecameActive may have destroyed this object. guard_
        // is released after this body, so nothing is freed during the loop on its account.
        auto* o = dynamic_cast<SceneObject*>(ObjectTable::Resolve(id));
        if (o && o->activeInHierarchy() && !o->dying()) {
            o->OnBecameActive();
        }
    }
}

}  // namespace engine
