#pragma once
// The content type registry: every component, asset, plain record and enum that
// authored files may name registers here, with its authored fields (by their
// declared names) and its bindable operations. The loader, callback lists,
// Invoke(name, seconds) and the `bulwark new-asset` command read it.
//
//   Types().Component<BulletScript>("BulletScript")
//       .Field("speed", &BulletScript::speed)
//       .Field("bulletMat", &BulletScript::bulletMat)
//       .Operation("Fire", &BulletScript::Fire);            // parameterless
//   Types().Component<UImanager>("UImanager").Operation("_ShowFailPanel", &UImanager::_ShowFailPanel);
//   Types().Component<GameController>("GameController")
//       .Operation("GameFinish", &GameController::GameFinish);   // takes a list's payload
//   Types().Asset<GameEvent>("GameEvent", "BraskCore/Events/GameEvent", "Game Event");
//   Types().Record<EnemyKilledData>("EnemyKilledData").Field("packCount", &EnemyKilledData::packCount);
//   Types().Enum<Ease>("Ease").Value("Linear", Ease::Linear);  // names are optional; numbers always work
//
// Fields of a base class are registered once, on the base (Types().Component<Collider>("Collider")); a
// derived type finds them without repeating them. Registering the same type under the same name again is
// harmless (fields and operations of the same name are replaced), so each layer's Register...Types()
// may run more than once.
//
// Field kinds: bool, integers, float, double, std::string, enums (numbers, or registered names), Vector2,
// Vector3, Vector4, Quaternion (authored as Euler degrees [x, y, z]), Color ([r, g, b, a?] or "#RRGGBB[AA]"),
// std::vector<T>, std::array<T, N>, registered records, Ref<SceneObject>, Ref<T> for components and assets,
// CallbackList<> / CallbackList<T> (CallbackList.h). Other value types specialise FieldTraits<M>.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentError.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Operations.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine::content {

/// Authored JSON keeps the order of its keys, so written files read in declaration order.
using Json = nlohmann::ordered_json;

// ------------------------------------------------------------------ references

/// What a reference field or argument accepts.
struct RefTarget {
    enum class Category { SceneObject, Component, Asset, Any };
    Category category = Category::Any;
    std::type_index type = typeid(Object);
    bool (*accepts)(const Object&) = [](const Object&) { return true; };

    /// "a scene object", "a BoxCollider component", "a GameEvent asset" (registered names where known).
    std::string Describe() const;
};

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

// ------------------------------------------------------------------ reading and remapping

/// The state of one read: the file, the JSON pointer of the value being read (for error lines), and how
/// references resolve. The loader implements it; codecs only call it.
class ReadContext {
public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}
    virtual ~ReadContext() = default;

    const std::string& file() const { return file_; }
    /// The JSON pointer of the value being read ("/objects/0/components/1/speed"), "" at the top.
    std::string pointer() const;
    /// Throws a ContentError for the value being read.
    [[noreturn]] void Fail(const std::string& problem) const;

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
    std::vector<std::string> path_;
};

/// Where references of a copy point: an object inside the copied tree maps to its copy, anything else to
/// itself.
class RemapContext {
public:
    virtual ~RemapContext() = default;
    virtual Object* Map(Object* original) const = 0;
};

/// "a string", "a number", "an object", ... for error lines.
std::string JsonKind(const Json& value);

// ------------------------------------------------------------------ field codecs

namespace detail {
void ReadRecord(std::type_index type, void* record, const Json& value, ReadContext& context);
void WriteRecord(std::type_index type, const void* record, Json& out);
void RemapRecord(std::type_index type, void* record, const RemapContext& map);
int64_t ReadInteger(const Json& value, ReadContext& context, int64_t min, int64_t max);
double ReadNumber(const Json& value, ReadContext& context);
int64_t ReadEnum(std::type_index type, const Json& value, ReadContext& context);
void ReadFloats(float* out, size_t count, const Json& value, ReadContext& context);
Object* ReadReference(const Json& value, ReadContext& context, const RefTarget& target);
Json WriteReference(const Object* target);
std::string FormatNumber(double value);
}  // namespace detail

