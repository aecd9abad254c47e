#include "platform/content/ContentLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/content/Builder.h"

namespace engine::content {

namespace fs = std::filesystem;

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

void CheckKeys(DocumentContext& ctx, const Json& node, std::initializer_list<std::string_view> allowed,
               const char* what) {
    for (const auto& [key, value] : node.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string list;
            for (auto a : allowed) {
                list += (list.empty() ? "" : ", ") + std::string(a);
            }
            ReadContext::Enter at(ctx, key);
            ctx.Fail("unknown key '" + key + "' of " + what + " (expected " + list + ")");
        }
    }
}

std::string ReadString(DocumentContext& ctx, const Json& node, std::string_view key) {
    ReadContext::Enter at(ctx, key);
    std::string value;
    FieldTraits<std::string>::Read(value, node[std::string(key)], ctx);
    return value;
}

/// Visits each entry of the list under `key` of `node`, when there is one, with the context at "key/index".
/// `entries` names them in the error for a value that is not a list.
template <class Visit>
void ForEachListed(DocumentContext& ctx, const Json& node, const char* key, const char* entries,
                   Visit&& visit) {
    if (!node.contains(key)) {
        return;
    }
    ReadContext::Enter at(ctx, key);
    const Json& list = node[key];
    if (!list.is_array()) {
        ctx.Fail(std::string("expected a list of ") + entries + ", got " + JsonKind(list));
    }
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Enter item(ctx, i);
        visit(list[i]);
    }
}

/// The authored "active" flag of `node`, when there is one.
void ApplyActive(DocumentContext& ctx, SceneObject& object, const Json& node) {
    if (node.contains("active")) {
        ReadContext::Enter at(ctx, "active");
        bool active = true;
        FieldTraits<bool>::Read(active, node["active"], ctx);
        object.SetActive(active);
    }
}

std::string RegisteredName(const Object& o) {
    const TypeInfo* t = Types().TypeOf(o);
    return t ? t->name : std::string("unregistered type");
}

/// The first component of `object` that is a `type`, skipping `index` earlier ones.
engine::Component* ComponentOfType(SceneObject& object, const TypeInfo& type, size_t index = 0) {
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

}  // namespace

// ------------------------------------------------------------------ paths and references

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
    if (byPath == byAsset) {
        Fail("a reference has either \"ref\" (an object path) or \"asset\" (an asset file)");
    }
    if (byAsset) {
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
        if (!store_.Find(path) && !store_.Exists(path)) {
            Fail("the asset '" + path + "' does not exist");
        }
        engine::Asset& asset = store_.Load(path);
        if (!target.accepts(asset)) {
            Fail("expected " + target.Describe() + ", got a " + RegisteredName(asset) + " asset");
        }
        return &asset;
    }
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
    for (const auto& c : object->components()) {
        if (target.accepts(*c)) {
            return c.get();
        }
    }
    Fail("'" + path + "' does not hold " + target.Describe());
}

// ------------------------------------------------------------------ building

Builder::Builder(World& world) : world_(world), store_(world.GetSystem<AssetStore>()) {}

template <class F>
auto Builder::Guarded(F&& build) {
    size_t mark = store_.Mark();
    size_t expanding = store_.expanding().size();
    try {
        return build();
    } catch (...) {
        TakeBack();
        store_.expanding().resize(expanding);
        store_.RollbackTo(mark);
        throw;
    }
}

void Builder::TakeBack() {
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) {
        if (auto* o = dynamic_cast<SceneObject*>(ObjectTable::Resolve(*it))) {
            world_.DestroyImmediate(*o);
        }
    }
    topLevel_.clear();
}

std::vector<SceneObject*> Builder::BuildScene(const Json& document, const std::string& file) {
    return Guarded([&] {
        Document& doc = documents_.emplace_back();
        doc.file = file;
        DocumentContext ctx(file, store_, &doc);
        if (!document.is_object()) {
            ctx.Fail("a scene is an object {\"objects\": [...]}, got " + JsonKind(document));
        }
        CheckKeys(ctx, document, {"objects"}, "a scene");
        ForEachListed(ctx, document, "objects", "objects", [&](const Json& object) {
            doc.roots.push_back(&BuildNode(ctx, doc, object, nullptr, true));
        });
        ReadPending();
        return doc.roots;
    });
}

