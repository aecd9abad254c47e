#pragma once
// Who plays a run of the game when nobody holds the mouse: the two autopilots.

#include <optional>
#include <string>

namespace app {

enum class AutoplayMode {
    Win,   ///< presses the buttons and aims at the enemies, like a good player
    Idle,  ///< presses the buttons and never aims
};

/// "win" or "idle"; nullopt for anything else.
inline std::optional<AutoplayMode> ParseAutoplayMode(const std::string& text) {
    if (text == "win") {
        return AutoplayMode::Win;
    }
    if (text == "idle") {
        return AutoplayMode::Idle;
    }
    return std::nullopt;
}

inline const char* AutoplayModeName(AutoplayMode mode) {
    return mode == AutoplayMode::Win ? "win" : "idle";
}

}  // namespace app
