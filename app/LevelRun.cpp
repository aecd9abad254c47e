/*
 * Resolves the asked level through the playtest's own table, then fills a new temporary folder
 * with progress for it. The folder lives exactly as long as the object that made it.
 */
#include "LevelRun.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "Playtest.h"

namespace app {

namespace fs = std::filesystem;

// The path is set only once mkdtemp has succeeded, so a failed Prepare leaves nothing to delete.
// The error_code overload keeps the destructor from throwing.
LevelRunFolder::~LevelRunFolder() {
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
}

std::string LevelRunFolder::Prepare(const std::string& contentDir, const std::string& level,
                                    const std::string& dataDir, bool* unknownLevel) {
    if (unknownLevel) {
        *unknownLevel = false;
    }
    std::vector<PlaytestLevel> levels;
    try {
        levels = ReadPlaytestLevels(contentDir);
    } catch (const std::exception& e) {
        return e.what();
    }
    const PlaytestLevel* chosen = FindPlaytestLevel(levels, level);
    if (!chosen) {
        if (unknownLevel) {
            *unknownLevel = true;
        }
        return "--level: no level '" + level + "' in the game scene; its levels are " +
               ListPlaytestLevels(levels);
    }
    std::string folder = (fs::temp_directory_path() / "bulwark-level-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        return "--level: cannot make a temporary folder under " + fs::temp_directory_path().string();
    }
    path_ = folder;
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // Prepare returns.
    std::ofstream(fs::path(path_) / "level.dat", std::ios::binary) << FreshProgressFor(*chosen);
    // The player's settings (sound, quality, haptics) carry over; whatever the run changes stays here.
    std::error_code ec;
    const fs::path preferences = fs::path(dataDir) / "preferences.json";
    if (!dataDir.empty() && fs::is_regular_file(preferences, ec)) {
        // A failed copy is ignored: the run then simply starts without those preferences.
        fs::copy_file(preferences, fs::path(path_) / "preferences.json", ec);
    }
    return {};
}

}  // namespace app