/// How a field type is read from JSON, written (defaults of new assets) and remapped in copies. Specialise
/// it for a value type of your own.
template <class M, class Enable = void>
struct FieldTraits {
    static_assert(std::is_class_v<M>, "no content codec for this field type");
    // A plain record: registered with Types().Record<M>(name).
    static void Read(M& value, const Json& j, ReadContext& c) { detail::ReadRecord(typeid(M), &value, j, c); }
    static void Write(const M& value, Json& j) { detail::WriteRecord(typeid(M), &value, j); }
    static void Remap(M& value, const RemapContext& map) { detail::RemapRecord(typeid(M), &value, map); }
};

template <>
struct FieldTraits<bool> {
    static void Read(bool& value, const Json& j, ReadContext& c) {
        if (!j.is_boolean()) {
            c.Fail("expected true or false, got " + JsonKind(j));
        }
        value = j.get<bool>();
    }
    static void Write(const bool& value, Json& j) { j = value; }
    static void Remap(bool&, const RemapContext&) {}
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static void Read(M& value, const Json& j, ReadContext& c) {
        using L = std::numeric_limits<M>;
        int64_t max =
            L::max() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(L::max());
        value = static_cast<M>(detail::ReadInteger(j, c, static_cast<int64_t>(L::min()), max));
    }
    static void Write(const M& value, Json& j) { j = value; }
    static void Remap(M&, const RemapContext&) {}
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static void Read(M& value, const Json& j, ReadContext& c) {
        value = static_cast<M>(detail::ReadNumber(j, c));
    }
    static void Write(const M& value, Json& j) { j = value; }
    static void Remap(M&, const RemapContext&) {}
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
    static void Read(M& value, const Json& j, ReadContext& c) {
        value = static_cast<M>(detail::ReadEnum(typeid(M), j, c));
    }
    static void Write(const M& value, Json& j) { j = static_cast<int64_t>(value); }
    static void Remap(M&, const RemapContext&) {}
};

template <>
struct FieldTraits<std::string> {
    static void Read(std::string& value, const Json& j, ReadContext& c) {
        if (!j.is_string()) {
            c.Fail("expected a string, got " + JsonKind(j));
        }
        value = j.get<std::string>();
    }
    static void Write(const std::string& value, Json& j) { j = value; }
    static void Remap(std::string&, const RemapContext&) {}
};

