#pragma once
// What the type registry knows of one type: its authored fields, its bindable operations, its enum values
// and its checks. TypeBuilder fills these in; the loader, callback lists and Invoke read them.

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

/// One authored field. `self` is the object (an Object*) for components and assets, the record itself for
/// records.
struct FieldInfo {
    std::string name;
    std::function<void*(void* self)> address;
    std::function<void(void* field, const Json& value, ReadContext& context)> read;
    void (*write)(const void* field, Json& out) = nullptr;
    void (*copy)(void* to, const void* from) = nullptr;
    void (*remap)(void* field, const RemapContext& map) = nullptr;
};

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
    /// For object kinds: checks run once all fields are read; each returns a problem, or "" when all is well.
    std::vector<std::function<std::string(const Object&)>> checks;

    const FieldInfo* OwnField(std::string_view fieldName) const;
    const OperationInfo* OwnOperation(std::string_view operationName) const;
};

}  // namespace engine::content
