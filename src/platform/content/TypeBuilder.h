#pragma once
// Chained registration of one type's fields and operations (see TypeRegistry.h for examples).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/content/FieldCodecs.h"
#include "platform/content/TypeInfo.h"

namespace engine::content {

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

/// Chained registration of one type's fields and operations, made by TypeRegistry::Component, Asset,
/// Record and Enum.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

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
        for (auto& [known, number] : info_.enumValues) {
            if (known == name) {
                number = static_cast<int64_t>(value);  // registering again replaces, as fields do
                return *this;
            }
        }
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
            op->invoke = [fn](engine::Component& c) { fn(*dynamic_cast<T*>(&c)); };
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

    TypeInfo& info_;
    /// The index of the field registered last, which Range() limits.
    size_t lastField_ = SIZE_MAX;
};

template <class T>
void TypeBuilder<T>::AddField(FieldInfo field) {
    for (lastField_ = 0; lastField_ < info_.fields.size(); ++lastField_) {
        if (info_.fields[lastField_].name == field.name) {
            info_.fields[lastField_] = std::move(field);  // registered again: replaced where it stood
            return;
        }
    }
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

}  // namespace engine::content
