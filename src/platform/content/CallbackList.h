#pragma once
// Authored callback lists: ordered {target, call, arg?} entries that are called
// in order when the list is invoked; an empty list does nothing.
//
//   "Response": [
//     {"target": {"ref": "Characters/Player", "component": "PlayerController"}, "call": "Move"},
//     {"target": {"ref": "UI/FailPanel"}, "call": "SetActive", "arg": true},
//     {"target": {"ref": "GameController"}, "call": "GameController.GameFinish"}
//   ]
//
// `target` is a reference (scene object, component or asset). `call` names an operation registered for the
// target's type; "Type.Operation" on a scene object picks its first component of that type, and a plain
// name on a scene object means a scene object operation (SetActive) or else the first component that has
// it. An entry with `arg` calls a one-argument operation with that fixed value; an entry without one calls
// a parameterless operation, or passes the list's payload to an operation that takes it.

#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/TypeRegistry.h"

namespace engine {

/// One authored call.
struct CallbackEntry {
    Ref<Object> target;
    /// The operation's name as authored ("Move" or "PlayerController.Move").
    std::string call;
    bool hasArg = false;
    content::CallArg arg;
    /// Resolved when the entry is read or added; stays valid for the life of the program.
    const content::OperationInfo* operation = nullptr;
};

class CallbackListBase {
public:
    const std::vector<CallbackEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    /// Adds a call in code: `call` as in authored entries. Throws std::invalid_argument when `target` has no
    /// such operation, or when the operation needs an argument this list cannot give it.
    void Add(Object& target, std::string_view call);
    /// Adds a call with a fixed argument (bool, int, float, std::string or an object pointer).
    void Add(Object& target, std::string_view call, content::CallArg fixedArgument);

    // Content codec support.
    void ReadEntries(const content::Json& value, content::ReadContext& context);
    void WriteEntries(content::Json& out) const;
    void RemapEntries(const content::RemapContext& map);

protected:
    explicit CallbackListBase(std::type_index payloadType) : payloadType_(payloadType) {}
    /// Calls every entry in order; `payload` points at a value of the list's payload type, or is null.
    void InvokeEntries(const void* payload) const;

private:
    void AddResolved(Object& target, std::string_view call, bool hasArg, content::CallArg arg);
    CallbackEntry ReadEntry(const content::Json& item, size_t index, content::ReadContext& context) const;

    std::type_index payloadType_;
    std::vector<CallbackEntry> entries_;
};

/// A list whose calls receive a `T` (operations taking a `T` get the payload; the others are called as
/// authored). CallbackList<> passes nothing.
template <class T = void>
class CallbackList : public CallbackListBase {
public:
    CallbackList() : CallbackListBase(typeid(T)) {}
    /// Calls every entry in order. An error thrown by a call ends the invocation and passes to the caller.
    void Invoke(const T& payload) const { InvokeEntries(&payload); }
};

template <>
class CallbackList<void> : public CallbackListBase {
public:
    CallbackList() : CallbackListBase(typeid(void)) {}
    /// Calls every entry in order. An error thrown by a call ends the invocation and passes to the caller.
    void Invoke() const { InvokeEntries(nullptr); }
};

}  // namespace engine

namespace engine::content {

using engine::CallbackEntry;
using engine::CallbackList;
using engine::CallbackListBase;

/// Callback lists, and named list types derived from them (class EnemyKilledResponse : public
/// CallbackList<EnemyKilledData> {}).
template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_base_of_v<CallbackListBase, M>>> {
    static void Read(M& value, const Json& j, ReadContext& c) { value.ReadEntries(j, c); }
    static void Write(const M& value, Json& j) { value.WriteEntries(j); }
    static void Remap(M& value, const RemapContext& map) { value.RemapEntries(map); }
};

}  // namespace engine::content
