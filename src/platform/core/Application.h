#pragma once
// Application-level facts: the persistent data folder and quitting.

#include <string>

namespace engine::Application {

/// The default persistent data folder: $XDG_DATA_HOME/bulwark, else ~/.local/share/bulwark.
std::string DefaultDataPath();
/// Makes `path` ready to be the persistent data folder: creates it when missing and checks that it is a
/// folder we can write files in. Returns why not ("is not a folder", "cannot be written: Permission denied"),
/// or an empty string when it is ready.
std::string PrepareDataFolder(const std::string& path);
/// The current world's persistent data folder (created on first use).
const std::string& persistentDataPath();
/// Asks the program to stop; OnQuit runs for every live component.
void Quit();
bool isQuitting();

}  // namespace engine::Application