template <>
struct FieldTraits<Vector2> {
    static void Read(Vector2& v, const Json& j, ReadContext& c);
    static void Write(const Vector2& v, Json& j);
    static void Remap(Vector2&, const RemapContext&) {}
};
template <>
struct FieldTraits<Vector3> {
    static void Read(Vector3& v, const Json& j, ReadContext& c);
    static void Write(const Vector3& v, Json& j);
    static void Remap(Vector3&, const RemapContext&) {}
};
template <>
struct FieldTraits<Vector4> {
    static void Read(Vector4& v, const Json& j, ReadContext& c);
    static void Write(const Vector4& v, Json& j);
    static void Remap(Vector4&, const RemapContext&) {}
};
/// Authored as Euler degrees [x, y, z], applied z, then x, then y.
template <>
struct FieldTraits<Quaternion> {
    static void Read(Quaternion& q, const Json& j, ReadContext& c);
    static void Write(const Quaternion& q, Json& j);
    static void Remap(Quaternion&, const RemapContext&) {}
};
/// Authored as [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static void Read(Color& color, const Json& j, ReadContext& c);
    static void Write(const Color& color, Json& j);
    static void Remap(Color&, const RemapContext&) {}
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(std::vector<T>& value, const Json& j, ReadContext& c) {
        if (!j.is_array()) {
            c.Fail("expected a list, got " + JsonKind(j));
        }
        std::vector<T> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Enter at(c, i);
            T item{};
            FieldTraits<T>::Read(item, j[i], c);
            out.push_back(std::move(item));
        }
        value = std::move(out);
    }
    static void Write(const std::vector<T>& value, Json& j) {
        j = Json::array();
        for (const T& item : value) {
            Json e;
            FieldTraits<T>::Write(item, e);
            j.push_back(std::move(e));
        }
    }
    static void Remap(std::vector<T>& value, const RemapContext& map) {
        for (T& item : value) {
            FieldTraits<T>::Remap(item, map);
        }
    }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Read(std::array<T, N>& value, const Json& j, ReadContext& c) {
        if (!j.is_array() || j.size() != N) {
            c.Fail("expected a list of " + std::to_string(N) + " values, got " + JsonKind(j));
        }
        for (size_t i = 0; i < N; ++i) {
            ReadContext::Enter at(c, i);
            FieldTraits<T>::Read(value[i], j[i], c);
        }
    }
    static void Write(const std::array<T, N>& value, Json& j) {
        j = Json::array();
        for (const T& item : value) {
            Json e;
            FieldTraits<T>::Write(item, e);
            j.push_back(std::move(e));
        }
    }
    static void Remap(std::array<T, N>& value, const RemapContext& map) {
        for (T& item : value) {
            FieldTraits<T>::Remap(item, map);
        }
    }
};

/// {"ref": "Path/In/Document", "component": "Type"?} for scene objects and components,
/// {"asset": "assets/events/Play.asset.json"} for assets and templates, or null.
template <class X>
struct FieldTraits<Ref<X>> {
    static void Read(Ref<X>& value, const Json& j, ReadContext& c) {
        value = Ref<X>(dynamic_cast<X*>(detail::ReadReference(j, c, RefTargetOf<X>())));
    }
    static void Write(const Ref<X>& value, Json& j) { j = detail::WriteReference(value.get()); }
    static void Remap(Ref<X>& value, const RemapContext& map) {
        if (X* target = value.get()) {
            value = Ref<X>(dynamic_cast<X*>(map.Map(target)));
        }
    }
};

// ------------------------------------------------------------------ type descriptions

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
};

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
    std::vector<FieldInfo> fields;
    std::vector<std::unique_ptr<OperationInfo>> operations;
    /// For enums: authored names and their numbers.
    std::vector<std::pair<std::string, int64_t>> enumValues;
    /// For object kinds: checks run once all fields are read; each returns a problem, or "" when all is well.
    std::vector<std::function<std::string(const Object&)>> checks;

    const FieldInfo* OwnField(std::string_view fieldName) const;
    const OperationInfo* OwnOperation(std::string_view operationName) const;
};

// ------------------------------------------------------------------ registration

namespace detail {
template <class T>
T* Self(void* self) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return dynamic_cast<T*>(static_cast<Object*>(self));
    } else {
        return static_cast<T*>(self);
    }
}

template <class D>
constexpr ArgKind ArgKindOf() {
    if constexpr (std::is_same_v<D, bool>) {
        return ArgKind::Bool;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return ArgKind::Int;
    } else if constexpr (std::is_floating_point_v<D>) {
        return ArgKind::Float;
    } else if constexpr (std::is_same_v<D, std::string>) {
        return ArgKind::String;
    } else if constexpr (std::is_pointer_v<D>) {
        static_assert(std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>,
                      "pointer arguments must point at scene objects, components or assets");
        return ArgKind::Reference;
    } else {
        return ArgKind::Payload;
    }
}

template <class D>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {
    using Target = X;
};

template <class D>
constexpr ArgKind ArgKindOfArg() {
    if constexpr (IsRef<D>::value) {
        return ArgKind::Reference;
    } else {
        return ArgKindOf<D>();
    }
}

