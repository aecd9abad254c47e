#pragma once
// Inside the content layer: the two-pass builder of object trees from JSON.
// Pass one creates objects and components (so every path exists); pass two
// reads fields in document order, resolving references against the built tree.

#include <deque>
#include <string>
#include <vector>

#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine::content {

/// One document being built: a scene file (several roots) or a template (one root).
struct Document {
    std::string file;
    bool isTemplate = false;
    std::vector<SceneObject*> roots;
};

/// Finds an object by its path of names inside a document; nullptr when nothing matches.
SceneObject* ResolvePath(const Document& doc, std::string_view path);
/// Finds an object by its path below `root` ("" or "." is the root itself).
SceneObject* ResolveBelow(SceneObject& root, std::string_view path);

/// Reads values of one document; `doc` null means an asset file, which may refer only to assets.
class DocumentContext : public ReadContext {
public:
    DocumentContext(std::string file, AssetStore& store, const Document* doc,
                    std::vector<std::string> tokens = {})
        : ReadContext(std::move(file)), store_(store), doc_(doc) {
        SetTokens(std::move(tokens));
    }
    Object* ResolveReference(const Json& value, const RefTarget& target) override;
    std::vector<std::string> Tokens() const { return tokens(); }

private:
    AssetStore& store_;
    const Document* doc_;
};

class Builder {
public:
    explicit Builder(World& world);

    /// Builds a scene document's roots. On an error everything built is taken back and the error rethrown.
    std::vector<SceneObject*> BuildScene(const Json& document, const std::string& file);
    /// Builds one copy of a template (under `parent`, or as a root).
    SceneObject& BuildTemplate(const Template& original, Transform* parent);

private:
    struct Pending {
        const Document* doc;
        ObjectId target;
        const Json* fields;
        std::vector<std::string> tokens;
        bool isOverride;
    };

    SceneObject& BuildNode(DocumentContext& ctx, Document& doc, const Json& node, Transform* parent,
                           bool topLevel);
    SceneObject& BuildInstance(DocumentContext& ctx, Document& doc, const Json& node, Transform* parent,
                               bool topLevel);
    SceneObject& ExpandTemplate(const Template& original, Transform* parent, bool topLevel);
    void ApplyObjectKeys(DocumentContext& ctx, SceneObject& object, const Json& node, bool partialTransform);
    void ApplyOverride(DocumentContext& ctx, const Document& doc, SceneObject& instance,
                       const Json& override);
    void ReadPending();
    void TakeBack();
    template <class F>
    auto Guarded(F&& build);

    World& world_;
    AssetStore& store_;
    std::deque<Document> documents_;
    std::vector<Pending> pending_;
    std::vector<ObjectId> topLevel_;
};

/// Reads an asset file's fields into `asset`.
void ReadAssetFields(AssetStore& store, engine::Asset& asset, const Json& document, const std::string& file);
/// Builds a template once and takes it back, so that a bad template fails when it is loaded.
void CheckTemplate(World& world, const Template& original);

}  // namespace engine::content
