#pragma once
// The state of reading one authored document: the file, the JSON location of the value being read (for
// error lines), what references may name and how they resolve, and how references of a copy are remapped.
// The loader implements the contexts; field codecs only call them.

#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentError.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace engine::content {

/// Authored JSON keeps the order of its keys, so written files read in declaration order.
using Json = nlohmann::ordered_json;

/// "a string", "a number", "an object", ... for error lines.
std::string JsonKind(const Json& value);

/// What a reference field or argument accepts.
struct RefTarget {
    enum class Category { SceneObject, Component, Asset, Any };
    Category category = Category::Any;
    std::type_index type = typeid(Object);
    bool (*accepts)(const Object&) = [](const Object&) { return true; };

    /// "a scene object", "a BoxCollider component", "a GameEvent asset" (registered names where known).
    std::string Describe() const;
};

/// What a reference to an `X` accepts.
template <class X>
RefTarget RefTargetOf() {
    static_assert(std::is_base_of_v<Object, X>, "references name scene objects, components or assets");
    RefTarget t;
    if constexpr (std::is_same_v<X, SceneObject>) {
        t.category = RefTarget::Category::SceneObject;
    } else if constexpr (std::is_base_of_v<engine::Component, X>) {
        t.category = RefTarget::Category::Component;
    } else if constexpr (std::is_base_of_v<engine::Asset, X>) {
        t.category = RefTarget::Category::Asset;
    } else {
        t.category = RefTarget::Category::Any;
    }
    t.type = typeid(X);
    t.accepts = [](const Object& o) { return dynamic_cast<const X*>(&o) != nullptr; };
    return t;
}

/// Problems found while reading one load, kept so that a load reports all of them, not only its first.
/// A load goes on after a problem where the rest of the document can still be read, and fails at its end.
class ContentErrors {
public:
    /// More problems than this in one load stop it at once (a hostile file could hold millions).
    static constexpr size_t kLimit = 100;

    /// Keeps `error` and every problem it carries, each distinct problem once (a broken asset that many
    /// objects name is one problem); false when the limit is reached and the load must stop.
    bool Add(const ContentError& error);
    bool empty() const { return errors_.empty(); }
    size_t size() const { return errors_.size(); }
    /// Throws the first problem, carrying the others, when there is one.
    void ThrowIfAny() const {
        if (!errors_.empty()) {
            ThrowAll();
        }
    }
    /// Throws the first problem, carrying the others; there must be one.
    [[noreturn]] void ThrowAll() const;
    /// Runs `read`, keeps the ContentError it may throw, and then throws every problem kept so far.
    template <class F>
    void Collect(F&& read) {
        try {
            read();
        } catch (const ContentError& e) {
            Add(e);
        }
        ThrowIfAny();
    }

private:
    std::vector<ContentError> errors_;
    std::unordered_set<std::string> kept_;  // the lines of errors_, so that a repeated problem counts once
    bool truncated_ = false;
};

/// Reading one document. Errors are thrown as ContentError for the value being read; a context with an
/// error list (see Recover) keeps going after a problem where it can.
class ReadContext {
public:
    explicit ReadContext(std::string file, ContentErrors* errors = nullptr)
        : file_(std::move(file)), errors_(errors) {}
    virtual ~ReadContext() = default;

    const std::string& file() const { return file_; }
    /// The JSON pointer of the value being read ("/objects/0/components/1/speed"), "" at the top.
    std::string pointer() const;
    /// Throws a ContentError for the value being read.
    [[noreturn]] void Fail(const std::string& problem) const;

    /// Runs `read`. When it fails with a ContentError and this context keeps an error list that is not
    /// full, the error is kept and Recover returns false so the caller can go on with the next value;
    /// otherwise the error passes on. True when `read` succeeded.
    template <class F>
    bool Recover(F&& read) {
        if (!errors_) {
            read();
            return true;
        }
        try {
            read();
            return true;
        } catch (const ContentError& e) {
            // The Enter scopes inside `read` have restored the pointer already.
            if (!errors_->Add(e)) {
                throw;
            }
            return false;
        }
    }
    /// The error list this context keeps, or nullptr.
    ContentErrors* errors() const { return errors_; }

    /// Resolves {"ref": "A/B", "component": "Type"?} or {"asset": "assets/x.asset.json"} to an object that
    /// `target` accepts; JSON null gives nullptr. Throws a ContentError for anything that resolves to
    /// nothing.
    virtual Object* ResolveReference(const Json& value, const RefTarget& target) = 0;

    /// Enters a key or index for the pointer of error lines while it exists.
    class Enter {
    public:
        Enter(ReadContext& context, std::string_view key);
        Enter(ReadContext& context, size_t index);
        ~Enter();
        Enter(const Enter&) = delete;
        Enter& operator=(const Enter&) = delete;

    private:
        ReadContext& context_;
    };

protected:
    /// The pointer's tokens (already escaped), for a context that continues where another one stood.
    const std::vector<std::string>& tokens() const { return path_; }
    void SetTokens(std::vector<std::string> tokens) { path_ = std::move(tokens); }

private:
    std::string file_;
    ContentErrors* errors_;
    std::vector<std::string> path_;
};

/// Where references of a copy point: an object inside the copied tree maps to its copy, anything else to
/// itself.
class RemapContext {
public:
    virtual ~RemapContext() = default;
    virtual Object* Map(Object* original) const = 0;
};

}  // namespace engine::content
