#pragma once
// The one-line warnings for level content that lacks what a rule needs at run
// time (load-time rules are declared where the types register, CombatTypes.cpp).

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace bulwark::combat {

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

}  // namespace bulwark::combat
