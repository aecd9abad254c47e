/*
 * Turns a target and a call name into a checked entry, keeps the entries in order and calls them.
 * Entries come from code through AddResolved, which throws on a problem, or from JSON through
 * ReadEntry, which reports it to the ReadContext. Both paths run Resolve and then CheckArgument
 * against the list's payloadType_ before an entry is built. InvokeEntries therefore looks up no
 * names: it uses the stored target and operation, and only chooses between the fixed argument and
 * the payload.
 */
#include "platform/content/CallbackList.h"

#include <limits>
#include <stdexcept>

namespace engine {

using namespace content;

namespace {

// A null operation means failure, and error then says why. On success target is the object to
// call, which may be a component of the scene object that was asked for.
struct ResolvedCall {
    Object* target = nullptr;
    const OperationInfo* operation = nullptr;
    std::string error;
};

// A component is named by the scene object that holds it, so messages point to something the
// author can find in the tree. An asset without a path falls back to its own name.
std::string NameOf(const Object& o) {
    if (auto* c = dynamic_cast<const engine::Component*>(&o)) {
        return "'" + c->sceneObject().name() + "'";
    }
    if (auto* a = dynamic_cast<const engine::Asset*>(&o); a && !a->assetPath().empty()) {
        return "'" + a->assetPath() + "'";
    }
    return "'" + o.name() + "'";
}

// Splits at the first dot: "GameController.GameFinish" has it at index 14, giving the type
// "GameController" and the operation "GameFinish". Without a dot the whole text is the operation's
// name.
ResolvedCall Resolve(Object& target, std::string_view call) {
    ResolvedCall out;
    out.target = &target;
    auto* object = dynamic_cast<SceneObject*>(&target);
    size_t dot = call.find('.');
    if (dot != std::string_view::npos) {
        std::string_view typeName = call.substr(0, dot);
        std::string_view opName = call.substr(dot + 1);
        const TypeInfo* type = Types().Find(typeName);
        if (!type || !type->isA) {
            out.error =
                "unknown type '" + std::string(typeName) + "' in the call '" + std::string(call) + "'";
            return out;
        }
        // Only a scene object paired with a component type starts a search. Other pairs, such as a
        // component named directly, must pass the isA test themselves.
        if (object && type->kind == TypeKind::Component) {
            // Cleared first, so that a null target after the loop means that no component matched.
            out.target = nullptr;
            for (const auto& c : object->components()) {
                if (type->isA(*c)) {
                    out.target = c.get();
                    break;
                }
            }
            if (!out.target) {
                out.error = NameOf(target) + " has no " + type->name + " component";
                return out;
            }
        } else if (!type->isA(target)) {
            out.error = "the target " + NameOf(target) + " is not a " + type->name;
            return out;
        }
        // The lookup is given the chosen object, not the type before the dot; that type only
        // served to pick or test the target.
        out.operation = Types().FindOperation(*out.target, opName);
        if (!out.operation) {
            out.error = type->name + " has no operation named '" + std::string(opName) + "'";
        }
        return out;
    }
    // The target's own operation wins over one of the same name on a component. Among components
    // the first in order wins, so a "Type." prefix is needed to reach a later one of another type.
    out.operation = Types().FindOperation(target, call);
    if (!out.operation && object) {
        for (const auto& c : object->components()) {
            if (const OperationInfo* op = Types().FindOperation(*c, call)) {
                out.target = c.get();
                out.operation = op;
                break;
            }
        }
    }
    if (!out.operation) {
        out.error = NameOf(target) + " has no operation named '" + std::string(call) + "'";
    }
    return out;
}

// The phrases are worded to follow "takes" in the error messages. An Int operation whose argType
// is registered is described by that type's name instead of as a whole number.
std::string DescribeArgument(const OperationInfo& op) {
    switch (op.arg) {
        case ArgKind::None:
            return "nothing";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int: {
            const TypeInfo* e = Types().Find(op.argType);
            return e ? "a " + e->name : "a whole number";
        }
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a string";
        case ArgKind::Reference:
            return op.refTarget.Describe();
        case ArgKind::Payload: {
            const TypeInfo* t = Types().Find(op.argType);
            return "a " + (t ? t->name : std::string("payload"));
        }
    }
    return "an argument";
}

// typeid(void) is the payload type of CallbackList<>, which passes nothing.
std::string PayloadName(std::type_index payload) {
    if (payload == typeid(void)) {
        return "nothing";
    }
    const TypeInfo* t = Types().Find(payload);
    return "a " + (t ? t->name : std::string(payload.name()));
}

/// Empty when the entry can call `op`; otherwise what is wrong.
std::string CheckArgument(const OperationInfo& op, bool hasArg, std::type_index payload) {
    // Handled before the payload comparison, so an operation without a parameter fits a list of
    // any payload type.
    if (op.arg == ArgKind::None) {
        return hasArg ? "the operation '" + op.name + "' takes no argument" : "";
    }
    if (hasArg) {
        if (op.arg == ArgKind::Payload) {
            return "the operation '" + op.name + "' takes the list's payload (" + DescribeArgument(op) +
                   "), not a fixed argument";
        }
        return "";
    }
    // Any kind of argument can be filled by the payload if the types are equal, not just
    // ArgKind::Payload. InvokeEntries repeats this comparison; if the two differed, an accepted
    // entry could be called with neither a fixed argument nor a payload.
    if (op.argType == payload) {
        return "";
    }
    if (op.arg == ArgKind::Payload) {
        return "the operation '" + op.name + "' takes " + DescribeArgument(op) + ", but this list passes " +
               PayloadName(payload);
    }
    return "the operation '" + op.name + "' needs an \"arg\" (" + DescribeArgument(op) + ")";
}

// The held alternative must match exactly, with no conversion: an int32_t 3 is refused for a Float
// operation. A null reference fits, while a non-null one must be accepted by refTarget.
bool ArgumentFits(const OperationInfo& op, const CallArg& arg) {
    switch (op.arg) {
        case ArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case ArgKind::Int:
            return std::holds_alternative<int32_t>(arg);
        case ArgKind::Float:
            return std::holds_alternative<float>(arg);
        case ArgKind::String:
            return std::holds_alternative<std::string>(arg);
        case ArgKind::Reference: {
            if (!std::holds_alternative<Ref<Object>>(arg)) {
                return false;
            }
            Object* o = std::get<Ref<Object>>(arg).get();
            return !o || op.refTarget.accepts(*o);
        }
        default:
            return false;
    }
}

// The operation decides how the JSON is read, so it must be resolved first. The default case is
// not reached from ReadEntry, because CheckArgument has already refused a fixed argument for None
// and Payload.
CallArg ReadArgument(const OperationInfo& op, const Json& value, ReadContext& context) {
    switch (op.arg) {
        case ArgKind::Bool: {
            bool b = false;
            FieldTraits<bool>::Read(b, value, context);
            return b;
        }
        case ArgKind::Int: {
            const TypeInfo* e = Types().Find(op.argType);
            // Enum arguments share the Int kind and are told apart by their registered type; the
            // value is kept as an int32_t like a plain integer.
            if (e && e->kind == TypeKind::Enum) {
                return static_cast<int32_t>(content::detail::ReadEnum(op.argType, value, context));
            }
            return static_cast<int32_t>(content::detail::ReadInteger(value, context, INT32_MIN, INT32_MAX));
        }
        case ArgKind::Float:
            // The limit is the largest float, about 3.4e38, because a double such as 1e39 would
            // not fit the narrower type.
            return static_cast<float>(
                content::detail::ReadNumber(value, context, std::numeric_limits<float>::max()));
        case ArgKind::String: {
            std::string s;
            FieldTraits<std::string>::Read(s, value, context);
            return s;
        }
        case ArgKind::Reference:
            return Ref<Object>(context.ResolveReference(value, op.refTarget));
        default:
            return {};
    }
}

}  // namespace

// Each check throws before the entry is appended, so a refused call leaves the list as it was.
void CallbackListBase::AddResolved(Object& target, std::string_view call, bool hasArg, CallArg arg) {
    ResolvedCall r = Resolve(target, call);
    if (!r.operation) {
        throw std::invalid_argument(r.error);
    }
    if (std::string problem = CheckArgument(*r.operation, hasArg, payloadType_); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    if (hasArg && !ArgumentFits(*r.operation, arg)) {
        throw std::invalid_argument("the operation '" + r.operation->name + "' takes " +
                                    DescribeArgument(*r.operation));
    }
    CallbackEntry e;
    e.target = Ref<Object>(r.target);
    // The text is kept as given, prefix included, although target may now be the component. Such
    // an entry written out and read again names the component directly and takes the isA branch of
    // Resolve.
    e.call = std::string(call);
    e.hasArg = hasArg;
    e.arg = std::move(arg);
    e.operation = r.operation;
    entries_.push_back(std::move(e));
}

void CallbackListBase::Add(Object& target, std::string_view call) {
    AddResolved(target, call, false, {});
}

// A fixed argument takes precedence over the payload, even where the operation's argType equals
// the list's payload type.
void CallbackListBase::Add(Object& target, std::string_view call, CallArg fixedArgument) {
    AddResolved(target, call, true, std::move(fixedArgument));
}

// The later steps rely on Fail not returning: target is dereferenced and "arg" is read without
// further tests. The Enter objects add the index or key to the reported place for as long as their
// scope lasts, which is why the steps sit in blocks of their own.
CallbackEntry CallbackListBase::ReadEntry(const Json& item, size_t index, ReadContext& context) const {
    ReadContext::Enter at(context, index);
    if (!item.is_object()) {
        context.Fail("expected a call {\"target\": ..., \"call\": ...}, got " + JsonKind(item));
    }
    for (const auto& [key, v] : item.items()) {
        if (key != "target" && key != "call" && key != "arg") {
            ReadContext::Enter atKey(context, key);
            context.Fail("unknown key '" + key + "' of a call (expected target, call, arg)");
        }
    }
    if (!item.contains("target")) {
        context.Fail("the call has no \"target\"");
    }
    if (!item.contains("call") || !item["call"].is_string()) {
        ReadContext::Enter atKey(context, "call");
        context.Fail("expected the operation's name as a string");
    }
    Object* target = nullptr;
    {
        ReadContext::Enter atKey(context, "target");
        // An empty RefTarget is passed because the operation is not known yet; whether the target
        // suits the call is left to Resolve.
        target = context.ResolveReference(item["target"], RefTarget{});
        if (!target) {
            context.Fail("the call has no target");
        }
    }
    std::string call = item["call"].get<std::string>();
    ResolvedCall r;
    {
        ReadContext::Enter atKey(context, "call");
        r = Resolve(*target, call);
        if (!r.operation) {
            context.Fail(r.error);
        }
        bool hasArg = item.contains("arg");
        // Still inside the "call" scope, so a missing or unwanted "arg" is reported at the
        // operation's name.
        if (std::string problem = CheckArgument(*r.operation, hasArg, payloadType_); !problem.empty()) {
            context.Fail(problem);
        }
    }
    CallbackEntry e;
    e.target = Ref<Object>(r.target);
    e.call = std::move(call);
    e.operation = r.operation;
    if (item.contains("arg")) {
        ReadContext::Enter atKey(context, "arg");
        e.hasArg = true;
        e.arg = ReadArgument(*r.operation, item["arg"], context);
    }
    return e;
}

void CallbackListBase::ReadEntries(const Json& value, ReadContext& context) {
    if (!value.is_array()) {
        context.Fail("expected a list of calls, got " + JsonKind(value));
    }
    // Collected aside, so the old entries stay in place until the whole array has been gone
    // through. An entry that fails is not appended and later ones close up, but the index i used
    // in messages remains the one in the document.
    std::vector<CallbackEntry> entries;
    for (size_t i = 0; i < value.size(); ++i) {
        // A bad entry is a problem of its own; the next entries are still read.
        context.Recover([&] { entries.push_back(ReadEntry(value[i], i, context)); });
    }
    entries_ = std::move(entries);
}

void CallbackListBase::WriteEntries(Json& out) const {
    out = Json::array();
    for (const auto& e : entries_) {
        Json entry = Json::object();
        entry["target"] = content::detail::WriteReference(e.target.get());
        entry["call"] = e.call;
        // The branches are chosen at compile time for each alternative: a reference needs
        // WriteReference, plain values are assigned directly, and an empty argument writes no
        // "arg" key.
        if (e.hasArg) {
            std::visit(
                [&](const auto& a) {
                    using A = std::decay_t<decltype(a)>;
                    if constexpr (std::is_same_v<A, Ref<Object>>) {
                        entry["arg"] = content::detail::WriteReference(a.get());
                    } else if constexpr (!std::is_same_v<A, std::monostate>) {
                        entry["arg"] = a;
                    }
                },
                e.arg);
        }
        out.push_back(std::move(entry));
    }
}

// Redirects targets and reference arguments through the map and skips null ones. The operation
// pointer is left alone, so a mapped target must be an object on which the same operation can be
// called.
void CallbackListBase::RemapEntries(const RemapContext& map) {
    for (auto& e : entries_) {
        if (Object* t = e.target.get()) {
            e.target = Ref<Object>(map.Map(t));
        }
        if (auto* ref = std::get_if<Ref<Object>>(&e.arg)) {
            if (Object* a = ref->get()) {
                *ref = Ref<Object>(map.Map(a));
            }
        }
    }
}

void CallbackListBase::InvokeEntries(const void* payload) const {
    // Index loop: a call may add entries in code; each entry added meanwhile is called too.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const CallbackEntry& e = entries_[i];
        Object* target = e.target.get();
        if (!target || !e.operation) {
            continue;  // the target was destroyed since the list was authored
        }
        const OperationInfo& op = *e.operation;
        // The payload is an untyped pointer, and this type comparison is what lets the operation
        // read it as its argType. With "arg": true, or for an operation without a parameter, null
        // is passed in its place.
        bool passPayload = !e.hasArg && op.arg != ArgKind::None && op.argType == payloadType_;
        op.call(*target, e.arg, passPayload ? payload : nullptr);
    }
}

}  // namespace engine
