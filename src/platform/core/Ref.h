#pragma once
// Ref<T>: a non-owning reference to a scene object, component or asset. It
// holds the target's id, never a raw pointer, and asks the object table on
// every use, so once the target is destroyed the Ref tests as none.

#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or nullptr when it is none or destroyed.
    T* get() const {
        Object* o = ObjectTable::Resolve(id_);
        if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<T*>(o);
        } else {
            return static_cast<T*>(o);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    ObjectId id() const { return id_; }
    /// Two Refs are equal when they name the same live object; all Refs that test none are equal, whether
    /// they were never set or their target was destroyed.
    bool operator==(const Ref& o) const { return ObjectTable::Resolve(id_) == ObjectTable::Resolve(o.id_); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void Reset() { id_ = {}; }

private:
    ObjectId id_{};
};

}  // namespace engine
