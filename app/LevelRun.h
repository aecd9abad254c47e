#pragma once
// `bulwark --level N`: a run that starts at one level of the game scene, the way the playtest starts each
// level, for a level author trying a change. It plays in a data folder of its own whose "level.dat" starts
// at that level, so the player's saved progress is neither read nor written.

#include <string>

namespace app {

/// A temporary data folder prepared for a run that starts at one level; removed when this goes away.
class LevelRunFolder {
public:
    LevelRunFolder() = default;
    LevelRunFolder(const LevelRunFolder&) = delete;
    LevelRunFolder& operator=(const LevelRunFolder&) = delete;
    ~LevelRunFolder();

    /// Makes the folder for `level` (its number in the playtest table, or its name) of the game scene in
    /// `contentDir`, with a fresh "level.dat" for it and a copy of the preferences of `dataDir` (the
    /// player's data folder; empty: none copied). Returns an error line, empty on success;
    /// `unknownLevel` tells whether the error is that no level goes by that name (a bad argument).
    std::string Prepare(const std::string& contentDir, const std::string& level, const std::string& dataDir,
                        bool* unknownLevel = nullptr);

    /// The folder to run in (empty before a successful Prepare).
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace app