/// The fixed argument converted to the operation's parameter type.
template <class D>
D FromCallArg(const CallArg& arg) {
    constexpr ArgKind kind = ArgKindOfArg<D>();
    if constexpr (kind == ArgKind::Bool) {
        return std::get<bool>(arg);
    } else if constexpr (kind == ArgKind::Int) {
        return static_cast<D>(std::get<int32_t>(arg));
    } else if constexpr (kind == ArgKind::Float) {
        return static_cast<D>(std::get<float>(arg));
    } else if constexpr (kind == ArgKind::String) {
        return std::get<std::string>(arg);
    } else if constexpr (kind == ArgKind::Reference) {
        Object* o = std::get<Ref<Object>>(arg).get();
        if constexpr (IsRef<D>::value) {
            return D(dynamic_cast<typename IsRef<D>::Target*>(o));
        } else {
            return dynamic_cast<D>(o);
        }
    } else {
        static_assert(kind != ArgKind::Payload, "payload operations take no fixed argument");
        return D{};
    }
}

template <class D>
RefTarget RefTargetOfArg() {
    if constexpr (IsRef<D>::value) {
        return RefTargetOf<typename IsRef<D>::Target>();
    } else if constexpr (std::is_pointer_v<D>) {
        return RefTargetOf<std::remove_cv_t<std::remove_pointer_t<D>>>();
    } else {
        return {};
    }
}

template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class L, class R, class Self>
struct CallableTraits<R (L::*)(Self) const> {
    static constexpr int arity = 0;
};
template <class L, class R, class Self, class A>
struct CallableTraits<R (L::*)(Self, A) const> {
    static constexpr int arity = 1;
    using Arg = A;
};
}  // namespace detail

class TypeRegistry;

