#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/core/Log.h"

namespace engine {

namespace {

struct Fault {
    AtomicWriteStep step = AtomicWriteStep::Create;
    int error = 0;
};

Fault& TestFault() {
    static Fault fault;
    return fault;
}

// True when a test asked this step to fail; sets errno as the failing call would.
bool Injected(AtomicWriteStep step) {
    const Fault& f = TestFault();
    if (f.error != 0 && f.step == step) {
        errno = f.error;
        return true;
    }
    return false;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

// A name no other writer uses at the same time: the process id and a counter of this process's writes.
std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// Owns the temporary file until it has been renamed: closes its descriptor and removes it on every failure.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = TemporaryName(target);
            fd_ = Injected(AtomicWriteStep::Create)
                      ? -1
                      : ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd_ >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            Fail("cannot create", path_, errno);
        }
    }
    ~TemporaryFile() {
        Close();
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(std::string_view bytes) {
        const char* data = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            ssize_t n = Injected(AtomicWriteStep::Write) ? -1 : ::write(fd_, data, left);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail("cannot write", path_, errno);
            }
            data += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Flushes to disk and closes; a close that fails may have lost written bytes, so it fails the write too.
    void FlushAndClose() {
        if (Injected(AtomicWriteStep::Flush) || ::fsync(fd_) != 0) {
            Fail("cannot flush", path_, errno);
        }
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            Fail("cannot close", path_, errno);
        }
    }
    void RenameTo(const std::string& target) {
        if (Injected(AtomicWriteStep::Rename) || ::rename(path_.c_str(), target.c_str()) != 0) {
            Fail("cannot replace", target, errno);
        }
        renamed_ = true;
    }

private:
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Makes the rename itself durable. On a page the files live in memory, and durable means the browser's
// storage: the page writes them back there (Module.bulwarkPersist, app/web/page.js).
void FlushFolder(const std::filesystem::path& target) {
#ifdef __EMSCRIPTEN__
    (void)target;
    EM_ASM({
        if (Module.bulwarkPersist)
            Module.bulwarkPersist();
    });
    return;
#endif
    std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (Injected(AtomicWriteStep::FlushFolder) || ::fsync(fd) != 0) {
            error = errno;
        }
        ::close(fd);
    }
    // Some file systems cannot flush a folder (EINVAL); that is not worth a word.
    if (error != 0 && error != EINVAL) {
        Log::Warning(target.string() + ": saved, but its folder could not be flushed to disk (" +
                     std::strerror(error) + ")");
    }
}

}  // namespace

void SetAtomicWriteFaultForTests(AtomicWriteStep step, int error) {
    TestFault() = {step, error};
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    {
        TemporaryFile temp(path);
        temp.Write(bytes);
        temp.FlushAndClose();
        temp.RenameTo(path);
    }
    FlushFolder(target);
}

}  // namespace engine
