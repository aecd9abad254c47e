#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/World.h"

namespace engine::Application {

std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/bulwark";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/bulwark";
    }
    return ".bulwark-data";
}

const std::string& persistentDataPath() {
    const std::string& path = World::Current().dataPath();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

void Quit() {
    World::Current().Quit();
}
bool isQuitting() {
    World* w = World::CurrentOrNull();
    return w && w->quitRequested();
}

}  // namespace engine::Application
