#pragma once
// Chained registration of one type's fields and operations (see TypeRegistry.h for examples).

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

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

template <class D>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};

/// What a reference value (Ref<X> or X*) names.
template <class D>
const Object* Named(const D& value) {
    if constexpr (IsRef<D>::value) {
        return value.get();
    } else {
        return value;
    }
}

template <class D>
constexpr bool IsReference = IsRef<D>::value ||
                             (std::is_pointer_v<D> &&
                              std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>);

/// The shape of a field of type M, for its declared rules.
template <class M>
FieldShape ShapeOf() {
    FieldShape shape;
    if constexpr (IsReference<M>) {
        shape.kind = FieldShape::Kind::Reference;
        shape.entry = [](const void* field, size_t) { return Named(*static_cast<const M*>(field)); };
    } else if constexpr (std::is_same_v<M, std::string>) {
        shape.kind = FieldShape::Kind::Text;
        shape.textEmpty = [](const void* field) { return static_cast<const std::string*>(field)->empty(); };
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        shape.size = [](const void* field) { return static_cast<const M*>(field)->size(); };
        if constexpr (IsReference<E>) {
            shape.kind = FieldShape::Kind::ReferenceList;
            shape.entry = [](const void* field, size_t i) {
                return Named((*static_cast<const M*>(field))[i]);
            };
        } else {
            shape.kind = FieldShape::Kind::List;
            if constexpr (std::is_class_v<E> && !std::is_same_v<E, std::string> && !std::is_same_v<E, bool>) {
                shape.record = [](const void* field, size_t i) -> const void* {
                    return &(*static_cast<const M*>(field))[i];
                };
                shape.recordType = typeid(E);
            }
        }
    } else if constexpr (std::is_class_v<M>) {
        shape.record = [](const void* field, size_t) { return field; };
        shape.recordType = typeid(M);
    }
    return shape;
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
        f.shape = detail::ShapeOf<M>();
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

    // ---- declared authoring rules
    //
    // Each rule below applies to the field registered last. The loader checks them once an object's fields
    // are all read (template overrides included) and reports every problem as a content error at the
    // object, "<Type>.<field>: <what is wrong>":
    //
    //   Types().Component<LevelManager>("LevelManager")
    //       .Field("allLevels", &LevelManager::allLevels).Required().Count(5)  // five or more, none empty
    //       .Field("GameCam", &LevelManager::GameCam).Required();
    //   Types().Component<BulletScript>("BulletScript")
    //       .Field("speed", &BulletScript::speed).Range(0, 20)
    //       .Field("bulletMat", &BulletScript::bulletMat).Required().NonEmpty()
    //       .Requires<Rigidbody, Collider, Renderer>();                      // on the bullet's own object
    //   Types().Component<EnemyPackController>("EnemyPackController")
    //       .ChildrenWith<EnemyController, BoxCollider>();                   // every direct child
    //
    // An asset's rules are checked where a required reference names it, not when the asset loads alone: a
    // new asset starts with its references empty. Rules of a record's fields are checked in every record
    // of a field that holds one or a list of them. Declaring a rule that cannot apply to the field's type
    // is a programming error (std::logic_error at registration).

    /// The field must be set: a reference names something (an asset it names must keep its own rules), every
    /// entry of a list of references does, a text is not empty.
    TypeBuilder& Required() {
        FieldInfo& f = LastField("Required");
        switch (f.shape.kind) {
            case FieldShape::Kind::Reference:
            case FieldShape::Kind::ReferenceList:
            case FieldShape::Kind::Text:
                break;
            default:
                throw std::logic_error(info_.name + "." + f.name +
                                       ": Required() needs a reference, a list of "
                                       "references or a text");
        }
        f.rules.push_back([](const void* field, const FieldShape& shape, const RuleCheck& check) {
            if (shape.kind == FieldShape::Kind::Text) {
                if (shape.textEmpty(field)) {
                    check.Report("the text is empty");
                }
                return;
            }
            const bool list = shape.kind == FieldShape::Kind::ReferenceList;
            for (size_t i = 0, n = shape.size(field); i < n; ++i) {
                const RuleCheck entry = list ? check.At("[" + std::to_string(i) + "]") : check;
                const Object* named = shape.entry(field, i);
                if (!named) {
                    entry.Report("the reference is empty");
                } else if (auto* asset = dynamic_cast<const engine::Asset*>(named)) {
                    CheckNamedAsset(*asset, entry);
                }
            }
        });
        return *this;
    }

    /// The list must hold at least one entry.
    TypeBuilder& NonEmpty() { return Count(1); }

    /// The list must hold from `min` to `max` entries (exactly `min` when they are equal).
    TypeBuilder& Count(size_t min, size_t max = std::numeric_limits<size_t>::max()) {
        FieldInfo& f = LastField("Count");
        if (f.shape.kind != FieldShape::Kind::ReferenceList && f.shape.kind != FieldShape::Kind::List) {
            throw std::logic_error(info_.name + "." + f.name + ": NonEmpty() and Count() need a list");
        }
        f.rules.push_back([min, max](const void* field, const FieldShape& shape, const RuleCheck& check) {
            const size_t n = shape.size(field);
            if (n == 0 && min == 1) {
                check.Report("the list is empty");
            } else if (n < min || n > max) {
                const std::string need = min == max ? "exactly " + std::to_string(min) + " are needed"
                                         : n < min  ? "at least " + std::to_string(min) + " are needed"
                                                    : "at most " + std::to_string(max) + " are allowed";
                check.Report("holds " + std::to_string(n) + (n == 1 ? " entry; " : " entries; ") + need);
            }
        });
        return *this;
    }

    /// The object a reference names (the scene object, or a component's object) must carry a `C`; an empty
    /// reference passes (add Required() for that).
    template <class C>
    TypeBuilder& Carrying() {
        static_assert(std::is_base_of_v<engine::Component, C>);
        FieldInfo& f = LastField("Carrying");
        if (f.shape.kind != FieldShape::Kind::Reference) {
            throw std::logic_error(info_.name + "." + f.name + ": Carrying() needs a reference");
        }
        f.rules.push_back([](const void* field, const FieldShape& shape, const RuleCheck& check) {
            if (const SceneObject* object = ObjectOf(shape.entry(field, 0));
                object && !object->GetComponent<C>()) {
                check.Report("the object it names carries no " + RegisteredName(typeid(C)));
            }
        });
        return *this;
    }

    /// A reference of a component that must name a component of the component's own scene object; an empty
    /// reference passes.
    TypeBuilder& OnOwnObject() {
        static_assert(std::is_base_of_v<engine::Component, T>, "only components stand on an object");
        FieldInfo& f = LastField("OnOwnObject");
        if (f.shape.kind != FieldShape::Kind::Reference) {
            throw std::logic_error(info_.name + "." + f.name + ": OnOwnObject() needs a reference");
        }
        f.rules.push_back([](const void* field, const FieldShape& shape, const RuleCheck& check) {
            const SceneObject* object = ObjectOf(shape.entry(field, 0));
            const auto& self = dynamic_cast<const engine::Component&>(check.owner);
            if (object && object != &self.sceneObject()) {
                check.Report("must name a component of its own object '" + self.sceneObject().name() +
                             "', not of '" + object->name() + "'");
            }
        });
        return *this;
    }

    /// Limits the authored value of the last field registered (a number) to [min, max]; content outside
    /// them is an error at the value as it is read, as an editor would refuse it.
    TypeBuilder& Range(double min, double max) {
        return LimitNumber("Range", [min, max](double value, const Json& j) -> std::string {
            if (value < min) {
                return "the value " + j.dump() + " is below the least allowed, " + detail::FormatNumber(min);
            }
            if (value > max) {
                return "the value " + j.dump() + " is above the most allowed, " + detail::FormatNumber(max);
            }
            return {};
        });
    }

    /// As Range(min, max), with 0 allowed besides, for a number whose 0 means "none" (samples per pixel:
    /// 0 for no multisampling, else 2 to 8).
    TypeBuilder& RangeOrZero(double min, double max) {
        return LimitNumber("RangeOrZero", [min, max](double value, const Json& j) -> std::string {
            if (value != 0 && (value < min || value > max)) {
                return "the value " + j.dump() + " is neither 0 nor from " + detail::FormatNumber(min) +
                       " to " + detail::FormatNumber(max);
            }
            return {};
        });
    }

    /// The component's own scene object must carry every one of `C...`.
    template <class... C>
    TypeBuilder& Requires() {
        static_assert(std::is_base_of_v<engine::Component, T> &&
                      (std::is_base_of_v<engine::Component, C> && ...));
        info_.objectRules.push_back([](const engine::Component& component, const RuleCheck& check) {
            const SceneObject& object = component.sceneObject();
            ((object.GetComponent<C>() ? void()
                                       : check.Report("its object carries no " + RegisteredName(typeid(C)))),
             ...);
        });
        return *this;
    }

    /// Every direct child of the component's scene object must carry every one of `C...`.
    template <class... C>
    TypeBuilder& ChildrenWith() {
        static_assert(std::is_base_of_v<engine::Component, T> &&
                      (std::is_base_of_v<engine::Component, C> && ...));
        info_.objectRules.push_back([](const engine::Component& component, const RuleCheck& check) {
            for (const Transform* child : component.sceneObject().transform().children()) {
                const SceneObject& object = child->sceneObject();
                std::string missing;
                ((object.GetComponent<C>()
                      ? void()
                      : void(missing += (missing.empty() ? "" : ", ") + RegisteredName(typeid(C)))),
                 ...);
                if (!missing.empty()) {
                    check.Report("the child '" + object.name() + "' carries no " + missing);
                }
            }
        });
        return *this;
    }

    /// A check of a rule that spans fields and that no declaration above says (for example "a clip is needed
    /// when playOnStart is set"), run once the declared rules hold: `check` returns what is wrong, or ""
    /// when all is well. A problem fails the load at the object.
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

    /// Makes the last field's read refuse an authored number that `problem(value, json)` finds wrong (it
    /// returns what is wrong, or "" when the number may stand), before the value is read.
    template <class P>
    TypeBuilder& LimitNumber(const char* declaration, P problem) {
        FieldInfo& f = LastField(declaration);
        f.read = [read = std::move(f.read), problem](void* field, const Json& j, ReadContext& c) {
            if (j.is_number()) {
                if (std::string wrong = problem(j.get<double>(), j); !wrong.empty()) {
                    c.Fail(wrong);
                }
            }
            read(field, j, c);
        };
        return *this;
    }

    /// The field registered last, which the rule declarations apply to.
    FieldInfo& LastField(const char* declaration) {
        if (lastField_ >= info_.fields.size()) {
            throw std::logic_error(info_.name + ": " + declaration + "() must follow a Field()");
        }
        return info_.fields[lastField_];
    }
    /// The scene object a reference names: itself, or a component's object.
    static const SceneObject* ObjectOf(const Object* named) {
        if (auto* object = dynamic_cast<const SceneObject*>(named)) {
            return object;
        }
        auto* component = dynamic_cast<const engine::Component*>(named);
        return component ? &component->sceneObject() : nullptr;
    }

    TypeInfo& info_;
    /// The index of the field registered last, which Range(), Required() and the other rules apply to.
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

}  // namespace engine::content
