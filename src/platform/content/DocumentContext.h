#pragma once
// Inside the content layer: one document being built (a scene file or a template) and the reading context
// that resolves references against it. References by path name objects of the document being built;
// references to assets load them through the world's asset store.

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/AssetStore.h"
#include "platform/content/ReadContext.h"
#include "platform/content/TypeInfo.h"
#include "platform/core/SceneObject.h"

namespace engine::content {

/// One document being built: a scene file (several roots) or a template (one root).
struct Document {
    std::string file;
    bool isTemplate = false;
    std::vector<SceneObject*> roots;
};

/// Finds an object by its path of names below `root` ("" or "." is the root itself); nullptr when nothing
/// matches.
SceneObject* ResolveBelow(SceneObject& root, std::string_view path);
/// Finds an object by its path of names inside a document: in a scene the first name is a root object, in
/// a template the path starts below the template's root.
SceneObject* ResolvePath(const Document& doc, std::string_view path);
/// The first component of `object` that is a `type`, skipping `index` earlier ones; nullptr when none.
engine::Component* ComponentOfType(SceneObject& object, const TypeInfo& type, size_t index = 0);

/// Reads values of one document; `doc` null means an asset file, which may refer only to assets.
class DocumentContext : public ReadContext {
public:
    DocumentContext(std::string file, AssetStore& store, const Document* doc, ContentErrors* errors,
                    std::vector<std::string> tokens = {})
        : ReadContext(std::move(file), errors), store_(store), doc_(doc) {
        SetTokens(std::move(tokens));
    }
    Object* ResolveReference(const Json& value, const RefTarget& target) override;
    /// The JSON pointer's tokens, for a context that later continues at the same place.
    std::vector<std::string> Tokens() const { return tokens(); }

private:
    engine::Asset& ResolveAsset(const Json& value, const RefTarget& target);

    AssetStore& store_;
    const Document* doc_;
};

}  // namespace engine::content
