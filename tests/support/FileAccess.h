#pragma once
// Helpers for tests of files the game may not read or write. Tests often run
// as root (CI containers), where file permissions do not apply; while a
// NoFileAccessOverride exists they apply to this thread as to any user.

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace testing_support {

/// Drops the capabilities that bypass file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from this
/// thread's effective set, and gives them back on destruction. Without them nothing changes.
class NoFileAccessOverride {
public:
    NoFileAccessOverride() {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~NoFileAccessOverride() {
        if (dropped_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    NoFileAccessOverride(const NoFileAccessOverride&) = delete;
    NoFileAccessOverride& operator=(const NoFileAccessOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

/// The permission bits of `path` (0 when it does not exist).
inline unsigned PermissionBits(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace testing_support
