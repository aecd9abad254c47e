#pragma once
// Load checks of the combat components' authored references, and the one-line
// warnings for level content that lacks what a rule needs at run time.

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace combat {

/// The first of `references` (whether set, field name) that is empty, as a load problem; "" when all are set.
inline std::string FirstEmpty(std::initializer_list<std::pair<bool, const char*>> references) {
    for (auto [set, name] : references) {
        if (!set) {
            return std::string("the reference \"") + name + "\" is empty";
        }
    }
    return {};
}

/// "the object carries no X" when `present` is false, as a load problem; "" otherwise.
inline std::string MustCarry(bool present, const char* what) {
    return present ? std::string() : std::string("its object carries no ") + what;
}

/// The names whose flag is true, joined with ", " ("EnemyController, RagdollHandler"); "" for none.
inline std::string JoinList(std::initializer_list<std::pair<bool, const char*>> missing) {
    std::string out;
    for (auto [isMissing, name] : missing) {
        if (isMissing) {
            out += (out.empty() ? "" : ", ") + std::string(name);
        }
    }
    return out;
}

/// One warning line: "<who> on '<object>': <problem>".
inline void Warn(const char* who, const engine::SceneObject& object, const std::string& problem) {
    engine::Log::Warning(std::string(who) + " on '" + object.name() + "': " + problem);
}

}  // namespace combat
