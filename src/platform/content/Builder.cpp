/*
 * Builds scene objects from scene and template JSON in two passes. The first creates the objects,
 * applies names, tags, layers and transforms, and queues each component's fields in pending_; the
 * second, ReadPending, reads those fields in order and then runs the types' checks on the final
 * values. Problems are gathered in errors_ so that one build reports many of them, and Guarded
 * then removes the objects and assets it made and throws. Queued entries point into the JSON and
 * into documents_, so both have to stay in place until ReadPending is done.
 */
#include "platform/content/Builder.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/content/ContentFiles.h"

namespace engine::content {

namespace {

/// Each key of `node` that is not `allowed` is a problem; the others are read on.
void CheckKeys(DocumentContext& ctx, const Json& node, std::initializer_list<std::string_view> allowed,
               const char* what) {
    for (const auto& entry : node.items()) {
        const std::string& key = entry.key();  // named, not bound: lambdas capture it
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            // Recover is entered per key, so two misspelt keys give two problems.
            ctx.Recover([&] {
                std::string list;
                for (auto a : allowed) {
                    list += (list.empty() ? "" : ", ") + std::string(a);
                }
                // Entered before Fail so that the problem is located at the key itself rather than
                // at the node around it.
                ReadContext::Enter at(ctx, key);
                ctx.Fail("unknown key '" + key + "' of " + what + " (expected " + list + ")");
            });
        }
    }
}

std::string ReadString(DocumentContext& ctx, const Json& node, std::string_view key) {
    ReadContext::Enter at(ctx, key);
    std::string value;
    // The key must be there, since nlohmann's const operator[] does not allow a missing one;
    // callers test contains first.
    FieldTraits<std::string>::Read(value, node[std::string(key)], ctx);
    return value;
}

/// Visits each entry of the list under `key` of `node`, when there is one, with the context at "key/index".
/// A bad entry is a problem of its own and the next one is visited. `entries` names them in the error for
/// a value that is not a list.
template <class Visit>
void ForEachListed(DocumentContext& ctx, const Json& node, const char* key, const char* entries,
                   Visit&& visit) {
    if (!node.contains(key)) {
        return;
    }
    ReadContext::Enter at(ctx, key);
    const Json& list = node[key];
    if (!list.is_array()) {
        // Raised outside the Recover below, so it ends the node being read, not just this list:
        // "children": 5 in the object at objects/2 gives up that object, and objects/3 is still
        // read.
        ctx.Fail(std::string("expected a list of ") + entries + ", got " + JsonKind(list));
    }
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.Recover([&] {
            ReadContext::Enter item(ctx, i);
            visit(list[i]);
        });
    }
}

/// Reads `key` of `node`, when it is there, with the context at it; a problem there is kept and the rest
/// of the node is read on.
template <class Read>
void ForKey(DocumentContext& ctx, const Json& node, const char* key, Read&& read) {
    // A key that is present with null still counts as there and goes to `read`.
    if (node.contains(key)) {
        ctx.Recover([&] {
            ReadContext::Enter at(ctx, key);
            read(node[key]);
        });
    }
}

/// The authored "active" flag of `node`, when there is one.
void ApplyActive(DocumentContext& ctx, SceneObject& object, const Json& node) {
    // ApplyObjectKeys leaves this key out. BuildNode, BuildInstance and ApplyOverride call this as
    // their last step; component fields are read later still, in ReadPending.
    ForKey(ctx, node, "active", [&](const Json& value) {
        bool active = true;
        FieldTraits<bool>::Read(active, value, ctx);
        object.SetActive(active);
    });
}

/// How many objects deep `parent` stands (a root is 1); 0 for none.
size_t DepthOf(const Transform* parent) {
    size_t depth = 0;
    for (const Transform* t = parent; t; t = t->parent()) {
        ++depth;
    }
    return depth;
}

}  // namespace

Builder::Builder(World& world) : world_(world), store_(world.GetSystem<AssetStore>()) {}