/// Chained registration of one type's fields and operations.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    /// An authored field, read from JSON under `name`. `member` may belong to a base class of T.
    template <class C, class M>
    requires(!std::is_function_v<M>) TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type");
        FieldInfo f;
        f.name = std::move(name);
        f.address = [member](void* self) -> void* {
            return &(static_cast<C&>(*detail::Self<T>(self)).*member);
        };
        f.read = [](void* field, const Json& j, ReadContext& c) {
            FieldTraits<M>::Read(*static_cast<M*>(field), j, c);
        };
        f.write = [](const void* field, Json& out) {
            FieldTraits<M>::Write(*static_cast<const M*>(field), out);
        };
        f.copy = [](void* to, const void* from) { *static_cast<M*>(to) = *static_cast<const M*>(from); };
        f.remap = [](void* field, const RemapContext& map) {
            FieldTraits<M>::Remap(*static_cast<M*>(field), map);
        };
        AddField(std::move(f));
        return *this;
    }

    /// A parameterless operation (also found by Behaviour::Invoke for components).
    template <class C, class R>
    TypeBuilder& Operation(std::string name, R (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        return Parameterless(std::move(name), [method](T& self) { (static_cast<C&>(self).*method)(); });
    }
    template <class C, class R>
    TypeBuilder& Operation(std::string name, R (C::*method)() const) {
        static_assert(std::is_base_of_v<C, T>);
        return Parameterless(std::move(name), [method](T& self) { (static_cast<const C&>(self).*method)(); });
    }
    /// An operation with one argument: bool, integer, enum, float, string or a reference (a fixed authored
    /// argument, or a payload of that type), or any other type (only a callback list's payload).
    template <class C, class R, class A>
    TypeBuilder& Operation(std::string name, R (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        return OneArgument<A>(std::move(name),
                              [method](T& self, A arg) { (static_cast<C&>(self).*method)(arg); });
    }
    /// An operation given as a callable taking (T&) or (T&, A).
    template <class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>>) TypeBuilder& Operation(std::string name,
                                                                                         F fn) {
        using Traits = detail::CallableTraits<std::decay_t<F>>;
        if constexpr (Traits::arity == 0) {
            return Parameterless(std::move(name), [fn](T& self) { fn(self); });
        } else {
            using A = typename Traits::Arg;
            return OneArgument<A>(std::move(name), [fn](T& self, A arg) { fn(self, arg); });
        }
    }

    /// Limits the authored value of the last field registered (a number) to [min, max]; content outside
    /// them is an error, as an editor would refuse it.
    TypeBuilder& Range(double min, double max) {
        if (lastField_ < info_.fields.size()) {
            FieldInfo& f = info_.fields[lastField_];
            f.read = [read = std::move(f.read), min, max](void* field, const Json& j, ReadContext& c) {
                if (j.is_number() && j.get<double>() < min) {
                    c.Fail("the value " + j.dump() + " is below the least allowed, " +
                           detail::FormatNumber(min));
                }
                if (j.is_number() && j.get<double>() > max) {
                    c.Fail("the value " + j.dump() + " is above the most allowed, " +
                           detail::FormatNumber(max));
                }
                read(field, j, c);
            };
        }
        return *this;
    }

    /// A check of the authored object once all its fields are read (for example a reference that must be
    /// set): `check` returns what is wrong, or "" when all is well. A problem fails the load at the object.
    template <class F>
    TypeBuilder& Check(F check) {
        info_.checks.push_back(
            [check](const Object& o) -> std::string { return check(*dynamic_cast<const T*>(&o)); });
        return *this;
    }

    /// For enums: an authored name of a value.
    TypeBuilder& Value(std::string name, T value) requires std::is_enum_v<T> {
        info_.enumValues.emplace_back(std::move(name), static_cast<int64_t>(value));
        return *this;
    }

    const TypeInfo& info() const { return info_; }

private:
    template <class Fn>
    TypeBuilder& Parameterless(std::string name, Fn fn) {
        auto op = std::make_unique<OperationInfo>();
        op->name = name;
        op->arg = ArgKind::None;
        op->call = [fn](Object& target, const CallArg&, const void*) { fn(*detail::Self<T>(&target)); };
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            Operations::Register(
                std::type_index(typeid(T)),
                [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, name,
                [fn](engine::Component& c) { fn(*dynamic_cast<T*>(&c)); });
        }
        AddOperation(std::move(op));
        return *this;
    }

    template <class A, class Fn>
    TypeBuilder& OneArgument(std::string name, Fn fn) {
        using D = std::remove_cvref_t<A>;
        constexpr ArgKind kind = detail::ArgKindOfArg<D>();
        auto op = std::make_unique<OperationInfo>();
        op->name = std::move(name);
        op->arg = kind;
        op->argType = typeid(D);
        op->refTarget = detail::RefTargetOfArg<D>();
        op->call = [fn](Object& target, const CallArg& fixed, const void* payload) {
            T& self = *detail::Self<T>(&target);
            if (payload) {
                fn(self, *static_cast<const D*>(payload));
            } else if constexpr (kind != ArgKind::Payload) {
                fn(self, detail::FromCallArg<D>(fixed));
            }
        };
        AddOperation(std::move(op));
        return *this;
    }

    void AddField(FieldInfo field);
    void AddOperation(std::unique_ptr<OperationInfo> op);

    TypeRegistry& registry_;
    TypeInfo& info_;
    /// Index of the field registered last (registering again replaces a field where it stands).
    size_t lastField_ = static_cast<size_t>(-1);
};

