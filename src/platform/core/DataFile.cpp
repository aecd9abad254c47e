/*
 * Reads a whole file within a size limit and, for a store's own file, decides what follows when
 * that fails. ReadFileSafely turns each outcome into a FileRead, and DataFile::Read maps its
 * status to the text, to silence for a missing file, to leaving the path alone with saving turned
 * off, or to Damaged. Damaged moves the file away through KeepAside and turns saving off when the
 * move fails. Once writable_ is false, nothing here sets it back.
 */
#include "platform/core/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor twice, and by the second time its number may belong
    // to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

FileRead Problem(FileReadStatus status, std::string problem) {
    FileRead r;
    r.status = status;
    r.problem = std::move(problem);
    return r;
}

bool Exists(const std::string& path) {
    // lstat looks at a link itself rather than its target, so a link that leads nowhere still
    // counts as existing. OpenError and RenameNoReplace both rely on this.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Renames without replacing: false with errno EEXIST when `to` exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifndef __EMSCRIPTEN__  // the page's file system has no such flag, and the page is its only writer
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two errors can mean that the call or its flag is not supported, so the check below
    // takes over. Other errors, EEXIST among them, go back to KeepAside in errno.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // A file system without the no-replace flag: check first (a race with another writer is unlikely here).
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// What stands there when it is not a regular file, as a problem; Read when it is one.
FileRead Classify(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return Problem(FileReadStatus::Folder, "is a folder, not a file");
    }
    if (!S_ISREG(st.st_mode)) {
        return Problem(FileReadStatus::Unreadable,
                       std::string("is ") + KindOf(st.st_mode) + ", not a regular file");
    }
    // Read only says that the type is acceptable; no text has been read yet.
    return Problem(FileReadStatus::Read, "");
}

FileRead OpenError(const std::string& path, int error) {
    if (error == ENOENT) {
        // stat follows links and gives ENOENT both for an empty path and for a dangling link.
        // Reported as Missing, the link would be passed over without a warning instead of being
        // kept aside.
        if (Exists(path)) {
            return Problem(FileReadStatus::Unreadable, "is a link to a file that does not exist");
        }
        return Problem(FileReadStatus::Missing, "");
    }
    if (error == EACCES || error == EPERM) {
        return Problem(FileReadStatus::NotPermitted, std::string("cannot be read: ") + std::strerror(error));
    }
    return Problem(FileReadStatus::Unreadable, std::string("cannot be opened: ") + std::strerror(error));
}

}  // namespace

std::string DescribeByteCount(std::uintmax_t bytes) {
    constexpr std::uintmax_t kMiB = 1024 * 1024;
    // Only whole multiples are shortened: 1048576 gives "1 MiB", while 1572864 stays "1572864
    // bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

FileRead ReadFileSafely(const std::string& path, std::uintmax_t maxBytes) {
    // Look before opening: opening a device can itself do something, and opening a FIFO waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return OpenError(path, errno);
    }
    if (FileRead kind = Classify(st); kind.status != FileReadStatus::Read) {
        return kind;
    }
    // Non-blocking all the same, in case a FIFO took the file's place since.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return OpenError(path, errno);
    }
    Descriptor file(fd);
    // The path may name another file by now, so the type check is repeated on what was really
    // opened. This also refreshes st_size for the limit check.
    if (::fstat(fd, &st) != 0) {
        return Problem(FileReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (FileRead kind = Classify(st); kind.status != FileReadStatus::Read) {
        return kind;
    }
    const std::string tooLarge = "is larger than " + DescribeByteCount(maxBytes);
    // A file of exactly maxBytes passes. Checking here also bounds the reserve below.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        return Problem(FileReadStatus::Unreadable,
                       tooLarge + " (" + std::to_string(static_cast<long long>(st.st_size)) + " bytes)");
    }
    FileRead r;
    r.status = FileReadStatus::Read;
    r.text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Problem(FileReadStatus::Unreadable,
                           std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) {
            return r;
        }
        r.text.append(buffer, static_cast<size_t>(n));
        // The size from fstat may be out of date, so the running total is checked after each
        // chunk.
        if (r.text.size() > maxBytes) {
            return Problem(FileReadStatus::Unreadable, tooLarge);  // it grew while we read it
        }
    }
}

KeptAside KeepAside(const std::string& path) {
    constexpr int kMostKeptFiles = 1000;
    KeptAside result;
    for (int n = 1; n <= kMostKeptFiles; ++n) {
        // The first name has no number: n = 1 gives "<path>.bad", n = 2 gives "<path>.bad.2", and
        // the last try is "<path>.bad.1000".
        std::string target = path + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
        if (RenameNoReplace(path, target)) {
            result.keptAs = target;
            return result;
        }
        // A taken name moves on to the next number. Any other error is about more than the name,
        // so the search stops and reports it.
        if (errno != EEXIST && errno != ENOTEMPTY) {
            result.error = std::strerror(errno);
            return result;
        }
    }
    result.error = "there are already " + std::to_string(kMostKeptFiles) + " kept copies";
    return result;
}

DataFile::DataFile(std::string path, std::string freshStart)
    : path_(std::move(path)), freshStart_(std::move(freshStart)) {}

std::optional<std::string> DataFile::Read() {
    FileRead read = ReadFileSafely(path_);
    // Set on every call, so missing() describes the latest Read.
    missing_ = read.status == FileReadStatus::Missing;
    switch (read.status) {
        case FileReadStatus::Read:
            // The text is a member of a local, which a plain return would copy, so it is moved
            // out.
            return std::move(read.text);
        case FileReadStatus::Missing:
            break;
        case FileReadStatus::NotPermitted:
        case FileReadStatus::Folder:
            // The file may be perfectly good, so it is not renamed; clearing the flag tells the
            // store not to write over it.
            writable_ = false;
            Log::Warning(path_ + ": " + read.problem + "; " + freshStart_ +
                         ", which will not be saved there");
            break;
        case FileReadStatus::Unreadable:
            Damaged(read.problem);
            break;
    }
    return std::nullopt;
}

void DataFile::Damaged(const std::string& reason) {
    KeptAside kept = KeepAside(path_);
    // The move has freed the path, so writable_ is left as it was and a new file can be saved
    // there.
    if (kept) {
        Log::Warning(path_ + ": " + reason + "; " + freshStart_ + " (the old file is kept as " + kept.keptAs +
                     ")");
        return;
    }
    // Saving would destroy the only copy of what the player had.
    writable_ = false;
    Log::Warning(path_ + ": " + reason + "; " + freshStart_ + ", which will not be saved: the old file " +
                 "could not be kept aside (" + kept.error + ")");
}

}  // namespace engine