template <class F>
auto Builder::Guarded(F&& build) {
    // Assets and templates under expansion belong to the store, which outlives this builder, so
    // their state on entry is noted here to be put back on failure.
    size_t mark = store_.Mark();
    size_t expanding = store_.expanding().size();
    try {
        auto built = build();
        // A build can run to its end and still have failed, because Recover keeps problems and
        // goes on. The result is handed out only when none was kept.
        if (errors_.empty()) {
            return built;
        }
    } catch (const ContentError& e) {
        errors_.Add(e);
    } catch (...) {
        TakeBack();
        store_.expanding().resize(expanding);
        store_.RollbackTo(mark);
        throw;
    }
    // Objects go before assets, since the objects may refer to assets that the rollback destroys.
    // ThrowAll then ends the function; errors_ is not empty on this path.
    TakeBack();
    store_.expanding().resize(expanding);
    store_.RollbackTo(mark);
    errors_.ThrowAll();
}

void Builder::TakeBack() {
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) {
        // Kept as ids and resolved now, so an object that is already gone is skipped instead of
        // being touched through a stale pointer.
        if (auto* o = dynamic_cast<SceneObject*>(ObjectTable::Resolve(*it))) {
            world_.DestroyImmediate(*o);
        }
    }
    topLevel_.clear();
}

std::vector<SceneObject*> Builder::BuildScene(const Json& document, const std::string& file) {
    return Guarded([&] {
        // The reference is held while nested templates add further documents, so the container
        // must not move its elements when it grows.
        Document& doc = documents_.emplace_back();
        doc.file = file;
        DocumentContext ctx(file, store_, &doc, &errors_);
        if (!document.is_object()) {
            ctx.Fail("a scene is an object {\"objects\": [...]}, got " + JsonKind(document));
        }
        CheckKeys(ctx, document, {"objects"}, "a scene");
        ForEachListed(ctx, document, "objects", "objects", [&](const Json& object) {
            // A missing "objects" list gives a scene without roots. An entry that fails adds no
            // root, but its problem makes Guarded refuse the whole scene.
            doc.roots.push_back(&BuildNode(ctx, doc, object, nullptr, true));
        });
        // Runs after the last object is made, so fields are read with doc.roots filled in and with
        // components further down the file already present.
        ReadPending();
        return doc.roots;
    });
}

SceneObject& Builder::BuildTemplate(const Template& original, Transform* parent) {
    // The lambda returns a pointer because Guarded returns by value, and a reference would decay
    // to a copy. The root counts as top level even under a given parent, so that TakeBack finds
    // it.
    return *Guarded([&] {
        SceneObject* root = &ExpandTemplate(original, parent, true);
        ReadPending();
        return root;
    });
}

SceneObject& Builder::ExpandTemplate(const Template& original, Transform* parent, bool topLevel) {
    auto& expanding = store_.expanding();
    const std::string& path = original.assetPath();
    // Every expansion gets its own document, so problems inside the template name the template's
    // file and not the scene that uses it.
    Document& doc = documents_.emplace_back();
    doc.file = store_.FullPath(path);
    doc.isTemplate = true;
    DocumentContext ctx(doc.file, store_, &doc, &errors_);
    // The list lives in the store and is shared by the builders of nested loads. If A holds B and
    // B holds A, loading A makes it [A], checking B makes it [A, B], and the next A is found in
    // it.
    if (std::find(expanding.begin(), expanding.end(), path) != expanding.end()) {
        ctx.Fail("the template contains an instance of itself");
    }
    if (expanding.size() >= kMaxTemplateNesting) {
        ctx.Fail("templates are nested deeper than " + std::to_string(kMaxTemplateNesting) + " levels");
    }
    // Popped however the expansion ends: a problem inside it may be kept and the build go on.
    struct Expanding {
        std::vector<std::string>& list;
        size_t size;
        // `size` is taken before the push below: with [A, B] it is 2, pushing C makes 3, and
        // leaving cuts back to 2.
        ~Expanding() { list.resize(size); }
    } scope{expanding, expanding.size()};
    expanding.push_back(path);
    SceneObject& root = BuildNode(ctx, doc, original.document(), parent, topLevel);
    doc.roots = {&root};
    return root;
}

