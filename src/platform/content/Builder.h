#pragma once
// Inside the content layer: the two-pass builder of object trees from JSON.
// Pass one creates objects and components (so every path exists); pass two
// reads fields in document order, resolving references against the built tree.
// Problems are collected as the document is read, so that one load reports all
// of them; a load with any problem is taken back whole.

#include <deque>
#include <string>
#include <vector>

#include "platform/content/AssetStore.h"
#include "platform/content/DocumentContext.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine::content {

/// Object trees deeper than this, counted from their root, are refused when they are built.
inline constexpr size_t kMaxObjectDepth = 256;
/// Templates that instance templates nested deeper than this are refused when they are built.
inline constexpr size_t kMaxTemplateNesting = 32;

class Builder {
public:
    explicit Builder(World& world);

    /// Builds a scene document's roots. On an error everything built is taken back and the error rethrown,
    /// carrying every other problem found in the document.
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
    void AddComponent(DocumentContext& ctx, Document& doc, SceneObject& object, const Json& component);
    void ApplyObjectKeys(DocumentContext& ctx, SceneObject& object, const Json& node);
    void ApplyOverride(DocumentContext& ctx, const Document& doc, SceneObject& instance,
                       const Json& override);
    void ReadPending();
    void TakeBack();
    template <class F>
    auto Guarded(F&& build);

    World& world_;
    AssetStore& store_;
    ContentErrors errors_;
    std::deque<Document> documents_;
    std::vector<Pending> pending_;
    std::vector<ObjectId> topLevel_;
};

/// Reads an asset file's fields into `asset`; every problem of the file is reported.
void ReadAssetFields(AssetStore& store, engine::Asset& asset, const Json& document, const std::string& file);
/// Builds a template once and takes it back, so that a bad template fails when it is loaded; records the
/// outline of what it built in the template.
void CheckTemplate(World& world, Template& original);

}  // namespace engine::content
