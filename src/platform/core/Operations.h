#pragma once
// How Invoke(name, seconds) finds a component's operation by name. The core keeps no table of its own:
// every bindable operation is registered once, in the content layer's type registry, which installs the
// lookup here when it is made. So Invoke and authored callback lists find the same operation, by one rule
// (the most derived registered type that has it wins).

#include <functional>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {

class Operations {
public:
    using Call = std::function<void(Component&)>;
    /// The parameterless operation `name` of `component`, or nullptr; what it returns stays valid for the
    /// life of the program.
    using Lookup = const Call* (*)(const Component& component, std::string_view name);

    /// Installs the one lookup (nullptr: none, so nothing is found).
    static void SetLookup(Lookup lookup);
    /// The parameterless operation `name` for this component, or nullptr.
    static const Call* Find(const Component& component, std::string_view name);
};

}  // namespace engine