SceneObject& Builder::BuildNode(DocumentContext& ctx, Document& doc, const Json& node, Transform* parent,
                                bool topLevel) {
    if (!node.is_object()) {
        ctx.Fail("expected an object node, got " + JsonKind(node));
    }
    // The new object would stand one deeper than its parent, so a parent already at the limit is
    // refused. This also bounds the recursion through "children".
    if (DepthOf(parent) >= kMaxObjectDepth) {
        ctx.Fail("objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    // Decided before CheckKeys because an instance has other keys: "overrides" is allowed there
    // and "components" is not.
    if (node.contains("template")) {
        return BuildInstance(ctx, doc, node, parent, topLevel);
    }
    CheckKeys(ctx, node, {"name", "tag", "layer", "active", "transform", "components", "children"},
              "an object");
    // The name used when the key is missing.
    std::string name = "Object";
    ForKey(ctx, node, "name", [&](const Json& value) { FieldTraits<std::string>::Read(name, value, ctx); });
    SceneObject& object = world_.CreateObject(name, parent);
    // Noted right after creation, so that a failure in any later step can still take the object
    // back. Objects below a top-level one are not listed.
    if (topLevel) {
        topLevel_.push_back(object.id());
    }
    ApplyObjectKeys(ctx, object, node);
    ForEachListed(ctx, node, "components", "components",
                  [&](const Json& c) { AddComponent(ctx, doc, object, c); });
    ForEachListed(ctx, node, "children", "objects",
                  [&](const Json& child) { BuildNode(ctx, doc, child, &object.transform(), false); });
    ApplyActive(ctx, object, node);
    return object;
}

void Builder::AddComponent(DocumentContext& ctx, Document& doc, SceneObject& object, const Json& c) {
    if (!c.is_object()) {
        ctx.Fail("expected a component {\"type\": ...}, got " + JsonKind(c));
    }
    if (!c.contains("type")) {
        ctx.Fail("the component has no \"type\"");
    }
    std::string typeName = ReadString(ctx, c, "type");
    const TypeInfo* type = Types().Find(typeName);
    // Stays entered to the end of the method, so the failures below point at "type"; that is why
    // the tokens taken at the end carry one too many.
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
    // Only queued here: the fields wait until the other objects exist. The entry holds the
    // component's id and a pointer to its JSON node, not copies of the fields.
    pending_.push_back({&doc, component.id(), &c, std::move(tokens), false});
}

SceneObject& Builder::BuildInstance(DocumentContext& ctx, Document& doc, const Json& node, Transform* parent,
                                    bool topLevel) {
    CheckKeys(ctx, node, {"template", "name", "tag", "layer", "active", "transform", "overrides", "children"},
              "a template instance");
    const Template* original = nullptr;
    {
        std::string path = ReadString(ctx, node, "template");
        ReadContext::Enter at(ctx, "template");
        if (std::string problem = ContentPathProblem(path); !problem.empty()) {
            ctx.Fail(problem);
        }
        // Find goes first because a template made in code or from text is in the store without
        // having a file.
        if (!store_.Find(path) && !store_.Exists(path)) {
            ctx.Fail("the template '" + path + "' does not exist");
        }
        // A first use loads the template here, which builds it once in a separate Builder
        // (CheckTemplate) before this instance is made.
        original = dynamic_cast<Template*>(&store_.Load(path));
        if (!original) {
            ctx.Fail("'" + path + "' is not a template (*.template.json)");
        }
        const auto& expanding = store_.expanding();
        // Tested here as well as in ExpandTemplate so that the problem is located at the
        // "template" key of the instance that closes the circle.
        if (std::find(expanding.begin(), expanding.end(), original->assetPath()) != expanding.end()) {
            ctx.Fail("the template '" + path + "' contains an instance of itself");
        }
    }
    // From here the instance's own keys are laid over a finished copy of the template, so the
    // later value wins.
    SceneObject& root = ExpandTemplate(*original, parent, topLevel);
    ForKey(ctx, node, "name", [&](const Json& value) {
        std::string name;
        FieldTraits<std::string>::Read(name, value, ctx);
        root.SetName(name);
    });
    ApplyObjectKeys(ctx, root, node);
    // Children come before overrides, so an override path is resolved with the instance's added
    // children in place. They belong to `doc`, the file holding the instance, not to the template.
    ForEachListed(ctx, node, "children", "objects",
                  [&](const Json& child) { BuildNode(ctx, doc, child, &root.transform(), false); });
    ForEachListed(ctx, node, "overrides", "overrides",
                  [&](const Json& override) { ApplyOverride(ctx, doc, root, override); });
    ApplyActive(ctx, root, node);
    return root;
}

void Builder::ApplyObjectKeys(DocumentContext& ctx, SceneObject& object, const Json& node) {
    // Every key is optional; absent ones keep their value (a template's, for an instance or override).
    ForKey(ctx, node, "tag", [&](const Json& value) {
        std::string tag;
        FieldTraits<std::string>::Read(tag, value, ctx);
        object.SetTag(tag);
    });
    ForKey(ctx, node, "layer", [&](const Json& value) {
        // A layer is a whole number from 0 to 31.
        object.SetLayer(static_cast<int>(detail::ReadInteger(value, ctx, 0, 31)));
    });
    ForKey(ctx, node, "transform", [&](const Json& t) {
        if (!t.is_object()) {
            ctx.Fail("expected {\"position\", \"rotation\", \"scale\"}, got " + JsonKind(t));
        }
        CheckKeys(ctx, t, {"position", "rotation", "scale"}, "a transform");
        Transform& transform = object.transform();
        // The three parts are read independently: a bad position is reported and leaves the old
        // one, while rotation and scale are still applied.
        ForKey(ctx, t, "position", [&](const Json& value) {
            Vector3 p;
            FieldTraits<Vector3>::Read(p, value, ctx);
            transform.SetLocalPosition(p);
        });
        ForKey(ctx, t, "rotation", [&](const Json& value) {
            Quaternion q;
            FieldTraits<Quaternion>::Read(q, value, ctx);
            transform.SetLocalRotation(q);
        });
        ForKey(ctx, t, "scale", [&](const Json& value) {
            Vector3 s;
            FieldTraits<Vector3>::Read(s, value, ctx);
            transform.SetLocalScale(s);
        });
    });
}

void Builder::ApplyOverride(DocumentContext& ctx, const Document& doc, SceneObject& instance,
                            const Json& override) {
    if (!override.is_object()) {
        ctx.Fail("expected an override {\"path\": ...}, got " + JsonKind(override));
    }
    CheckKeys(ctx, override, {"path", "tag", "layer", "active", "transform", "components"}, "an override");
    // Without "path" the override is looked up as ".".
    std::string path = override.contains("path") ? ReadString(ctx, override, "path") : std::string(".");
    SceneObject* target = ResolveBelow(instance, path);
    if (!target) {
        ReadContext::Enter at(ctx, "path");
        ctx.Fail("the path '" + path + "' resolves to nothing inside the instance");
    }
    ApplyObjectKeys(ctx, *target, override);
    ForEachListed(ctx, override, "components", "component overrides", [&](const Json& c) {
        if (!c.is_object() || !c.contains("type")) {
            ctx.Fail("expected a component override {\"type\": ..., fields}");
        }
        std::string typeName = ReadString(ctx, c, "type");
        // Picks among several components of one type on the same object; 0 is used when "index" is
        // missing.
        size_t index = 0;
        if (c.contains("index")) {
            ReadContext::Enter at(ctx, "index");
            index = static_cast<size_t>(detail::ReadInteger(c["index"], ctx, 0, 1 << 20));
        }
        const TypeInfo* type = Types().Find(typeName);
        // An unknown type name gives null as well and so ends in the same error as a component
        // that the object lacks.
        engine::Component* component = type ? ComponentOfType(*target, *type, index) : nullptr;
        if (!component) {
            ReadContext::Enter at(ctx, "type");
            ctx.Fail("'" + path + "' has no " + typeName + " component" +
                     (index ? " number " + std::to_string(index) : std::string()));
        }
        // Queued behind the entry of the template's own component, so its fields are read later
        // and win; an outer instance's override likewise follows an inner one's. The tokens
        // already stand at the component, because "type" and "index" were left again above.
        pending_.push_back({&doc, component->id(), &c, ctx.Tokens(), true});
    });
    ApplyActive(ctx, *target, override);
}

void Builder::ReadPending() {
    // The components whose fields had problems: their checks would only repeat them.
    std::vector<bool> failed(pending_.size(), false);
    // Index loop: nothing adds to the list now, but the entries are read strictly in document order.
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        auto* component = dynamic_cast<engine::Component*>(ObjectTable::Resolve(p.target));
        // The object may be gone by now; its fields are skipped without a problem.
        if (!component) {
            continue;
        }
        size_t problemsBefore = errors_.size();
        // Goes back to the file and position where the entry was queued, so a problem reads as if
        // it had been found during the first pass.
        DocumentContext ctx(p.doc->file, store_, p.doc, &errors_, p.tokens);
        ctx.Recover([&] {
            const Json& fields = *p.fields;
            // A type that declares its own "enabled" field keeps it as an ordinary field;
            // otherwise the key switches the behaviour on or off.
            bool enabledIsFlag = fields.contains("enabled") && !Types().FindField(*component, "enabled");
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (enabledIsFlag && behaviour) {
                ForKey(ctx, fields, "enabled", [&](const Json& value) {
                    bool enabled = true;
                    FieldTraits<bool>::Read(enabled, value, ctx);
                    behaviour->SetEnabled(enabled);
                });
            } else {
                enabledIsFlag = false;  // not a behaviour: "enabled" is an unknown field
            }
            // The names in braces are the keys handled outside ReadFields. "index" is among them
            // only for overrides, where it selects the component.
            if (p.isOverride) {
                enabledIsFlag ? ReadFields(*component, fields, ctx, {"type", "index", "enabled"})
                              : ReadFields(*component, fields, ctx, {"type", "index"});
            } else {
                enabledIsFlag ? ReadFields(*component, fields, ctx, {"type", "enabled"})
                              : ReadFields(*component, fields, ctx, {"type"});
            }
        });
        // Recover keeps problems instead of passing them on, so a grown count is the sign that
        // this entry failed.
        failed[i] = errors_.size() != problemsBefore;
    }
    // The declared rules and checks see the final values, overrides included; every problem is reported,
    // where the last override of the component stands if it has one (that author chose the final values).
    std::unordered_map<uint64_t, const Pending*> lastOverride;
    // Packs both parts of an id into one number: index 3 with generation 2 gives 3 * 2^32 + 2 =
    // 12,884,901,890. A reused index therefore does not match an older id.
    const auto key = [](ObjectId id) { return (uint64_t{id.index} << 32) | id.generation; };
    for (const Pending& p : pending_) {
        if (p.isOverride) {
            // Later entries overwrite earlier ones, which leaves the last override. The pointers
            // hold because pending_ does not change until the clear below.
            lastOverride[key(p.target)] = &p;
        }
    }
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        auto* component = dynamic_cast<engine::Component*>(ObjectTable::Resolve(p.target));
        // Skipping override entries checks a component once, through the entry that created it,
        // however many overrides it has.
        if (component && !p.isOverride && !failed[i]) {
            const auto overridden = lastOverride.find(key(p.target));
            const Pending* at = overridden == lastOverride.end() ? &p : overridden->second;
            DocumentContext ctx(at->doc->file, store_, at->doc, &errors_, at->tokens);
            for (const std::string& problem : Types().Problems(*component)) {
                // A Recover for each problem, so the first one does not hide the rest.
                ctx.Recover([&] { ctx.Fail(problem); });
            }
        }
    }
    // Drops the pointers into the JSON, which need not live beyond this call.
    pending_.clear();
}

