/*
 * Moves the player's progress on by one level and stores it. While the shown number is below the
 * authored count the index steps by one; from then on it is taken from the front of a shuffled
 * queue, which is refilled once it runs empty. OnCreate builds the serializer that the other
 * methods dereference, so it has to run first.
 */
#include "save/LevelDataManager.h"

#include "foundation/Shuffle.h"
#include "platform/core/Application.h"

void LevelDataManager::OnCreate() {
    PersistentSingleton<LevelDataManager>::OnCreate();
    std::string path = engine::Application::persistentDataPath() + "/" + Constants::LevelDataFileName;
    serializer = std::make_unique<JsonSerializer<LevelData>>(path);
}

void LevelDataManager::AdvanceLevel(int allLevelsLength, int repeatingLevelsLength) {
    SetCurrentLevelIndex(allLevelsLength, repeatingLevelsLength);
    serializer->Data().currentLevelToDisplay += 1;
    Save();
}

void LevelDataManager::ResetData() {
    serializer->Data() = LevelData{};
    Save();
}

void LevelDataManager::SetCurrentLevelIndex(int allLevelsLength, int repeatingLevelsLength) {
    LevelData& data = serializer->Data();
    // Sees the shown number before AdvanceLevel raises it. With 10 authored levels, number 9 at
    // index 8 moves to index 9, the last one; number 10 then goes to the queue.
    if (data.currentLevelToDisplay < allLevelsLength) {
        data.currentLevelIndex += 1;
        return;
    }
    if (data.levelIndicesToRepeat.empty()) {
        GenerateNewRandomLoop(repeatingLevelsLength);
    }
    // Still empty when repeatingLevelsLength is 0 or less; front() below needs an element.
    // AdvanceLevel raises the shown number and saves in this case too.
    if (data.levelIndicesToRepeat.empty()) {
        engine::Log::Warning("LevelDataManager: no repeatable levels to continue with (" +
                             std::to_string(repeatingLevelsLength) + "); the level index stays at " +
                             std::to_string(data.currentLevelIndex));
        return;
    }
    data.currentLevelIndex = data.levelIndicesToRepeat.front();
    data.levelIndicesToRepeat.erase(data.levelIndicesToRepeat.begin());
}

void LevelDataManager::GenerateNewRandomLoop(int loopLength) {
    auto& queue = serializer->Data().levelIndicesToRepeat;
    for (int i = 0; i < loopLength; ++i) {
        queue.push_back(i);
    }
    Extension::Shuffle(queue);
}

void LevelDataManager::Save() {
    // A failed save must not end the game: the progress stays in memory and the next save tries again.
    try {
        serializer->SaveData();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("LevelDataManager: progress not saved: ") + e.what());
    }
}
