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
// harmless (fields, operations and enum values of the same name are replaced), so each layer's
// Register...Types() may run more than once.
//
// One rule finds a field or an operation by name, for the loader, callback lists and Invoke(name, seconds)
// alike: the most derived registered type of the object that has it wins, whatever the order in which the
// types were registered.
//
// Authored fields carry their rules where they register (Required(), Count(), Requires<...>(), ... in
// TypeBuilder.h); Problems() lists what an object breaks, and the loader reports it (docs/errors.md).
//
// The registry's parts: ReadContext.h (reading state, references, errors), FieldCodecs.h (how each field
// kind is read and written), TypeInfo.h (what is known of a type), TypeBuilder.h (registration).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/FieldCodecs.h"
#include "platform/content/ReadContext.h"
#include "platform/content/TypeBuilder.h"
#include "platform/content/TypeInfo.h"

namespace engine::content {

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
        TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T), ObjectFunctions<T>());
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.makeComponent = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
        }
        return TypeBuilder<T>(info);
    }
    /// A data asset type, with its menu path and default file name for `bulwark new-asset`.
    template <class T>
    TypeBuilder<T> Asset(std::string name, std::string menuPath = {}, std::string defaultFileName = {}) {
        static_assert(std::is_base_of_v<engine::Asset, T>);
        TypeInfo& info = Add(std::move(name), TypeKind::Asset, typeid(T), ObjectFunctions<T>());
        info.menuPath = std::move(menuPath);
        info.defaultFileName = std::move(defaultFileName);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.makeAsset = [] { return std::unique_ptr<engine::Asset>(std::make_unique<T>()); };
        }
        return TypeBuilder<T>(info);
    }
    /// A plain record (a value type nested in fields, or a callback list's payload).
    template <class T>
    TypeBuilder<T> Record(std::string name) {
        static_assert(!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>);
        return TypeBuilder<T>(Add(std::move(name), TypeKind::Record, typeid(T), {}));
    }
    /// An enum, authored as its number or by the names given with Value().
    template <class E>
    TypeBuilder<E> Enum(std::string name) {
        static_assert(std::is_enum_v<E>);
        return TypeBuilder<E>(Add(std::move(name), TypeKind::Enum, typeid(E), {}));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    /// The asset type with this menu path, or nullptr.
    const TypeInfo* FindByMenuPath(std::string_view menuPath) const;
    /// The most derived registered type of this object: its own class's, or else the nearest registered
    /// type it derives from. nullptr when no registered type fits.
    const TypeInfo* TypeOf(const Object& object) const;
    /// The registered name of `object`'s type, "unregistered type" when there is none.
    std::string NameOf(const Object& object) const;
    /// The registered name of `type`, or its C++ name when it is not registered.
    std::string NameOf(std::type_index type) const;
    /// Every registered type, in registration order.
    std::vector<const TypeInfo*> All() const;

    /// The field `name` of `object`, from the most derived of its registered types that has one. Sets
    /// `owner` to the type that declares it.
    const FieldInfo* FindField(const Object& object, std::string_view name,
                               const TypeInfo** owner = nullptr) const;
    /// Every field of `object`, base types' fields first; a field that a derived type registers again is
    /// there once, as the derived type registered it.
    std::vector<const FieldInfo*> FieldsOf(const Object& object) const;
    /// Every problem of `object` that the declared rules of its types find (base types first, fields in
    /// their order, then the rules about a component's object), each a line "<Type>.<field>: <what>"; when
    /// they find none, the first problem of the hand-written checks. Empty when all is well.
    std::vector<std::string> Problems(const Object& object) const;
    /// The first problem the hand-written checks of `object`'s types (base types first) find, or "".
    std::string Check(const Object& object) const;
    /// The operation `name` callable on `object`, from the most derived of its registered types that has
    /// one. Invoke(name, seconds) finds parameterless component operations through this too.
    const OperationInfo* FindOperation(const Object& object, std::string_view name) const;

private:
    friend void CheckNamedAsset(const engine::Asset& asset, const RuleCheck& check);
    /// The declared rules of every field of `self` (an object, or a record of type `type`).
    void CheckDeclared(const void* self, const std::vector<const FieldInfo*>& fields,
                       const RuleCheck& check) const;
    void CheckObject(const Object& object, const RuleCheck& check) const;
    /// Whether a record type, or a record nested in it, declares rules.
    bool HasRules(const TypeInfo& record, int depth = 0) const;
    TypeInfo& Add(std::string name, TypeKind kind, std::type_index type, ObjectTypeFunctions functions);
    /// The registered types `object` is, most derived first (cached per class of object).
    const std::vector<const TypeInfo*>& TypesOf(const Object& object) const;

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    // Hashed: an ordered map of type_index compares mangled names, a third of its lookups' cost at load.
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    /// TypesOf per dynamic class; cleared whenever a type is added.
    mutable std::unordered_map<std::type_index, std::vector<const TypeInfo*>> chains_;
};

/// The process-wide registry. Built-in entries ("SceneObject" with SetActive, "Behaviour" with SetEnabled,
/// "Template") are there from the start.
TypeRegistry& Types();

/// Reads every key of `fields` into `object` (its registered fields), skipping the keys in `skip`. An
/// unknown key is an error; with an error list in `context`, every bad key is reported.
void ReadFields(Object& object, const Json& fields, ReadContext& context,
                std::initializer_list<std::string_view> skip = {});
/// Writes every registered field of `object` (its defaults, for a new asset).
Json WriteFields(const Object& object);
/// Copies every registered field from `from` to `to` (same type), then remaps references in `to`.
void CopyFields(const Object& from, Object& to, const RemapContext& map);

}  // namespace engine::content
