#pragma once
// Operations callable by name on a component: Invoke(name, seconds) and the
// content layer's callback lists find them here. An operation registered for a
// type is found for every type derived from it; an exact type match wins.

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/Component.h"

namespace engine {

class Operations {
public:
    using Call = std::function<void(Component&)>;

    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        Register(
            std::type_index(typeid(T)),
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, std::move(name),
            [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }
    static void Register(std::type_index type, std::function<bool(const Component&)> isA, std::string name,
                         Call call);
    /// The parameterless operation `name` for this component, or nullptr.
    static const Call* Find(const Component& component, std::string_view name);
};

}  // namespace engine