SceneObject& Builder::BuildTemplate(const Template& original, Transform* parent) {
    return *Guarded([&] {
        SceneObject* root = &ExpandTemplate(original, parent, true);
        ReadPending();
        return root;
    });
}

SceneObject& Builder::ExpandTemplate(const Template& original, Transform* parent, bool topLevel) {
    auto& expanding = store_.expanding();
    const std::string& path = original.assetPath();
    Document& doc = documents_.emplace_back();
    doc.file = store_.FullPath(path);
    doc.isTemplate = true;
    DocumentContext ctx(doc.file, store_, &doc);
    if (std::find(expanding.begin(), expanding.end(), path) != expanding.end()) {
        ctx.Fail("the template contains an instance of itself");
    }
    expanding.push_back(path);
    SceneObject& root = BuildNode(ctx, doc, original.document(), parent, topLevel);
    expanding.pop_back();
    doc.roots = {&root};
    return root;
}

SceneObject& Builder::BuildNode(DocumentContext& ctx, Document& doc, const Json& node, Transform* parent,
                                bool topLevel) {
    if (!node.is_object()) {
        ctx.Fail("expected an object node, got " + JsonKind(node));
    }
    if (node.contains("template")) {
        return BuildInstance(ctx, doc, node, parent, topLevel);
    }
    CheckKeys(ctx, node, {"name", "tag", "layer", "active", "transform", "components", "children"},
              "an object");
    std::string name = node.contains("name") ? ReadString(ctx, node, "name") : std::string("Object");
    SceneObject& object = world_.CreateObject(name, parent);
    if (topLevel) {
        topLevel_.push_back(object.id());
    }
    ApplyObjectKeys(ctx, object, node, false);

    ForEachListed(ctx, node, "components", "components", [&](const Json& c) {
        if (!c.is_object()) {
            ctx.Fail("expected a component {\"type\": ...}, got " + JsonKind(c));
        }
        if (!c.contains("type")) {
            ctx.Fail("the component has no \"type\"");
        }
        std::string typeName = ReadString(ctx, c, "type");
        const TypeInfo* type = Types().Find(typeName);
        ReadContext::Enter atType(ctx, "type");
        if (!type) {
            ctx.Fail("unknown component type '" + typeName + "'");
        }
        if (type->kind != TypeKind::Component) {
            ctx.Fail("'" + typeName + "' is not a component type");
        }
        if (!type->makeComponent) {
            ctx.Fail("'" + typeName + "' cannot be created (it is a base type)");
        }
        engine::Component& component = object.AddComponent(type->makeComponent());
        std::vector<std::string> tokens = ctx.Tokens();
        tokens.pop_back();  // the component itself, not its "type"
        pending_.push_back({&doc, component.id(), &c, std::move(tokens), false});
    });
    ForEachListed(ctx, node, "children", "objects",
                  [&](const Json& child) { BuildNode(ctx, doc, child, &object.transform(), false); });
    ApplyActive(ctx, object, node);
    return object;
}

SceneObject& Builder::BuildInstance(DocumentContext& ctx, Document& doc, const Json& node, Transform* parent,
                                    bool topLevel) {
    CheckKeys(ctx, node, {"template", "name", "tag", "layer", "active", "transform", "overrides", "children"},
              "a template instance");
    const Template* original = nullptr;
    {
        std::string path = ReadString(ctx, node, "template");
        ReadContext::Enter at(ctx, "template");
        if (!store_.Find(path) && !store_.Exists(path)) {
            ctx.Fail("the template '" + path + "' does not exist");
        }
        original = dynamic_cast<Template*>(&store_.Load(path));
        if (!original) {
            ctx.Fail("'" + path + "' is not a template (*.template.json)");
        }
        const auto& expanding = store_.expanding();
        if (std::find(expanding.begin(), expanding.end(), original->assetPath()) != expanding.end()) {
            ctx.Fail("the template '" + path + "' contains an instance of itself");
        }
    }
    SceneObject& root = ExpandTemplate(*original, parent, topLevel);
    if (node.contains("name")) {
        root.SetName(ReadString(ctx, node, "name"));
    }
    ApplyObjectKeys(ctx, root, node, true);
    ForEachListed(ctx, node, "children", "objects",
                  [&](const Json& child) { BuildNode(ctx, doc, child, &root.transform(), false); });
    ForEachListed(ctx, node, "overrides", "overrides",
                  [&](const Json& override) { ApplyOverride(ctx, doc, root, override); });
    ApplyActive(ctx, root, node);
    return root;
}

