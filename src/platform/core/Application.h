#pragma once
// Application-level facts: the persistent data folder, the lock that keeps it to one game, and quitting.

#include <string>

#include "platform/core/World.h"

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

namespace engine {

/// Keeps the world's data folder to this world while it lives: an exclusive lock (flock) on the file
/// "bulwark.lock" in it, so that two games on one folder never write over each other's progress. Released
/// with the world (its systems go after its objects, so the last save happens under the lock).
class DataFolderLock : public WorldSystem {
public:
    explicit DataFolderLock(World& world) : world_(world) {}
    ~DataFolderLock() override;
    /// Takes the lock; returns why it cannot ("is in use by another game", "cannot be locked: ..."), or an
    /// empty string once held. Asking again while held is a no-op.
    std::string Acquire();

private:
    World& world_;
    int fd_ = -1;
};

}  // namespace engine
