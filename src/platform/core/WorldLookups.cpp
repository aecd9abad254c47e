// Lookups by name, path and tag, and the lists of objects. None of them finds a dying object (see the rule
// in World.h); FindAll and FindFirst, in the header, follow the same rule.

#include "platform/core/World.h"

namespace engine {

SceneObject* World::FindByName(std::string_view nameOrPath) const {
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
        if (o && !o->dying_) {
            out.push_back(o);
        }
    }
    return out;
}

std::vector<SceneObject*> World::RootObjects() const {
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
