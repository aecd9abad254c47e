/*
 * Wraps the engine's atomic write and guarded read, turning every read status other than success
 * into an exception that starts with the path.
 */
#include "save/FileUtils.h"

#include <stdexcept>

#include "platform/core/AtomicFile.h"
#include "platform/core/DataFile.h"

namespace bulwark::save {

void FileUtils::SaveToDisk(const std::string& s, const std::string& path) {
    engine::WriteFileAtomically(path, s);
}

std::string FileUtils::LoadFromDisk(const std::string& path) {
    engine::FileRead read = engine::ReadFileSafely(path);
    if (read.status == engine::FileReadStatus::Missing) {
        throw std::runtime_error(path + ": no such file");
    }
    if (read.status != engine::FileReadStatus::Read) {
        throw std::runtime_error(path + ": " + read.problem);
    }
    // A member is not moved implicitly on return; std::move avoids copying the text.
    return std::move(read.text);
}

}  // namespace bulwark::save
