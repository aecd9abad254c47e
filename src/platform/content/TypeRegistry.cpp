/*
 * Registration stores each type once and indexes it by name and by C++ type; lookups on a live
 * object then go through a cached chain of the registered types it fits, most derived first.
 * Walking that chain forwards lets a derived registration win, and walking it backwards gives
 * base-first order for field lists and checks. Checking applies the rules declared on fields,
 * descends into nested records and into assets that rules name, and falls back to the hand-written
 * checks when those rules find nothing. The free functions at the end read, write and copy whole
 * objects through the same field lists. Adding a type drops the cached chains, so a chain must not
 * be held across a registration.
 */
#include "platform/content/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/content/Template.h"

namespace engine::content {

namespace {

// `__cxa_demangle` returns a malloc'd buffer that the caller must free, and null on failure, which
// `free` accepts. The mangled name then stands in.
std::string Demangled(std::type_index type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

}  // namespace

// ------------------------------------------------------------------ the registry

const FieldInfo* TypeInfo::OwnField(std::string_view fieldName) const {
    // The result points into the `fields` vector itself, so it dangles once that vector
    // reallocates. Operations sit behind unique_ptr and keep their address when their vector
    // grows.
    for (const auto& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::OwnOperation(std::string_view operationName) const {
    for (const auto& op : operations) {
        if (op->name == operationName) {
            return op.get();
        }
    }
    return nullptr;
}

namespace {

/// Invoke(name, seconds) asks the registry through this.
const Operations::Call* FindInvokable(const engine::Component& component, std::string_view name) {
    // Only the most derived operation of this name is considered: if that one has no `invoke`, the
    // answer is nullptr even when a base type has a parameterless operation of the same name.
    const OperationInfo* op = Types().FindOperation(component, name);
    return op && op->invoke ? &op->invoke : nullptr;
}

}  // namespace

// The built-in entries are added through this object, not through Types(): the constructor runs
// while the static inside Types() is being initialised, and entering that initialisation again is
// undefined behaviour. SceneObject calls Add directly because its kind has no registration
// template.
TypeRegistry::TypeRegistry() {
    TypeBuilder<SceneObject>(
        Add("SceneObject", TypeKind::SceneObject, typeid(SceneObject), ObjectFunctions<SceneObject>()))
        .Operation("SetActive", &SceneObject::SetActive);
    Component<Behaviour>("Behaviour").Operation("SetEnabled", &Behaviour::SetEnabled);
    Asset<Template>("Template");
    Operations::SetLookup(&FindInvokable);
}

// Keeps names and C++ types one to one. The same name with the same type and kind returns the
// existing entry, whose `functions` stay as first given; a name taken by another type, or a type
// already known under another name, throws before anything is stored.
TypeInfo& TypeRegistry::Add(std::string name, TypeKind kind, std::type_index type,
                            ObjectTypeFunctions functions) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        if (it->second->type != type || it->second->kind != kind) {
            throw std::logic_error("content type name '" + name + "' is already registered for another type");
        }
        return *it->second;
    }
    if (auto it = byType_.find(type); it != byType_.end()) {
        throw std::logic_error("content type '" + name + "' is already registered as '" + it->second->name +
                               "'");
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->kind = kind;
    info->type = type;
    info->isA = functions.isA;
    info->functions = functions;
    // The TypeInfo lives on the heap, so this reference and the raw pointers in both maps outlast
    // the move into `types_` and its later growth.
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    byName_[ref.name] = &ref;
    byType_[ref.type] = &ref;
    // A cached chain could lack the new type. Clearing also destroys the vectors that earlier
    // TypesOf calls returned by reference.
    chains_.clear();
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByMenuPath(std::string_view menuPath) const {
    for (const auto& t : types_) {
        // An asset without a menu path is passed over, so an empty `menuPath` finds nothing.
        if (t->kind == TypeKind::Asset && !t->menuPath.empty() && t->menuPath == menuPath) {
            return t.get();
        }
    }
    return nullptr;
}

const std::vector<const TypeInfo*>& TypeRegistry::TypesOf(const Object& object) const {
    std::type_index own = typeid(object);
    if (auto it = chains_.find(own); it != chains_.end()) {
        return it->second;
    }
    std::vector<const TypeInfo*> fitting;
    for (const auto& t : types_) {
        // Records and enums are registered without `isA`, so they never enter an object's chain.
        if (t->isA && t->isA(object)) {
            fitting.push_back(t.get());
        }
    }
    // Every fitting type is the object's class or one of its bases, so the one that derives from the most
    // others is the most derived. Unrelated bases (two lines of inheritance) keep registration order.
    auto derivesFrom = [](const TypeInfo* derived, const TypeInfo* base) {
        // Throws a null pointer of `derived` and sees whether a handler for pointers to `base`
        // catches it. This costs an exception per pair of types, which the cache limits to one
        // round per class of object.
        return derived != base && base->functions.catchesPointerOf(derived->functions.throwPointer);
    };
    std::vector<std::pair<size_t, const TypeInfo*>> ranked;
    // For a class C deriving from B deriving from A, all registered, C counts 2 bases, B 1 and A
    // 0, giving the chain C, B, A.
    for (const TypeInfo* t : fitting) {
        size_t bases = 0;
        for (const TypeInfo* other : fitting) {
            bases += derivesFrom(t, other) ? 1 : 0;
        }
        ranked.emplace_back(bases, t);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const TypeInfo*> chain;
    for (const auto& [bases, t] : ranked) {
        chain.push_back(t);
    }
    // An object that fits no type caches an empty chain too. References to the map's values
    // survive rehashing, so the result stays valid until the next Add of a new type.
    return chains_.emplace(own, std::move(chain)).first->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
    const auto& chain = TypesOf(object);
    return chain.empty() ? nullptr : chain.front();
}

std::string TypeRegistry::NameOf(const Object& object) const {
    const TypeInfo* t = TypeOf(object);
    return t ? t->name : std::string("unregistered type");
}

// Matches the exact type only: an unregistered class with a registered base gets its C++ name
// here, while the overload taking an object gives the base's name.
std::string TypeRegistry::NameOf(std::type_index type) const {
    const TypeInfo* info = Find(type);
    return info ? info->name : Demangled(type);
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) {
        out.push_back(t.get());
    }
    return out;
}

// When nothing is found, `*owner` is left as it was.
const FieldInfo* TypeRegistry::FindField(const Object& object, std::string_view name,
                                         const TypeInfo** owner) const {
    for (const TypeInfo* t : TypesOf(object)) {
        if (const FieldInfo* f = t->OwnField(name)) {
            if (owner) {
                *owner = t;
            }
            return f;
        }
    }
    return nullptr;
}

std::vector<const FieldInfo*> TypeRegistry::FieldsOf(const Object& object) const {
    std::vector<const FieldInfo*> out;
    // A field that a derived type registers again (with its own rules) stands once, where the base put it.
    std::vector<const FieldInfo*> placed;  // derived registrations already standing in a base's place
    const auto& chain = TypesOf(object);   // most derived first
    // Runs from the base end of the chain. If the base registers x and y and the derived type y
    // and z, the base pass yields x and the derived y, and the derived pass skips y, already
    // placed, and adds z: x, y, z.
    for (size_t k = chain.size(); k-- > 0;) {
        for (const auto& f : chain[k]->fields) {
            if (!placed.empty() && std::find(placed.begin(), placed.end(), &f) != placed.end()) {
                continue;
            }
            const FieldInfo* own = &f;
            for (size_t d = k; d-- > 0;) {  // nearest first, so the most derived ends up in `own`
                if (const FieldInfo* again = chain[d]->OwnField(f.name)) {
                    own = again;
                    // Every redeclaration is noted, including those of middle types that a more
                    // derived one overrides, so none of them is listed again on its own turn.
                    placed.push_back(again);
                }
            }
            out.push_back(own);
        }
    }
    return out;
}

bool TypeRegistry::HasRules(const TypeInfo& record, int depth) const {
    for (const FieldInfo& f : record.fields) {
        if (!f.rules.empty()) {
            return true;
        }
        const TypeInfo* inner = f.shape.record ? Find(f.shape.recordType) : nullptr;
        // The depth limit ends the search for record types that contain lists of themselves, which
        // would otherwise recurse forever when no rule turns up.
        if (inner && inner->kind == TypeKind::Record && depth < 8 && HasRules(*inner, depth + 1)) {
            return true;
        }
    }
    return false;
}

void TypeRegistry::CheckDeclared(const void* self, const std::vector<const FieldInfo*>& fields,
                                 const RuleCheck& check) const {
    void* at = const_cast<void*>(self);  // address() serves reading too; the rules only look
    for (const FieldInfo* field : fields) {
        const TypeInfo* record = field->shape.record ? Find(field->shape.recordType) : nullptr;
        if (record && (record->kind != TypeKind::Record || !HasRules(*record))) {
            record =
                nullptr;  // most records (curves, particle settings) have no rules to walk their entries for
        }
        if (field->rules.empty() && !record) {
            continue;
        }
        const void* value = field->address(at);
        // Places grow as the walk descends: "LevelManager" becomes "LevelManager.allLevels", then
        // "LevelManager.allLevels[2]" for an entry, then gains the name of the record's field. A
        // single record gets no index.
        const RuleCheck here = check.At("." + field->name);
        // Rules on the field as a whole report before those of its entries.
        for (const FieldRule& rule : field->rules) {
            rule(value, field->shape, here);
        }
        if (!record) {
            continue;
        }
        std::vector<const FieldInfo*> recordFields;
        for (const FieldInfo& f : record->fields) {
            recordFields.push_back(&f);
        }
        const bool list = field->shape.kind == FieldShape::Kind::List;
        for (size_t i = 0, n = field->shape.size(value); i < n; ++i) {
            const RuleCheck entry = list ? here.At("[" + std::to_string(i) + "]") : here;
            CheckDeclared(field->shape.record(value, i), recordFields, entry);
        }
    }
}

void TypeRegistry::CheckObject(const Object& object, const RuleCheck& check) const {
    if (std::find(check.checking.begin(), check.checking.end(), &object) != check.checking.end()) {
        return;  // a reference back to an object being checked further out
    }
    // `checking` works as a stack shared with nested asset checks, so two assets naming each other
    // end at the second visit. An asset named from two separate fields is still checked for each,
    // as it has been popped in between.
    check.checking.push_back(&object);
    // `&object` must reach `address` as an Object*, since it passes through void*; a pointer to
    // the concrete class may hold a different address under multiple inheritance.
    CheckDeclared(&object, FieldsOf(object), check);
    if (auto* component = dynamic_cast<const engine::Component*>(&object)) {
        const auto& chain = TypesOf(object);
        for (auto t = chain.rbegin(); t != chain.rend(); ++t) {
            for (const ObjectRule& rule : (*t)->objectRules) {
                rule(*component, check);
            }
        }
    }
    check.checking.pop_back();
}

std::vector<std::string> TypeRegistry::Problems(const Object& object) const {
    std::vector<std::string> problems;
    std::vector<const Object*> checking;
    CheckObject(object, RuleCheck{object, NameOf(object), problems, checking});
    // Hand-written checks may rely on the declared rules holding, so they wait until those report
    // nothing.
    if (problems.empty()) {
        if (std::string problem = Check(object); !problem.empty()) {
            problems.push_back(std::move(problem));
        }
    }
    return problems;
}

std::string RegisteredName(std::type_index type) {
    return Types().NameOf(type);
}

void CheckNamedAsset(const engine::Asset& asset, const RuleCheck& check) {
    // A list of its own lets each finding be prefixed and reported at the referring field, while
    // the shared `checking` stack still stops cycles. This goes through CheckObject, so the
    // asset's hand-written checks do not run here.
    std::vector<std::string> problems;
    Types().CheckObject(asset, RuleCheck{asset, Types().NameOf(asset), problems, check.checking});
    for (const std::string& problem : problems) {
        check.Report("the asset '" + asset.assetPath() + "' is incomplete: " + problem);
    }
}

std::string TypeRegistry::Check(const Object& object) const {
    const auto& chain = TypesOf(object);
    for (auto t = chain.rbegin(); t != chain.rend(); ++t) {
        for (const auto& check : (*t)->checks) {
            if (std::string problem = check(object); !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

const OperationInfo* TypeRegistry::FindOperation(const Object& object, std::string_view name) const {
    for (const TypeInfo* t : TypesOf(object)) {
        if (const OperationInfo* op = t->OwnOperation(name)) {
            return op;
        }
    }
    return nullptr;
}

// Built on first call, so registration code can use it during static initialisation, whatever the
// order of the source files.
TypeRegistry& Types() {
    static TypeRegistry registry;
    return registry;
}

// ------------------------------------------------------------------ whole objects

void ReadFields(Object& object, const Json& fields, ReadContext& context,
                std::initializer_list<std::string_view> skip) {
    // Keys absent from `fields` leave the object's current values, normally its defaults,
    // untouched.
    const TypeInfo* type = Types().TypeOf(object);
    std::string typeName = type ? type->name : Types().NameOf(std::type_index(typeid(object)));
    if (!fields.is_object()) {
        context.Fail("expected an object with the fields of " + typeName + ", got " + JsonKind(fields));
    }
    for (const auto& entry : fields.items()) {
        const std::string& key = entry.key();  // named, not bound: lambdas capture it
        const Json& value = entry.value();
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) {
            continue;
        }
        // Each key gets its own Recover scope, so one bad key need not hide the others. The read
        // below relies on Fail not returning, as `field` would be null there.
        context.Recover([&] {
            ReadContext::Enter at(context, key);
            const FieldInfo* field = Types().FindField(object, key);
            if (!field) {
                context.Fail("unknown field '" + key + "' of " + typeName);
            }
            field->read(field->address(&object), value, context);
        });
    }
}

Json WriteFields(const Object& object) {
    Json out = Json::object();
    // `address` takes a mutable object because reading uses it too; `write` receives the field as
    // const.
    Object& self = const_cast<Object&>(object);
    for (const FieldInfo* field : Types().FieldsOf(object)) {
        Json value;
        field->write(field->address(&self), value);
        out[field->name] = std::move(value);
    }
    return out;
}

void CopyFields(const Object& from, Object& to, const RemapContext& map) {
    Object& source = const_cast<Object&>(from);
    // The fields are listed from `from` but also located in `to`, so `to` must have all of the
    // registered types that `from` has.
    for (const FieldInfo* field : Types().FieldsOf(from)) {
        void* target = field->address(&to);
        field->copy(target, field->address(&source));
        // Remapping works on the value just copied, so it must follow the copy; the source keeps
        // its own references.
        field->remap(target, map);
    }
}

}  // namespace engine::content
