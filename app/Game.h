#pragma once
// Running the game: the world, its services and the frame loop.

#include "CommandLine.h"

namespace app {

/// Plays until a stop condition of the options is met; returns the exit status. `options.contentDir` names
/// the content root (main finds the default one beside the executable).
int RunGame(const Options& options);

}  // namespace app