// ------------------------------------------------------------------ assets and templates

void ReadAssetFields(AssetStore& store, engine::Asset& asset, const Json& document, const std::string& file) {
    ContentErrors errors;
    errors.Collect([&] {
        // No Document is passed, since an asset file has no scene objects.
        DocumentContext ctx(file, store, nullptr, &errors);
        ReadFields(asset, document, ctx, {"type"});
        // The type's check runs only on fields that were read without a problem, as it would
        // otherwise judge values that were not set.
        if (errors.empty()) {
            if (std::string problem = Types().Check(asset); !problem.empty()) {
                ctx.Fail(problem);
            }
        }
    });
}

namespace {

TemplateOutline OutlineOf(const Transform& t) {
    TemplateOutline outline{t.sceneObject().name(), {}};
    outline.children.reserve(t.children().size());
    for (const Transform* child : t.children()) {
        // Recursion is bounded by the depth limit that BuildNode enforced when the template was
        // built. Children keep their order.
        outline.children.push_back(OutlineOf(*child));
    }
    return outline;
}

}  // namespace

void CheckTemplate(World& world, Template& original) {
    World::ConstructionScope scope(world);
    // A builder of its own keeps these errors and queued fields apart from the build that caused
    // the load; the two share the world and the store.
    Builder builder(world);
    // The check is a complete trial build, so a template that passes has had its overrides, nested
    // templates and component checks run once. On failure this throws with its objects already
    // taken back.
    SceneObject& root = builder.BuildTemplate(original, nullptr);
    // The outline is copied from the live objects and so has to be taken before they are destroyed
    // on the next line.
    original.SetOutline(OutlineOf(root.transform()));
    world.DestroyImmediate(root);
}

}  // namespace engine::content
