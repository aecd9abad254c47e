#pragma once
// Whole-file text reads and writes.

#include <string>

namespace bulwark::save {

class FileUtils {
public:
    /// Replaces the file at `path` with `s` (UTF-8, no byte-order mark). The old contents stay intact until
    /// the new ones are complete: the bytes go to a temporary file that is renamed over `path`. Throws
    /// std::runtime_error naming the file when it cannot be written.
    static void SaveToDisk(const std::string& s, const std::string& path);
    /// The whole file as text, when it is a regular file of at most 1 MiB. Throws std::runtime_error naming
    /// the file and the reason otherwise.
    static std::string LoadFromDisk(const std::string& path);
};

class Constants {
public:
    static inline const std::string LevelDataFileName = "level.dat";
};

}  // namespace bulwark::save
