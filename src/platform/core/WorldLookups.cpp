// Lookups by name, path and tag, and the lists of objects. None of them finds a dying object (see the rule
// in World.h); FindAll and FindFirst, in the header, follow the same rule.

#include <algorithm>

#include "platform/core/World.h"

namespace engine {

// ---------------------------------------------------------------- the component indexes

size_t World::NextIndexSlot() {
    // One counter serves all worlds, so a world's componentIndexes_ can have empty entries for
    // slots that it has not been asked for yet; OfferToIndexes skips those.
    static size_t next = 0;
    return next++;
}

// Builds the index on first request from the components that exist then; later ones arrive through
// OfferToIndexes. The vector holds pointers, so the returned reference survives a resize caused by
// another slot.
World::ComponentIndex& World::IndexAt(size_t slot, ComponentIndex::Cast cast) const {
    if (slot >= componentIndexes_.size()) {
        componentIndexes_.resize(slot + 1);
    }
    std::unique_ptr<ComponentIndex>& index = componentIndexes_[slot];
    if (!index) {
        index = std::make_unique<ComponentIndex>();
        index->cast = cast;
        for (size_t i = 0; i < objects_.size(); ++i) {  // in lookup order already
            if (const SceneObject* o = objects_[i].get()) {
                for (const auto& c : o->components_) {
                    Offer(*index, *c);
                }
            }
        }
    }
    return *index;
}

// Adds the component if its type belongs in this index, and clears the sorted flag when appending
// breaks lookup order. PrepareIndex restores the order later, so adding many components costs one
// sort at most per lookup.
void World::Offer(ComponentIndex& index, Component& component) {
    if (component.id().IsNone()) {
        return;  // refused by a dying object, or gone: never found
    }
    // Whether a component is a member depends on its concrete type only: one cast per type.
    auto [kind, fresh] = index.kinds.try_emplace(&typeid(component), false);
    // The false put in by try_emplace is a placeholder until the cast has answered for this type.
    // Types that don't belong are remembered too, so their later components skip the cast.
    if (fresh) {
        kind->second = index.cast(component) != nullptr;
    }
    if (!kind->second) {
        return;
    }
    // Comparing with the last member is enough while the list is sorted. With the last member in
    // slot 7, a component in slot 9 keeps the order and one in slot 3 breaks it. The Resolve test
    // must come first: a member that is gone may have been freed, and its owner_ must not be read.
    if (index.sorted && !index.members.empty()) {
        const ComponentIndex::Member& last = index.members.back();
        // A component added to an object older than the last member's comes before it.
        if (ObjectTable::Resolve(last.id) != last.component ||
            last.component->owner_->slot_ > component.owner_->slot_) {
            index.sorted = false;
        }
    }
    index.members.push_back({component.id(), &component, index.cast(component)});
}

void World::OfferToIndexes(Component& component) {
    for (const std::unique_ptr<ComponentIndex>& index : componentIndexes_) {
        if (index) {
            Offer(*index, component);
        }
    }
}

void World::PrepareIndex(ComponentIndex& index) {
    if (index.sorted) {
        return;
    }
    // Must precede the sort, whose comparison reads owner_ through every member's pointer.
    DropGoneMembers(index);
    // A linear search of the owner's components, reached only when two members share an object.
    auto position = [](const Component* c) {
        const auto& list = c->owner_->components_;
        return std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }) -
               list.begin();
    };
    std::stable_sort(index.members.begin(), index.members.end(),
                     [&](const ComponentIndex::Member& a, const ComponentIndex::Member& b) {
                         const size_t slotA = a.component->owner_->slot_;
                         const size_t slotB = b.component->owner_->slot_;
                         if (slotA != slotB) {
                             return slotA < slotB;
                         }
                         return position(a.component) < position(b.component);
                     });
    index.sorted = true;
}

// A member is gone when its id no longer resolves to the same component. The stored pointer is
// only compared, never followed, so this works after the component has been freed.
void World::DropGoneMembers(ComponentIndex& index) {
    std::erase_if(index.members,
                  [](const ComponentIndex::Member& m) { return ObjectTable::Resolve(m.id) != m.component; });
}

// ---------------------------------------------------------------- by name, tag, and the object lists

SceneObject* World::FindByName(std::string_view nameOrPath) const {
    // Without a slash, substr takes the whole text and the name may match at any depth. With one,
    // the first part must name a root: "Ship/Deck/Gun" gives first "Ship" and leaves "Deck/Gun" to
    // walk.
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (!o || o->dying_ || !o->activeInHierarchy()) {
            continue;
        }
        if (slash == std::string_view::npos) {
            if (o->name() == first) {
                return o;
            }
            continue;
        }
        if (o->transform_.parent_ || o->name() != first) {
            continue;
        }
        // Walk the rest of the path through direct children (Find passes over dying ones).
        Transform* t = &o->transform_;
        std::string_view rest = nameOrPath.substr(slash + 1);
        // For "Deck/Gun" the first round finds "Deck" and leaves "Gun"; the second finds "Gun" and
        // leaves nothing. A missing child makes t null and ends the walk. A path ending in a
        // slash, such as "Ship/", yields the root itself.
        while (t && !rest.empty()) {
            size_t next = rest.find('/');
            t = t->Find(rest.substr(0, next));
            rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
        }
        // On failure the outer loop goes on, since another root of the same name may hold the
        // path.
        if (t && t->sceneObject().activeInHierarchy()) {
            return &t->sceneObject();
        }
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (o && !o->dying_ && o->activeInHierarchy() && o->CompareTag(tag)) {
            return o;
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (o && !o->dying_ && o->activeInHierarchy() && o->CompareTag(tag)) {
            out.push_back(o);
        }
    }
    return out;
}

std::vector<SceneObject*> World::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        // Inactive objects are included, unlike in the name and tag lookups. Slots can be null, so
        // each is tested first.
        if (o && !o->dying_) {
            out.push_back(o);
        }
    }
    return out;
}

std::vector<SceneObject*> World::RootObjects() const {
    // The result is a separate list, so ApplySceneLoad can walk it while destroy callbacks add
    // objects to objects_.
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (o && !o->dying_ && !o->transform_.parent_) {
            out.push_back(o);
        }
    }
    return out;
}

}  // namespace engine
