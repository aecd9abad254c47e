/*
 * Makes new scene trees, either built from a template's document or copied from live objects. A
 * live copy takes two passes: CopyTree creates the objects and components and records each
 * original with its copy, then CopyFields fills the components using that finished map. World
 * placement follows the fields, and a failure on the way destroys the partial tree before the
 * exception goes on.
 */
#include "platform/content/Template.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "platform/content/Builder.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine {

using namespace content;

namespace {

/// Originals to copies, by id; anything not copied maps to itself.
class CopyMap : public RemapContext {
public:
    void Add(const Object& original, const Object& copy) { copies_[Key(original.id())] = copy.id(); }
    // The original must not be null, since its id is read first. Copies are held by id and looked
    // up at the time of the call.
    Object* Map(Object* original) const override {
        auto it = copies_.find(Key(original->id()));
        return it == copies_.end() ? original : ObjectTable::Resolve(it->second);
    }

private:
    // Both parts form the key, so ids that share an index but differ in generation stay separate
    // entries.
    static std::pair<uint32_t, uint32_t> Key(ObjectId id) { return {id.index, id.generation}; }
    std::map<std::pair<uint32_t, uint32_t>, ObjectId> copies_;
};

SceneObject& CopyTree(World& world, SceneObject& original, Transform* parent, CopyMap& map,
                      std::vector<std::pair<engine::Component*, engine::Component*>>& pairs,
                      std::vector<ObjectId>& made) {
    SceneObject& copy = world.CreateObject(original.name(), parent);
    // Recorded right after creation, so a later throw can still find the object. Parents come
    // before their children, which makes the first entry the root.
    made.push_back(copy.id());
    map.Add(original, copy);
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    Transform& from = original.transform();
    Transform& to = copy.transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    for (const auto& c : original.components()) {
        // When the whole original is dying, its components are copied all the same; only one dying
        // on a living object is left out.
        if (c->dying() && !original.dying()) {
            continue;  // destroyed on its own, only not freed yet
        }
        const engine::Component& source = *c;
        const TypeInfo* type = Types().Find(std::type_index(typeid(source)));
        if (!type || !type->makeComponent) {
            throw std::logic_error("cannot copy '" + original.name() +
                                   "': one of its components is of a type that " +
                                   "is not registered for content");
        }
        engine::Component& component = copy.AddComponent(type->makeComponent());
        // The enabled state is carried over here, apart from the registered fields that CopyFields
        // handles later.
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            dynamic_cast<Behaviour&>(component).SetEnabled(b->enabled());
        }
        map.Add(*c, component);
        pairs.emplace_back(c.get(), &component);
    }
    std::vector<Transform*> children = from.children();  // a copy: the new tree may hang below the original
    for (Transform* child : children) {
        if (!child->sceneObject().dying() || original.dying()) {  // not a branch destroyed on its own
            CopyTree(world, child->sceneObject(), &to, map, pairs, made);
        }
    }
    // Uses the object's own flag, and runs once its components and children are in place.
    if (!original.activeSelf()) {
        copy.SetActive(false);
    }
    return copy;
}

}  // namespace

const TemplateOutline* TemplateOutline::Child(std::string_view childName) const {
    for (const TemplateOutline& child : children) {
        if (child.name == childName) {
            return &child;
        }
    }
    return nullptr;
}

SceneObject& Instantiate(const Template& original, std::optional<Vector3> position,
                         std::optional<Quaternion> rotation, Transform* parent) {
    World& world = parent ? parent->sceneObject().world() : World::Current();
    // The scope stays open until the position and rotation are set, not just until the tree is
    // built.
    World::ConstructionScope scope(world);
    Builder builder(world);
    SceneObject& root = builder.BuildTemplate(original, parent);
    if (position) {
        root.transform().SetPosition(*position);
    }
    if (rotation) {
        root.transform().SetRotation(*rotation);
    }
    return root;
}

SceneObject& Instantiate(SceneObject& original, std::optional<Vector3> position,
                         std::optional<Quaternion> rotation, Transform* parent) {
    World& world = original.world();
    // Declared outside the try block, so it is still open while the handler below destroys a
    // partial copy.
    World::ConstructionScope scope(world);
    CopyMap map;
    std::vector<std::pair<engine::Component*, engine::Component*>> pairs;
    std::vector<ObjectId> made;
    try {
        SceneObject& root = CopyTree(world, original, parent, map, pairs, made);
        // Waits for the whole tree: if the first child refers to the second, the second has no map
        // entry while the first is being copied, and the reference would stay on the original.
        for (auto [from, to] : pairs) {
            CopyFields(*from, *to, map);
        }
        // CopyTree copied local values, which are relative to the original's parent. For an
        // original at local x = 2 under an unrotated, unscaled parent at x = 10, a root copy would
        // stand at 2; this moves it to 12. Under a given parent the local values are kept.
        if (!parent) {
            root.transform().SetPosition(original.transform().position());
            root.transform().SetRotation(original.transform().rotation());
            root.transform().SetLocalScale(original.transform().lossyScale());
        }
        if (position) {
            root.transform().SetPosition(*position);
        }
        if (rotation) {
            root.transform().SetRotation(*rotation);
        }
        return root;
    } catch (...) {
        // The list is empty when creating the root itself failed, and then there is nothing to
        // undo. Otherwise the root is resolved by id, and a null result is skipped.
        if (!made.empty()) {
            if (auto* root = dynamic_cast<SceneObject*>(ObjectTable::Resolve(made.front()))) {
                world.DestroyImmediate(*root);
            }
        }
        throw;
    }
}

}  // namespace engine
