/*
 * Turns the references written in a document into pointers. ResolveReference checks the shape of
 * the JSON, then takes one of two ways: an asset path goes to ResolveAsset and the asset store, an
 * object path goes through ResolvePath and ResolveBelow over the roots of the document. The result
 * must fit the field's RefTarget, by category or by its accepts test; otherwise Fail ends the
 * read. Object paths find only what already hangs below the document's roots, so objects must be
 * built before references to them are resolved.
 */
#include "platform/content/DocumentContext.h"

#include "platform/content/ContentFiles.h"
#include "platform/content/TypeRegistry.h"

namespace engine::content {

// index counts matches, not list positions: with components A, B, A and index 1, the first A
// lowers index to 0, B is passed over and the second A is returned. A type without isA matches
// nothing.
engine::Component* ComponentOfType(SceneObject& object, const TypeInfo& type, size_t index) {
    for (const auto& c : object.components()) {
        if (type.isA && type.isA(*c)) {
            if (index == 0) {
                return c.get();
            }
            --index;
        }
    }
    return nullptr;
}

// Goes down one name per turn: Body/Arm finds Body under root, then Arm under that. An empty name,
// as in Body//Arm or Body/, gives nullptr, as does a name that is not found.
SceneObject* ResolveBelow(SceneObject& root, std::string_view path) {
    if (path.empty() || path == ".") {
        return &root;
    }
    Transform* t = &root.transform();
    while (t) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (name.empty()) {
            return nullptr;
        }
        t = t->Find(name);
        if (slash == std::string_view::npos) {
            break;
        }
        path = path.substr(slash + 1);
    }
    return t ? &t->sceneObject() : nullptr;
}

// In a scene the first root with the matching name decides: a later root of the same name is not
// tried, even when the rest of the path fails below the first. A template without a root gives
// nullptr.
SceneObject* ResolvePath(const Document& doc, std::string_view path) {
    if (doc.isTemplate) {
        return doc.roots.empty() ? nullptr : ResolveBelow(*doc.roots.front(), path);
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* root : doc.roots) {
        if (root->name() == first) {
            return slash == std::string_view::npos ? root : ResolveBelow(*root, path.substr(slash + 1));
        }
    }
    return nullptr;
}

Object* DocumentContext::ResolveReference(const Json& value, const RefTarget& target) {
    if (value.is_null()) {
        return nullptr;
    }
    if (!value.is_object()) {
        Fail("expected a reference {\"ref\": ...} or {\"asset\": ...}, got " + JsonKind(value));
    }
    for (const auto& [key, v] : value.items()) {
        if (key != "ref" && key != "asset" && key != "component") {
            Enter at(*this, key);
            Fail("unknown key '" + key + "' of a reference (expected ref, component or asset)");
        }
    }
    bool byPath = value.contains("ref");
    bool byAsset = value.contains("asset");
    // Equal when both keys are present and also when neither is.
    if (byPath == byAsset) {
        Fail("a reference has either \"ref\" (an object path) or \"asset\" (an asset file)");
    }
    if (byAsset) {
        return &ResolveAsset(value, target);
    }
    // Tested after the asset branch, because asset files may take that one.
    if (!doc_) {
        Fail("an asset can refer only to other assets ({\"asset\": ...}), not to scene objects");
    }
    if (target.category == RefTarget::Category::Asset) {
        Fail("expected " + target.Describe() + " ({\"asset\": ...}), got an object reference");
    }
    std::string path;
    {
        Enter at(*this, "ref");
        if (!value["ref"].is_string()) {
            Fail("expected an object path as a string, got " + JsonKind(value["ref"]));
        }
        path = value["ref"].get<std::string>();
    }
    SceneObject* object = ResolvePath(*doc_, path);
    if (!object) {
        Enter at(*this, "ref");
        Fail("the reference '" + path + "' resolves to nothing");
    }
    if (value.contains("component")) {
        Enter at(*this, "component");
        if (target.category == RefTarget::Category::SceneObject) {
            Fail("this field names a scene object; \"component\" does not belong here");
        }
        if (!value["component"].is_string()) {
            Fail("expected a component type name, got " + JsonKind(value["component"]));
        }
        std::string typeName = value["component"].get<std::string>();
        const TypeInfo* type = Types().Find(typeName);
        if (!type || type->kind != TypeKind::Component) {
            Fail("unknown component type '" + typeName + "'");
        }
        engine::Component* c = ComponentOfType(*object, *type);
        if (!c) {
            Fail("'" + path + "' has no " + typeName + " component");
        }
        if (!target.accepts(*c)) {
            Fail("expected " + target.Describe() + ", got a " + typeName + " component");
        }
        return c;
    }
    if (target.category == RefTarget::Category::SceneObject || target.category == RefTarget::Category::Any) {
        return object;
    }
    // No component was named, so the first one the field accepts is taken, in the object's
    // component order.
    for (const auto& c : object->components()) {
        if (target.accepts(*c)) {
            return c.get();
        }
    }
    Fail("'" + path + "' does not hold " + target.Describe());
}

engine::Asset& DocumentContext::ResolveAsset(const Json& value, const RefTarget& target) {
    if (value.contains("component")) {
        Fail("\"component\" goes with \"ref\", not with \"asset\"");
    }
    if (target.category == RefTarget::Category::SceneObject ||
        target.category == RefTarget::Category::Component) {
        Fail("expected " + target.Describe() + " ({\"ref\": ...}), got an asset reference");
    }
    Enter at(*this, "asset");
    if (!value["asset"].is_string()) {
        Fail("expected the asset's path as a string, got " + JsonKind(value["asset"]));
    }
    std::string path = value["asset"].get<std::string>();
    if (std::string problem = ContentPathProblem(path); !problem.empty()) {
        Fail(problem);
    }
    // An asset the store already finds needs no file. A missing one is caught here so that the
    // error points at this reference.
    if (!store_.Find(path) && !store_.Exists(path)) {
        Fail("the asset '" + path + "' does not exist");
    }
    // A load that fails names the asset's own file, not this one.
    engine::Asset& asset = store_.Load(path);
    // The asset's type is known only once it is loaded, so this check comes last.
    if (!target.accepts(asset)) {
        Fail("expected " + target.Describe() + ", got a " + Types().NameOf(asset) + " asset");
    }
    return asset;
}

}  // namespace engine::content
