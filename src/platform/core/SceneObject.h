#pragma once
// A scene object: name, tag, layer, active state, a transform and components.
// Scenes (through the world) own scene objects; a scene object owns its
// components. Create objects with World::CreateObject, never with new.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;
class World;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics and drawing layer, 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; creation steps, OnEnable and OnDisable run at once, and deactivation
    /// ends the routines of every behaviour that becomes inactive. Refused, with a warning, once the
    /// object is dying.
    void SetActive(bool active);

    /// The scene this object belongs to (the root's scene for a child).
    Scene& scene() const;
    /// Keeps this object's whole root hierarchy when LoadScene replaces the loaded scenes.
    void MarkSurviveSceneLoads();
    /// True from Destroy() until the object is gone at the end of the frame (and while it is dying).
    bool destroyPending() const { return destroyPending_; }
    /// True once its destruction has begun (OnDisable and OnDestroy of its tree run or have run): world
    /// lookups skip it, changes to it (a new parent or child, a new component, activation) are refused
    /// with a warning, and every Ref to it tests none once those callbacks are done. Its memory stays valid
    /// until no walk of the tree is running (see World::DestroyImmediate).
    bool dying() const { return dying_; }

    /// Adds a new component of type T, constructed from `args`. On a dying object the component is
    /// refused with a warning: it is kept, unlisted and never called, until the object is freed.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AddComponent(std::unique_ptr<Component>(std::move(component)));
        return ref;
    }
    /// Adds a component made elsewhere (for example by the content type registry).
    Component& AddComponent(std::unique_ptr<Component> component);

    /// The first component of type T (or derived from it), or nullptr. A component destroyed on its own
    /// is no longer found once its destruction has run; the components of a dying object still find each
    /// other until it is freed.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->removed_) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->removed_) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    /// This object first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](SceneObject& o) {
            if (!found) {
                found = o.GetComponent<T>();
            }
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](SceneObject& o) {
            for (T* t : o.GetComponents<T>()) {
                out.push_back(t);
            }
            return true;
        });
        return out;
    }
    /// This object first, then its ancestors nearest first.
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->sceneObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }
    /// Every component, including those being destroyed (see Component::destroyPending()).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Visits this object and its descendants depth-first in child order, skipping inactive branches
    /// unless `includeInactive`, and a dying branch of a tree that is not dying itself; `visit` returns
    /// false to stop.
    template <class F>
    bool VisitHierarchy(bool includeInactive, F&& visit) {
        if (!includeInactive && !activeInHierarchy_) {
            return true;
        }
        if (!visit(*this)) {
            return false;
        }
        // Index loop: a visit may change the children.
        for (size_t i = 0; i < transform_.children().size(); ++i) {
            SceneObject& child = transform_.children()[i]->sceneObject();
            if (child.dying_ && !dying_) {
                continue;
            }
            if (!child.VisitHierarchy(includeInactive, visit)) {
                return false;
            }
        }
        return true;
    }

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, std::string name);

    // Recomputes activeInHierarchy for this subtree after a change of own state or parent.
    void RefreshActive();
    void OnBecameActive();
    void OnBecameInactive();
    void OnParentChanged();

    World& world_;
    Transform transform_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool dying_ = false;        // destruction begun; freed with the next batch
    bool pruneMarked_ = false;  // listed once in a batch that prunes this object's children or components
    Scene* scene_ = nullptr;    // for root objects; children ask their root
    size_t slot_ = 0;           // in the world's object list
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
