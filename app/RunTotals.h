#pragma once
// The last lines of every run, on the desktop and on the page.

#include <string>

namespace engine {
class World;
}

namespace app {

/// "ran N frames (S s of game time)" when the run ended well (`status` 0), then, when the frame profile was
/// asked for, its table followed by `profileNote`.
std::string RunTotals(const engine::World& world, int status, bool profile,
                      const std::string& profileNote = "");

}  // namespace app
