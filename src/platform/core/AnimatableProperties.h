#pragma once
// Properties of components that tweens and the animator drive, by name. The
// layer that owns a component registers typed accessors for the fields worth
// animating ("Graphic.color", "RectTransform.anchoredPosition"); the tween
// engine and the animator find them by name and never see the component's
// type, so they stand on core alone and the owning layers on nothing of theirs.
//
//   AnimatableProperties::RegisterField<RectTransform>("RectTransform.sizeDelta", &RectTransform::sizeDelta);
//   const auto& size = AnimatableProperties::Get<Vector2>("RectTransform.sizeDelta");
//   if (Component* rect = size.find(object)) size.set(*rect, size.get(*rect) * 2.0f);
//
// A name is "<component type>.<field>". The table is process-wide, like the
// type registry: it describes code, not play. Header only, in the manner of
// DrawnPoses.h.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace engine {

/// A typed accessor of one field of one component type.
template <class T>
struct AnimatableProperty {
    std::string name;   ///< "<component type>.<field>"
    std::string owner;  ///< the component type's name, for messages
    /// The component of the owning type on an object (the first, as GetComponent finds it), or nullptr.
    std::function<Component*(SceneObject&)> find;
    /// Whether `component` is of the owning type (or derived from it).
    std::function<bool(const Component&)> accepts;
    /// Reads and writes the field of a component that `accepts` takes. Reading is not const: a renderer
    /// makes its own material instance when its colour is first reached.
    std::function<T(Component&)> get;
    std::function<void(Component&, const T&)> set;
};

class AnimatableProperties {
public:
    /// Registers an accessor made of `get(Owner&) -> T` and `set(Owner&, const T&)`. Registering a name
    /// again keeps the first accessor (registration functions may run more than once); under another
    /// value type it is a std::logic_error.
    template <class Owner, class T, class Get, class Set>
    static void Register(std::string name, Get get, Set set) {
        auto property = std::make_shared<AnimatableProperty<T>>();
        property->owner = name.substr(0, name.find('.'));
        property->name = name;
        property->find = [](SceneObject& object) -> Component* { return object.GetComponent<Owner>(); };
        property->accepts = [](const Component& c) { return dynamic_cast<const Owner*>(&c) != nullptr; };
        property->get = [get](Component& c) -> T { return get(static_cast<Owner&>(c)); };
        property->set = [set](Component& c, const T& value) { set(static_cast<Owner&>(c), value); };
        auto [it, added] = Table().try_emplace(std::move(name), Entry{typeid(T), std::move(property)});
        if (!added && it->second.type != typeid(T)) {
            throw std::logic_error("the animatable property '" + it->first +
                                   "' is registered again with another value type");
        }
    }

    /// Registers a plain field: `Owner::*field` read and written as it is.
    template <class Owner, class T>
    static void RegisterField(std::string name, T Owner::*field) {
        Register<Owner, T>(
            std::move(name), [field](Owner& o) -> T { return o.*field; },
            [field](Owner& o, const T& value) { o.*field = value; });
    }

    /// The accessor named `name` with values of type T; nullptr when there is none (its layer has not
    /// registered it) or its values are of another type. Accessors live as long as the process.
    template <class T>
    static const AnimatableProperty<T>* Find(std::string_view name) {
        auto it = Table().find(name);
        if (it == Table().end() || it->second.type != typeid(T)) {
            return nullptr;
        }
        return static_cast<const AnimatableProperty<T>*>(it->second.property.get());
    }

    /// As Find, but a missing accessor is a std::invalid_argument naming it.
    template <class T>
    static const AnimatableProperty<T>& Get(std::string_view name) {
        if (const AnimatableProperty<T>* property = Find<T>(name)) {
            return *property;
        }
        throw std::invalid_argument(
            "no animatable property '" + std::string(name) +
            "' of that value type is registered (its layer registers it with its types)");
    }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<const void> property;
    };

    static std::map<std::string, Entry, std::less<>>& Table() {
        static std::map<std::string, Entry, std::less<>> table;
        return table;
    }
};

}  // namespace engine