void Builder::ApplyObjectKeys(DocumentContext& ctx, SceneObject& object, const Json& node,
                              bool partialTransform) {
    (void)partialTransform;  // every transform key is optional; absent ones keep their value
    if (node.contains("tag")) {
        object.SetTag(ReadString(ctx, node, "tag"));
    }
    if (node.contains("layer")) {
        ReadContext::Enter at(ctx, "layer");
        object.SetLayer(static_cast<int>(detail::ReadInteger(node["layer"], ctx, 0, 31)));
    }
    if (node.contains("transform")) {
        ReadContext::Enter at(ctx, "transform");
        const Json& t = node["transform"];
        if (!t.is_object()) {
            ctx.Fail("expected {\"position\", \"rotation\", \"scale\"}, got " + JsonKind(t));
        }
        CheckKeys(ctx, t, {"position", "rotation", "scale"}, "a transform");
        Transform& transform = object.transform();
        if (t.contains("position")) {
            ReadContext::Enter key(ctx, "position");
            Vector3 p;
            FieldTraits<Vector3>::Read(p, t["position"], ctx);
            transform.SetLocalPosition(p);
        }
        if (t.contains("rotation")) {
            ReadContext::Enter key(ctx, "rotation");
            Quaternion q;
            FieldTraits<Quaternion>::Read(q, t["rotation"], ctx);
            transform.SetLocalRotation(q);
        }
        if (t.contains("scale")) {
            ReadContext::Enter key(ctx, "scale");
            Vector3 s;
            FieldTraits<Vector3>::Read(s, t["scale"], ctx);
            transform.SetLocalScale(s);
        }
    }
}

void Builder::ApplyOverride(DocumentContext& ctx, const Document& doc, SceneObject& instance,
                            const Json& override) {
    if (!override.is_object()) {
        ctx.Fail("expected an override {\"path\": ...}, got " + JsonKind(override));
    }
    CheckKeys(ctx, override, {"path", "tag", "layer", "active", "transform", "components"}, "an override");
    std::string path = override.contains("path") ? ReadString(ctx, override, "path") : std::string(".");
    SceneObject* target = ResolveBelow(instance, path);
    if (!target) {
        ReadContext::Enter at(ctx, "path");
        ctx.Fail("the path '" + path + "' resolves to nothing inside the instance");
    }
    ApplyObjectKeys(ctx, *target, override, true);
    ForEachListed(ctx, override, "components", "component overrides", [&](const Json& c) {
        if (!c.is_object() || !c.contains("type")) {
            ctx.Fail("expected a component override {\"type\": ..., fields}");
        }
        std::string typeName = ReadString(ctx, c, "type");
        size_t index = 0;
        if (c.contains("index")) {
            ReadContext::Enter at(ctx, "index");
            index = static_cast<size_t>(detail::ReadInteger(c["index"], ctx, 0, 1 << 20));
        }
        const TypeInfo* type = Types().Find(typeName);
        engine::Component* component = type ? ComponentOfType(*target, *type, index) : nullptr;
        if (!component) {
            ReadContext::Enter at(ctx, "type");
            ctx.Fail("'" + path + "' has no " + typeName + " component" +
                     (index ? " number " + std::to_string(index) : std::string()));
        }
        pending_.push_back({&doc, component->id(), &c, ctx.Tokens(), true});
    });
    ApplyActive(ctx, *target, override);
}

void Builder::ReadPending() {
    // Index loop: nothing adds to the list now, but the entries are read strictly in document order.
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        auto* component = dynamic_cast<engine::Component*>(ObjectTable::Resolve(p.target));
        if (!component) {
            continue;
        }
        DocumentContext ctx(p.doc->file, store_, p.doc, p.tokens);
        const Json& fields = *p.fields;
        bool enabledIsFlag = fields.contains("enabled") && !Types().FindField(*component, "enabled");
        if (enabledIsFlag) {
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (behaviour) {
                ReadContext::Enter at(ctx, "enabled");
                bool enabled = true;
                FieldTraits<bool>::Read(enabled, fields["enabled"], ctx);
                behaviour->SetEnabled(enabled);
            } else {
                enabledIsFlag = false;  // not a behaviour: "enabled" is an unknown field
            }
        }
        if (p.isOverride) {
            enabledIsFlag ? ReadFields(*component, fields, ctx, {"type", "index", "enabled"})
                          : ReadFields(*component, fields, ctx, {"type", "index"});
        } else {
            enabledIsFlag ? ReadFields(*component, fields, ctx, {"type", "enabled"})
                          : ReadFields(*component, fields, ctx, {"type"});
        }
    }
    // Checks see the final values, overrides included.
    for (const Pending& p : pending_) {
        auto* component = dynamic_cast<engine::Component*>(ObjectTable::Resolve(p.target));
        if (component && !p.isOverride) {
            if (std::string problem = Types().Check(*component); !problem.empty()) {
                DocumentContext(p.doc->file, store_, p.doc, p.tokens).Fail(problem);
            }
        }
    }
    pending_.clear();
}

