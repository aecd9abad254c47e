#pragma once
// Application-level facts: the persistent data folder and quitting.

#include <string>

namespace engine::Application {

/// The default persistent data folder: $XDG_DATA_HOME/bulwark, else ~/.local/share/bulwark.
std::string DefaultDataPath();
/// The current world's persistent data folder (created on first use).
const std::string& persistentDataPath();
/// Asks the program to stop; OnQuit runs for every live component.
void Quit();
bool isQuitting();

}  // namespace engine::Application
