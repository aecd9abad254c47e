#pragma once
// What the type registry knows of one type: its authored fields with their declared rules, its bindable
// operations, its enum values and its checks. TypeBuilder fills these in; the loader, callback lists and
// Invoke read them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/content/ReadContext.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Operations.h"
#include "platform/core/Ref.h"

namespace engine::content {

/// What the declared rules of a field see of its value, whatever its C++ type.
struct FieldShape {
    enum class Kind {
        Reference,      ///< a Ref<X> or X*: one entry
        ReferenceList,  ///< a list of references: one entry per element
        List,           ///< a list of records or of plain values
        Text,           ///< a std::string
        Other,          ///< a number, a flag, a record, a callback list...
    };
    Kind kind = Kind::Other;
    /// Lists: the number of entries. Others: 1.
    size_t (*size)(const void* field) = [](const void*) -> size_t { return 1; };
    /// References: what entry `i` names, or nullptr.
    const Object* (*entry)(const void* field, size_t i) = nullptr;
    /// Text: whether it is empty.
    bool (*textEmpty)(const void* field) = nullptr;
    /// Records (one, or a list of them): entry `i` and its C++ type, so the record's own rules can be
    /// checked (a type the registry does not know as a record has none).
    const void* (*record)(const void* field, size_t i) = nullptr;
    std::type_index recordType = typeid(void);
};

/// Where a declared rule reports what it finds: the component or asset whose fields are checked, the place
/// inside it ("LevelManager.allLevels[2]") and the list of problems, each a line "<place>: <what>".
struct RuleCheck {
    const Object& owner;
    std::string place;
    std::vector<std::string>& problems;
    /// The objects being checked, outermost first (assets named by references may name each other).
    std::vector<const Object*>& checking;

    void Report(const std::string& what) const { problems.push_back(place + ": " + what); }
    /// The same check one step further in: `suffix` is ".field" or "[index]".
    RuleCheck At(const std::string& suffix) const { return {owner, place + suffix, problems, checking}; }
};

/// A declared rule of one field (see TypeBuilder::Required and its neighbours).
using FieldRule = std::function<void(const void* field, const FieldShape& shape, const RuleCheck& check)>;

/// One authored field. `self` is the object (an Object*) for components and assets, the record itself for
/// records.
struct FieldInfo {
    std::string name;
    std::function<void*(void* self)> address;
    std::function<void(void* field, const Json& value, ReadContext& context)> read;
    void (*write)(const void* field, Json& out) = nullptr;
    void (*copy)(void* to, const void* from) = nullptr;
    void (*remap)(void* field, const RemapContext& map) = nullptr;
    FieldShape shape;
    /// Checked once the object's fields are all read, in the order declared.
    std::vector<FieldRule> rules;
};

/// A declared rule of a component about the scene object that carries it (its siblings, its children).
using ObjectRule = std::function<void(const engine::Component& component, const RuleCheck& check)>;

/// The registered name of `type` (its C++ name when it is not registered), for rules' messages.
std::string RegisteredName(std::type_index type);
/// Checks the declared rules of an asset that a required reference names, at `check`'s place; an asset
/// already being checked further out is skipped.
void CheckNamedAsset(const engine::Asset& asset, const RuleCheck& check);

/// How an operation takes its one argument, if any.
enum class ArgKind {
    None,       ///< parameterless
    Bool,       ///< a fixed bool, or a bool payload
    Int,        ///< a fixed integer or enum, or such a payload
    Float,      ///< a fixed float, or a float payload
    String,     ///< a fixed string, or a string payload
    Reference,  ///< a fixed reference to a scene object, component or asset
    Payload,    ///< only the payload of the list that calls it (a record such as FinishLineTouchData)
};

/// A fixed argument as authored in a callback entry.
using CallArg = std::variant<std::monostate, bool, int32_t, float, std::string, Ref<Object>>;

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// The argument's type (without const and reference); void for a parameterless operation.
    std::type_index argType = typeid(void);
    /// For ArgKind::Reference: what the argument accepts.
    RefTarget refTarget;
    /// Calls the operation on `target` with `payload` (a pointer to an argType value) when it is given,
    /// otherwise with the fixed argument.
    std::function<void(Object& target, const CallArg& fixed, const void* payload)> call;
    /// For parameterless operations of components: the call that Invoke(name, seconds) makes.
    Operations::Call invoke;
};

/// What the registry needs to know of an object type's C++ class without an object of it.
struct ObjectTypeFunctions {
    /// Whether an object is of this type (or derived from it).
    bool (*isA)(const Object&) = nullptr;
    /// Throws a null pointer of this type.
    void (*throwPointer)() = nullptr;
    /// Whether a handler of this type's pointers catches what `throwPointer` throws, that is whether the
    /// type that throws derives from this one. The language answers that question without an object
    /// only through a thrown pointer.
    bool (*catchesPointerOf)(void (*throwPointer)()) = nullptr;
};

template <class T>
ObjectTypeFunctions ObjectFunctions() {
    ObjectTypeFunctions f;
    f.isA = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    f.throwPointer = [] { throw static_cast<T*>(nullptr); };
    f.catchesPointerOf = [](void (*throwPointer)()) {
        try {
            throwPointer();
        } catch (T*) {
            return true;
        } catch (...) {
        }
        return false;
    };
    return f;
}

enum class TypeKind {
    Component,
    Asset,
    Record,
    Enum,
    SceneObject,  ///< the built-in "SceneObject" entry, for operations such as SetActive
};

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    /// Asset menu entry ("BraskCore/Events/GameEvent") and default file name ("Game Event"); may be empty.
    std::string menuPath;
    std::string defaultFileName;
    /// Empty for abstract types, which can be referred to but not created.
    std::function<std::unique_ptr<engine::Component>()> makeComponent;
    std::function<std::unique_ptr<engine::Asset>()> makeAsset;
    /// For object kinds: whether an object is of this type (or derived from it).
    bool (*isA)(const Object&) = nullptr;
    /// For object kinds: see ObjectTypeFunctions.
    ObjectTypeFunctions functions;
    std::vector<FieldInfo> fields;
    std::vector<std::unique_ptr<OperationInfo>> operations;
    /// For enums: authored names and their numbers.
    std::vector<std::pair<std::string, int64_t>> enumValues;
    /// For components: the declared rules about the object that carries the component.
    std::vector<ObjectRule> objectRules;
    /// For object kinds: hand-written checks of rules that span fields, run once all fields are read and
    /// the declared rules hold; each returns a problem, or "" when all is well.
    std::vector<std::function<std::string(const Object&)>> checks;

    const FieldInfo* OwnField(std::string_view fieldName) const;
    const OperationInfo* OwnOperation(std::string_view operationName) const;
};

}  // namespace engine::content
