#include "flow/LevelManager.h"

#include <stdexcept>

#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/Navigation.h"
#include "save/LevelDataManager.h"
#include "services/AppEvents.h"

namespace {

LevelDataManager& Store(const LevelManager& manager) {
    LevelDataManager* store = LevelDataManager::Instance();
    if (!store) {
        throw std::runtime_error("LevelManager on '" + manager.sceneObject().name() +
                                 "': the progress store (LevelDataManager) must come before the level "
                                 "manager in the scene");
    }
    return *store;
}

}  // namespace

void LevelManager::OnCreate() {
    PersistentSingleton<LevelManager>::OnCreate();
    Store(*this);  // the scene must have created the progress store first
    // Loaded content keeps the declared rules; this catches a manager put together in code.
    if (std::vector<std::string> problems = engine::content::Types().Problems(*this); !problems.empty()) {
        throw std::invalid_argument("LevelManager on '" + sceneObject().name() + "': " + problems.front());
    }
    Initialize();
}

void LevelManager::Initialize() {
    Reset();
    SetLevelContent();
    levelGO = &engine::Instantiate(*currentLevelContent->prefab);
    levelGO2 = &PlaceNextInstance(*currentLevelContent2);
    GameConfiguration(*levelGO);
    AddPairNavMeshes();
    ReportLevelEvent(Consts::EventNames::LEVEL_START);
}

void LevelManager::SetLevelContent() {
    LevelDataManager& store = Store(*this);
    const int64_t shown = store.currentLevelToDisplay();
    if (shown - 1 < static_cast<int64_t>(allLevels.size())) {
        currentLevelContent = &StoredLevel(allLevels, "allLevels", store.currentLevelIndex());
        const int i = store.currentLevelIndex();
        const int next = i > 3 ? i - 3 : i + 1;
        currentLevelContent2 = allLevels[static_cast<size_t>(next)];
    } else {
        currentLevelContent = &StoredLevel(levelsToRepeatAfterCompletion, "levelsToRepeatAfterCompletion",
                                           store.currentLevelIndex());
        const int i = store.currentLevelIndex();
        const int next = (i == 0 || i == 4) ? engine::Random::Range(2, 4) : i + 1;
        currentLevelContent2 = levelsToRepeatAfterCompletion[static_cast<size_t>(next)];
    }
}

LevelContent& LevelManager::StoredLevel(const std::vector<engine::Ref<LevelContent>>& list,
                                        const char* listName, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        // Content changed since the file was written, or the file was edited by hand: carry on from the
        // first level of the list; the next completion saves the corrected index as usual.
        engine::Log::Warning("LevelManager: the stored level index " + std::to_string(index) +
                             " lies outside \"" + listName + "\" (" + std::to_string(list.size()) +
                             " levels); playing index 0");
        Store(*this).CorrectLevelIndex(0);
        index = 0;
    }
    return *list[static_cast<size_t>(index)];
}

void LevelManager::GameConfiguration(engine::SceneObject& targetLevel) {
    TextConfiguration();
    // Level templates are checked at load for these two children.
    engine::Transform* characters = targetLevel.transform().Find("Characters");
    engine::Transform* player = characters ? characters->Find("Player") : nullptr;
    if (!player) {
        throw std::logic_error("the level '" + targetLevel.name() +
                               "' has no direct child \"Characters\" holding a direct child \"Player\"");
    }
    TargetCharacters = &characters->sceneObject();
    target = &player->sceneObject();
    TargetCharacters->SetActive(true);
    GameCam->follow = target;
    UIcam->follow = target;
    gameEvent->Invoke();
}

void LevelManager::TextConfiguration() {
    levelT->SetText("LEVEL " + std::to_string(Store(*this).currentLevelToDisplay()));
    bannerTwin->SetText("LEVEL " + std::to_string(Store(*this).currentLevelToDisplay()) + " COMPLETED!");
    bannerTfail->SetText("LEVEL " + std::to_string(Store(*this).currentLevelToDisplay()) + " FAILED!");
}

void LevelManager::LevelCompleted() {
    ReportLevelEvent(Consts::EventNames::LEVEL_COMPLETE);
    Store(*this).AdvanceLevel(static_cast<int>(allLevels.size()),
                              static_cast<int>(levelsToRepeatAfterCompletion.size()));
    SetLevelContent();
    engine::Ref<engine::SceneObject> next = levelGO2;
    if (engine::SceneObject* won = levelGO.get()) {
        world().Destroy(*won);
    }
    GameConfiguration(*next);
    levelGO = next;
    levelGO2 = &PlaceNextInstance(*currentLevelContent2);
    PlaceNavMesh(*currentLevelContent2, *levelGO2);
    // The won level's copy goes once its successor's is in: two copies stand, however long the run.
    engine::Navigation::RemoveNavMeshData(playingNavMesh_);
    playingNavMesh_ = nextNavMesh_;
    nextNavMesh_ = engine::Navigation::AddNavMeshData(*currentLevelContent2->levelNavMesh);
    ReportLevelEvent(Consts::EventNames::LEVEL_START);
}

void LevelManager::RestartGame() {
    ReportLevelEvent(Consts::EventNames::LEVEL_FAILED);
    gameRestartGameEvent->Invoke();
    for (engine::Ref<engine::SceneObject>* instance : {&levelGO, &levelGO2}) {
        if (engine::SceneObject* level = instance->get()) {
            world().Destroy(*level);
        }
    }
    Reset();
    levelGO = &engine::Instantiate(*currentLevelContent->prefab);
    levelGO2 = &PlaceNextInstance(*currentLevelContent2);
    GameConfiguration(*levelGO);
    AddPairNavMeshes();
    ReportLevelEvent(Consts::EventNames::LEVEL_START);
}

void LevelManager::Reset() {
    engine::Navigation::RemoveAllNavMeshData();
    playingNavMesh_ = {};
    nextNavMesh_ = {};
}

engine::SceneObject& LevelManager::PlaceNextInstance(const LevelContent& content) {
    engine::Vector3 position = levelGO->transform().position();
    position.z += kNextLevelOffsetZ;
    return engine::Instantiate(*content.prefab, position, transform().rotation());
}

void LevelManager::PlaceNavMesh(const LevelContent& content, const engine::SceneObject& instance) {
    content.levelNavMesh->position = {0.0f, 0.0f, instance.transform().position().z + kNavMeshOffsetZ};
}

void LevelManager::AddPairNavMeshes() {
    // Both are placed before either is added, the playing level's first.
    PlaceNavMesh(*currentLevelContent, *levelGO);
    PlaceNavMesh(*currentLevelContent2, *levelGO2);
    playingNavMesh_ = engine::Navigation::AddNavMeshData(*currentLevelContent->levelNavMesh);
    nextNavMesh_ = engine::Navigation::AddNavMeshData(*currentLevelContent2->levelNavMesh);
}

void LevelManager::ReportLevelEvent(const char* eventName) const {
    FacebookEventHandler::Instance()->SendEvent(
        eventName,
        {{Consts::EventParameters::LEVEL, static_cast<int32_t>(Store(*this).currentLevelToDisplay())}});
}
