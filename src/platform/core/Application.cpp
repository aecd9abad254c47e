/*
 * Chooses and checks the folder for saved data, locks it to one process, and passes quit requests
 * to the current world. PrepareDataFolder and Acquire report failure as a text fragment without
 * the path, and success as an empty string. DataFolderLock takes its folder from the world it was
 * built with, while persistentDataPath and the quit functions ask the current world.
 */
#include "platform/core/Application.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/World.h"

namespace engine::Application {

std::string DefaultDataPath() {
    // A variable that is set but empty counts as unset, so the choice falls through to the next
    // one.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/bulwark";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/bulwark";
    }
    return ".bulwark-data";
}

std::string PrepareDataFolder(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec)) {
        return "is not a folder";
    }
    std::filesystem::create_directories(path, ec);
    if (ec) {
        return "cannot be made: " + ec.message();
    }
    // Only writing a file shows that we may: permissions, read-only mounts and /proc all answer differently.
    std::string probe = path + "/.bulwark-write-check-" + std::to_string(::getpid());
    // O_EXCL refuses a name that already exists, so the unlink below removes only a file made
    // here.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::string("cannot be written: ") + std::strerror(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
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

namespace engine {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the descriptor ends the lock; the file stays for the next game
    }
}

std::string DataFolderLock::Acquire() {
    // A second open would carry its own flock, which clashes with the one already held, and the
    // world would be told that another game has its folder.
    if (fd_ >= 0) {
        return {};
    }
    const std::string file = world_.dataPath() + "/bulwark.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return std::string("cannot be locked: ") + std::strerror(errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so the reason is saved first.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? "is in use by another game"
                                    : std::string("cannot be locked: ") + std::strerror(error);
    }
    fd_ = fd;
    return {};
}

}  // namespace engine
