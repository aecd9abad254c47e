#pragma once
// Owns the progress store and the rule that moves the player on to the next level.

#include <cstdint>
#include <memory>

#include "foundation/Singleton.h"
#include "save/JsonSerializer.h"
#include "save/LevelData.h"

namespace bulwark::save {

class LevelDataManager : public foundation::PersistentSingleton<LevelDataManager> {
public:
    int currentLevelIndex() const { return serializer->Data().currentLevelIndex; }
    int currentLevelToDisplay() const { return serializer->Data().currentLevelToDisplay; }
    /// The whole record (for diagnostics and tests).
    const LevelData& data() const { return serializer->Data(); }
    const std::string& path() const { return serializer->Path(); }

    /// One completed level: chooses the next index (0 for one outside its list, as the level manager plays
    /// it), counts the shown number up (it stays at the 32-bit limit) and saves.
    void AdvanceLevel(int allLevelsLength, int repeatingLevelsLength);
    /// Back to a new record, written to the file.
    void ResetData();
    /// Replaces the level index in memory only (the next save writes it); for a stored index that lies
    /// outside the level lists.
    void CorrectLevelIndex(int index) { serializer->Data().currentLevelIndex = index; }

protected:
    void OnCreate() override;

private:
    void SetCurrentLevelIndex(int allLevelsLength, int repeatingLevelsLength);
    void GenerateNewRandomLoop(int loopLength);
    /// `index` when it lies inside a list of `listLength` levels, else 0 after a warning.
    static int PlayableIndex(int64_t index, int listLength, const char* what, const char* listName);
    void Save();

    std::unique_ptr<JsonSerializer<LevelData>> serializer;
};

}  // namespace bulwark::save