// ------------------------------------------------------------------ assets and templates

void ReadAssetFields(AssetStore& store, engine::Asset& asset, const Json& document, const std::string& file) {
    DocumentContext ctx(file, store, nullptr);
    ReadFields(asset, document, ctx, {"type"});
    if (std::string problem = Types().Check(asset); !problem.empty()) {
        ctx.Fail(problem);
    }
}

void CheckTemplate(World& world, const Template& original) {
    World::ConstructionScope scope(world);
    Builder builder(world);
    SceneObject& root = builder.BuildTemplate(original, nullptr);
    world.DestroyImmediate(root);
}

// ------------------------------------------------------------------ files

Json ParseJson(std::string_view text, const std::string& file) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string message = e.what();
        std::string location;
        size_t at = message.find("parse error at ");
        size_t colon = at == std::string::npos ? std::string::npos : message.find(": ", at);
        if (colon != std::string::npos) {
            location = message.substr(at + 15, colon - at - 15);
            message = message.substr(colon + 2);
        }
        throw ContentError(file, location, "malformed JSON: " + message);
    }
}

Json ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ContentError(path, "", "the file cannot be read (does it exist?)");
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), path);
}

std::vector<SceneObject*> LoadSceneJson(World& world, std::string_view text, const std::string& file) {
    Json document = ParseJson(text, file);
    World::ConstructionScope scope(world);
    Builder builder(world);
    return builder.BuildScene(document, file);
}

std::vector<SceneObject*> LoadSceneFile(World& world, std::string_view relativePath) {
    AssetStore& store = world.GetSystem<AssetStore>();
    std::string file = store.FullPath(relativePath);
    Json document = ReadJsonFile(file);
    World::ConstructionScope scope(world);
    Builder builder(world);
    return builder.BuildScene(document, file);
}

void InstallSceneSource(World& world) {
    world.SetSceneSource([](World& w, const std::string& name) {
        std::string relative = "scenes/" + name + ".scene.json";
        if (!w.GetSystem<AssetStore>().Exists(relative)) {
            return false;
        }
        LoadSceneFile(w, relative);
        return true;
    });
}

std::vector<std::string> ValidateContent(World& world) {
    AssetStore& store = world.GetSystem<AssetStore>();
    std::vector<std::string> files;
    std::error_code ec;
    fs::path root(store.contentRoot());
    if (!fs::is_directory(root, ec)) {
        return {store.contentRoot() + ": the content folder does not exist"};
    }
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_regular_file()) {
            std::string relative = fs::relative(it->path(), root).generic_string();
            if (EndsWith(relative, ".scene.json") || EndsWith(relative, ".template.json") ||
                EndsWith(relative, ".asset.json")) {
                files.push_back(relative);
            }
        }
    }
    std::sort(files.begin(), files.end());

    std::vector<std::string> errors;
    std::set<std::string> seen;
    auto report = [&](const std::string& line) {
        if (seen.insert(line).second) {
            errors.push_back(line);
        }
    };
    for (const std::string& relative : files) {
        try {
            if (EndsWith(relative, ".scene.json")) {
                std::string file = store.FullPath(relative);
                Json document = ReadJsonFile(file);
                World::ConstructionScope scope(world);
                Builder builder(world);
                for (SceneObject* root : builder.BuildScene(document, file)) {
                    world.DestroyImmediate(*root);  // checked only: no creation step runs
                }
            } else {
                store.Load(relative);
            }
        } catch (const ContentError& e) {
            report(e.what());
        } catch (const std::exception& e) {
            report(store.FullPath(relative) + ": " + e.what());
        }
    }
    return errors;
}

}  // namespace engine::content