class TypeRegistry {
public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// A component type. Abstract types (or ones without a public default constructor) can be named by
    /// references and carry fields for their derived types, but cannot be created from content.
    template <class T>
    TypeBuilder<T> Component(std::string name) {
        static_assert(std::is_base_of_v<engine::Component, T>);
        TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T), IsA<T>);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.makeComponent = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
        }
        return TypeBuilder<T>(*this, info);
    }
    /// A data asset type, with its menu path and default file name for `bulwark new-asset`.
    template <class T>
    TypeBuilder<T> Asset(std::string name, std::string menuPath = {}, std::string defaultFileName = {}) {
        static_assert(std::is_base_of_v<engine::Asset, T>);
        TypeInfo& info = Add(std::move(name), TypeKind::Asset, typeid(T), IsA<T>);
        info.menuPath = std::move(menuPath);
        info.defaultFileName = std::move(defaultFileName);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.makeAsset = [] { return std::unique_ptr<engine::Asset>(std::make_unique<T>()); };
        }
        return TypeBuilder<T>(*this, info);
    }
    /// A plain record (a value type nested in fields, or a callback list's payload).
    template <class T>
    TypeBuilder<T> Record(std::string name) {
        static_assert(!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>);
        return TypeBuilder<T>(*this, Add(std::move(name), TypeKind::Record, typeid(T), nullptr));
    }
    /// An enum, authored as its number or by the names given with Value().
    template <class E>
    TypeBuilder<E> Enum(std::string name) {
        static_assert(std::is_enum_v<E>);
        return TypeBuilder<E>(*this, Add(std::move(name), TypeKind::Enum, typeid(E), nullptr));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    /// The asset type with this menu path, or nullptr.
    const TypeInfo* FindByMenuPath(std::string_view menuPath) const;
    /// The registered type of this object's own class, or else the nearest registered type it derives from.
    const TypeInfo* TypeOf(const Object& object) const;
    /// Every registered type, in registration order.
    std::vector<const TypeInfo*> All() const;

    /// The field `name` of `object`: its own type's first, then those of registered base types. Sets
    /// `owner` to the type that declares it.
    const FieldInfo* FindField(const Object& object, std::string_view name,
                               const TypeInfo** owner = nullptr) const;
    /// Every field of `object`, base types' fields first.
    std::vector<const FieldInfo*> FieldsOf(const Object& object) const;
    /// The first problem the checks of `object`'s types (base types first) find, or "".
    std::string Check(const Object& object) const;
    /// The operation `name` callable on `object` (its own type first, then registered base types).
    const OperationInfo* FindOperation(const Object& object, std::string_view name) const;

private:
    template <class T>
    static bool IsA(const Object& o) {
        return dynamic_cast<const T*>(&o) != nullptr;
    }
    TypeInfo& Add(std::string name, TypeKind kind, std::type_index type, bool (*isA)(const Object&));
    std::vector<const TypeInfo*> BasesOf(const Object& object, const TypeInfo* own) const;

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

/// The process-wide registry. Built-in entries ("SceneObject" with SetActive, "Behaviour" with SetEnabled,
/// "Template") are there from the start.
TypeRegistry& Types();

template <class T>
void TypeBuilder<T>::AddField(FieldInfo field) {
    for (size_t i = 0; i < info_.fields.size(); ++i) {
        if (info_.fields[i].name == field.name) {
            info_.fields[i] = std::move(field);
            lastField_ = i;
            return;
        }
    }
    lastField_ = info_.fields.size();
    info_.fields.push_back(std::move(field));
}

template <class T>
void TypeBuilder<T>::AddOperation(std::unique_ptr<OperationInfo> op) {
    for (auto& existing : info_.operations) {
        if (existing->name == op->name) {
            *existing = std::move(*op);  // in place: callback entries may hold the old address
            return;
        }
    }
    info_.operations.push_back(std::move(op));
}

/// Reads every key of `fields` into `object` (its registered fields), skipping the keys in `skip`. An
/// unknown key is an error.
void ReadFields(Object& object, const Json& fields, ReadContext& context,
                std::initializer_list<std::string_view> skip = {});
/// Writes every registered field of `object` (its defaults, for a new asset).
Json WriteFields(const Object& object);
/// Copies every registered field from `from` to `to` (same type), then remaps references in `to`.
void CopyFields(const Object& from, Object& to, const RemapContext& map);

}  // namespace engine::content
