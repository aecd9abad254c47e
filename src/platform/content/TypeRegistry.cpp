#include "platform/content/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/content/Template.h"

namespace engine::content {

namespace {

std::string Demangled(std::type_index type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string EscapePointerToken(std::string_view token) {
    std::string out;
    for (char ch : token) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string RegisteredName(std::type_index type) {
    const TypeInfo* info = Types().Find(type);
    return info ? info->name : Demangled(type);
}

}  // namespace

// ------------------------------------------------------------------ reading

std::string ReadContext::pointer() const {
    std::string out;
    for (const auto& token : path_) {
        out += '/';
        out += token;
    }
    return out;
}

void ReadContext::Fail(const std::string& problem) const {
    throw ContentError(file_, pointer(), problem);
}

ReadContext::Enter::Enter(ReadContext& context, std::string_view key) : context_(context) {
    context_.path_.push_back(EscapePointerToken(key));
}

ReadContext::Enter::Enter(ReadContext& context, size_t index) : context_(context) {
    context_.path_.push_back(std::to_string(index));
}

ReadContext::Enter::~Enter() {
    context_.path_.pop_back();
}

std::string JsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::array:
            return "a list of " + std::to_string(value.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

std::string RefTarget::Describe() const {
    switch (category) {
        case Category::SceneObject:
            return "a scene object";
        case Category::Component:
            return type == typeid(engine::Component) ? "a component"
                                                     : "a " + RegisteredName(type) + " component";
        case Category::Asset:
            return type == typeid(engine::Asset) ? "an asset" : "a " + RegisteredName(type) + " asset";
        case Category::Any:
            break;
    }
    return "a scene object, component or asset";
}

namespace detail {

void ReadRecord(std::type_index type, void* record, const Json& value, ReadContext& context) {
    const TypeInfo* info = Types().Find(type);
    if (!info || info->kind != TypeKind::Record) {
        context.Fail("the record type " + Demangled(type) + " of this field is not registered");
    }
    if (!value.is_object()) {
        context.Fail("expected an object (a " + info->name + "), got " + JsonKind(value));
    }
    for (const auto& [key, item] : value.items()) {
        ReadContext::Enter at(context, key);
        const FieldInfo* field = info->OwnField(key);
        if (!field) {
            context.Fail("unknown field '" + key + "' of " + info->name);
        }
        field->read(field->address(record), item, context);
    }
}

void WriteRecord(std::type_index type, const void* record, Json& out) {
    out = Json::object();
    const TypeInfo* info = Types().Find(type);
    if (!info) {
        return;
    }
    for (const auto& field : info->fields) {
        Json value;
        field.write(field.address(const_cast<void*>(record)), value);
        out[field.name] = std::move(value);
    }
}

void RemapRecord(std::type_index type, void* record, const RemapContext& map) {
    if (const TypeInfo* info = Types().Find(type)) {
        for (const auto& field : info->fields) {
            field.remap(field.address(record), map);
        }
    }
}

int64_t ReadInteger(const Json& value, ReadContext& context, int64_t min, int64_t max) {
    int64_t n = 0;
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) {
            context.Fail("the number " + std::to_string(u) + " is out of range (at most " +
                         std::to_string(max) + ")");
        }
        n = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<int64_t>();
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::floor(d) != d || std::abs(d) > 9.0e18) {
            context.Fail("expected a whole number, got " + value.dump());
        }
        n = static_cast<int64_t>(d);
    } else {
        context.Fail("expected a whole number, got " + JsonKind(value));
    }
    if (n < min || n > max) {
        context.Fail("the number " + std::to_string(n) + " is out of range " + std::to_string(min) + ".." +
                     std::to_string(max));
    }
    return n;
}

double ReadNumber(const Json& value, ReadContext& context) {
    if (!value.is_number()) {
        context.Fail("expected a number, got " + JsonKind(value));
    }
    return value.get<double>();
}

int64_t ReadEnum(std::type_index type, const Json& value, ReadContext& context) {
    if (value.is_string()) {
        const TypeInfo* info = Types().Find(type);
        std::string name = value.get<std::string>();
        if (info) {
            for (const auto& [valueName, number] : info->enumValues) {
                if (valueName == name) {
                    return number;
                }
            }
        }
        std::string known;
        if (info) {
            for (const auto& v : info->enumValues) {
                known += (known.empty() ? "" : ", ") + v.first;
            }
        }
        context.Fail("unknown value '" + name + "' of " + (info ? info->name : Demangled(type)) +
                     (known.empty() ? " (give its number)" : " (known: " + known + ")"));
    }
    return ReadInteger(value, context, INT32_MIN, INT32_MAX);
}

void ReadFloats(float* out, size_t count, const Json& value, ReadContext& context) {
    if (!value.is_array() || value.size() != count) {
        context.Fail("expected a list of " + std::to_string(count) + " numbers, got " + JsonKind(value));
    }
    for (size_t i = 0; i < count; ++i) {
        ReadContext::Enter at(context, i);
        out[i] = static_cast<float>(ReadNumber(value[i], context));
    }
}

Object* ReadReference(const Json& value, ReadContext& context, const RefTarget& target) {
    return context.ResolveReference(value, target);
}

Json WriteReference(const Object* target) {
    if (auto* asset = dynamic_cast<const engine::Asset*>(target); asset && !asset->assetPath().empty()) {
        return Json{{"asset", asset->assetPath()}};
    }
    return nullptr;
}

std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace detail

// ------------------------------------------------------------------ value codecs

void FieldTraits<Vector2>::Read(Vector2& v, const Json& j, ReadContext& c) {
    float f[2];
    detail::ReadFloats(f, 2, j, c);
    v = {f[0], f[1]};
}
void FieldTraits<Vector2>::Write(const Vector2& v, Json& j) {
    j = Json::array({v.x, v.y});
}

void FieldTraits<Vector3>::Read(Vector3& v, const Json& j, ReadContext& c) {
    float f[3];
    detail::ReadFloats(f, 3, j, c);
    v = {f[0], f[1], f[2]};
}
void FieldTraits<Vector3>::Write(const Vector3& v, Json& j) {
    j = Json::array({v.x, v.y, v.z});
}

void FieldTraits<Vector4>::Read(Vector4& v, const Json& j, ReadContext& c) {
    float f[4];
    detail::ReadFloats(f, 4, j, c);
    v = {f[0], f[1], f[2], f[3]};
}
void FieldTraits<Vector4>::Write(const Vector4& v, Json& j) {
    j = Json::array({v.x, v.y, v.z, v.w});
}

void FieldTraits<Quaternion>::Read(Quaternion& q, const Json& j, ReadContext& c) {
    float f[3];
    detail::ReadFloats(f, 3, j, c);
    q = Quaternion::Euler(f[0], f[1], f[2]);
}
void FieldTraits<Quaternion>::Write(const Quaternion& q, Json& j) {
    Vector3 e = q.EulerAngles();
    auto tidy = [](float deg) { return std::round(deg * 1000.0f) / 1000.0f; };
    j = Json::array({tidy(e.x), tidy(e.y), tidy(e.z)});
}

void FieldTraits<Color>::Read(Color& color, const Json& j, ReadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(),
                               [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
        if (!hex) {
            c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        }
        auto channel = [&](size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        color = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        c.Fail("expected a colour [r, g, b] or [r, g, b, a], got " + JsonKind(j));
    }
    float f[4] = {0, 0, 0, 1};
    detail::ReadFloats(f, j.size(), j, c);
    color = {f[0], f[1], f[2], f[3]};
}
void FieldTraits<Color>::Write(const Color& color, Json& j) {
    j = Json::array({color.r, color.g, color.b, color.a});
}

// ------------------------------------------------------------------ the registry

const FieldInfo* TypeInfo::OwnField(std::string_view fieldName) const {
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

TypeRegistry::TypeRegistry() {
    TypeBuilder<SceneObject>(*this,
                             Add("SceneObject", TypeKind::SceneObject, typeid(SceneObject), IsA<SceneObject>))
        .Operation("SetActive", &SceneObject::SetActive);
    Component<Behaviour>("Behaviour").Operation("SetEnabled", &Behaviour::SetEnabled);
    Asset<Template>("Template");
}

TypeInfo& TypeRegistry::Add(std::string name, TypeKind kind, std::type_index type,
                            bool (*isA)(const Object&)) {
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
    info->isA = isA;
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    byName_[ref.name] = &ref;
    byType_[ref.type] = &ref;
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
        if (t->kind == TypeKind::Asset && !t->menuPath.empty() && t->menuPath == menuPath) {
            return t.get();
        }
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
    if (const TypeInfo* own = Find(std::type_index(typeid(object)))) {
        return own;
    }
    const TypeInfo* nearest = nullptr;
    for (const auto& t : types_) {
        if (t->isA && t->isA(object)) {
            nearest = t.get();  // registration order: bases come before the types derived from them
        }
    }
    return nearest;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) {
        out.push_back(t.get());
    }
    return out;
}

std::vector<const TypeInfo*> TypeRegistry::BasesOf(const Object& object, const TypeInfo* own) const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) {
        if (t.get() != own && t->isA && t->isA(object)) {
            out.push_back(t.get());
        }
    }
    return out;
}

const FieldInfo* TypeRegistry::FindField(const Object& object, std::string_view name,
                                         const TypeInfo** owner) const {
    const TypeInfo* own = TypeOf(object);
    if (own) {
        if (const FieldInfo* f = own->OwnField(name)) {
            if (owner) {
                *owner = own;
            }
            return f;
        }
    }
    for (const TypeInfo* base : BasesOf(object, own)) {
        if (const FieldInfo* f = base->OwnField(name)) {
            if (owner) {
                *owner = base;
            }
            return f;
        }
    }
    return nullptr;
}

std::vector<const FieldInfo*> TypeRegistry::FieldsOf(const Object& object) const {
    std::vector<const FieldInfo*> out;
    const TypeInfo* own = TypeOf(object);
    for (const TypeInfo* base : BasesOf(object, own)) {
        for (const auto& f : base->fields) {
            out.push_back(&f);
        }
    }
    if (own) {
        for (const auto& f : own->fields) {
            out.push_back(&f);
        }
    }
    return out;
}

std::string TypeRegistry::Check(const Object& object) const {
    const TypeInfo* own = TypeOf(object);
    std::vector<const TypeInfo*> types = BasesOf(object, own);
    if (own) {
        types.push_back(own);
    }
    for (const TypeInfo* t : types) {
        for (const auto& check : t->checks) {
            if (std::string problem = check(object); !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

const OperationInfo* TypeRegistry::FindOperation(const Object& object, std::string_view name) const {
    const TypeInfo* own = TypeOf(object);
    if (own) {
        if (const OperationInfo* op = own->OwnOperation(name)) {
            return op;
        }
    }
    std::vector<const TypeInfo*> bases = BasesOf(object, own);
    for (auto it = bases.rbegin(); it != bases.rend(); ++it) {  // the most derived base first
        if (const OperationInfo* op = (*it)->OwnOperation(name)) {
            return op;
        }
    }
    return nullptr;
}

TypeRegistry& Types() {
    static TypeRegistry registry;
    return registry;
}

// ------------------------------------------------------------------ whole objects

void ReadFields(Object& object, const Json& fields, ReadContext& context,
                std::initializer_list<std::string_view> skip) {
    const TypeInfo* type = Types().TypeOf(object);
    std::string typeName = type ? type->name : Demangled(typeid(object));
    if (!fields.is_object()) {
        context.Fail("expected an object with the fields of " + typeName + ", got " + JsonKind(fields));
    }
    for (const auto& [key, value] : fields.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) {
            continue;
        }
        ReadContext::Enter at(context, key);
        const FieldInfo* field = Types().FindField(object, key);
        if (!field) {
            context.Fail("unknown field '" + key + "' of " + typeName);
        }
        field->read(field->address(&object), value, context);
    }
}

Json WriteFields(const Object& object) {
    Json out = Json::object();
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
    for (const FieldInfo* field : Types().FieldsOf(from)) {
        void* target = field->address(&to);
        field->copy(target, field->address(&source));
        field->remap(target, map);
    }
}

}  // namespace engine::content
