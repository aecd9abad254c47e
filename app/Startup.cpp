/*
 * Finds the executable and its content, and tests output paths before a run. The file system calls
 * take an error_code, so an expected failure becomes a return value and not an exception.
 */
#include "Startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace fs = std::filesystem;

fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return self;
    }
    return fs::absolute(argv0 ? argv0 : "", ec);
}

std::string FindContentRoot(const fs::path& executable, std::string* looked) {
    const fs::path folder = executable.parent_path();
    // The order is the preference: content beside the executable wins over the installed folder.
    const fs::path candidates[] = {folder / "content",
                                   (folder / BULWARK_INSTALLED_CONTENT).lexically_normal()};
    std::error_code ec;
    for (const fs::path& candidate : candidates) {
        if (fs::is_directory(candidate, ec)) {
            return candidate.string();
        }
    }
    if (looked) {
        *looked = candidates[0].string() + " and " + candidates[1].string();
    }
    return {};
}

std::string CheckWritableFile(const std::string& path, bool createFolders) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return "is a folder";
    }
    const fs::path parent = fs::path(path).parent_path();
    if (createFolders && !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            return "cannot make its folder " + parent.string() + ": " + ec.message();
        }
    }
    // symlink_status does not follow links, so a link at the path counts as existing and is not
    // removed below.
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    // Opening for append without truncating leaves an existing file's content alone. O_NONBLOCK
    // makes a pipe without a reader fail at once instead of hanging.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::string("cannot be written: ") + std::strerror(errno);
    }
    ::close(fd);
    if (!existed) {
        ::unlink(path.c_str());
    }
    return {};
}

}  // namespace app
