#include "save/LevelDataManager.h"

#include <limits>
#include <string>

#include "foundation/Shuffle.h"
#include "platform/core/Application.h"

namespace bulwark::save {

void LevelDataManager::OnCreate() {
    foundation::PersistentSingleton<LevelDataManager>::OnCreate();
    std::string path = engine::Application::persistentDataPath() + "/" + Constants::LevelDataFileName;
    serializer = std::make_unique<JsonSerializer<LevelData>>(path);
}

void LevelDataManager::AdvanceLevel(int allLevelsLength, int repeatingLevelsLength) {
    SetCurrentLevelIndex(allLevelsLength, repeatingLevelsLength);
    // At the 32-bit limit the shown number stays: one more would be a record the reader refuses.
    int32_t& shown = serializer->Data().currentLevelToDisplay;
    if (shown < std::numeric_limits<int32_t>::max()) {
        shown += 1;
    }
    Save();
}

void LevelDataManager::ResetData() {
    serializer->Data() = LevelData{};
    Save();
}

void LevelDataManager::SetCurrentLevelIndex(int allLevelsLength, int repeatingLevelsLength) {
    LevelData& data = serializer->Data();
    if (data.currentLevelToDisplay < allLevelsLength) {
        data.currentLevelIndex = PlayableIndex(int64_t{data.currentLevelIndex} + 1, allLevelsLength,
                                               "level index", "authored levels");
        return;
    }
    if (data.levelIndicesToRepeat.empty()) {
        GenerateNewRandomLoop(repeatingLevelsLength);
    }
    if (data.levelIndicesToRepeat.empty()) {
        engine::Log::Warning("LevelDataManager: no repeatable levels to continue with (" +
                             std::to_string(repeatingLevelsLength) + "); the level index stays at " +
                             std::to_string(data.currentLevelIndex));
        return;
    }
    data.currentLevelIndex = PlayableIndex(data.levelIndicesToRepeat.front(), repeatingLevelsLength,
                                           "queued level index", "repeatable levels");
    data.levelIndicesToRepeat.erase(data.levelIndicesToRepeat.begin());
}

// The level manager plays index 0 for an index outside its list (the content changed since the file was
// written, or the file was edited): the saved record says so too, so that the next start plays the same
// level without warning again.
int LevelDataManager::PlayableIndex(int64_t index, int listLength, const char* what, const char* listName) {
    if (index >= 0 && index < listLength) {
        return static_cast<int>(index);
    }
    engine::Log::Warning("LevelDataManager: the " + std::string(what) + " " + std::to_string(index) +
                         " lies outside the " + listName + " (" + std::to_string(listLength) +
                         " levels); playing index 0");
    return 0;
}

void LevelDataManager::GenerateNewRandomLoop(int loopLength) {
    auto& queue = serializer->Data().levelIndicesToRepeat;
    for (int i = 0; i < loopLength; ++i) {
        queue.push_back(i);
    }
    foundation::Extension::Shuffle(queue);
}

void LevelDataManager::Save() {
    // A failed save must not end the game: the progress stays in memory and the next save tries again.
    try {
        serializer->SaveData();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("LevelDataManager: progress not saved: ") + e.what());
    }
}

}  // namespace bulwark::save
