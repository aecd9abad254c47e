#include "flow/LevelManager.h"

#include <stdexcept>
#include <utility>

#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/Navigation.h"
#include "save/LevelDataManager.h"
#include "services/AppEvents.h"
#include "ui/BaseUI.h"

namespace bulwark::flow {

namespace {

save::LevelDataManager& Store(const LevelManager& manager) {
    save::LevelDataManager* store = save::LevelDataManager::Instance();
    if (!store) {
        throw std::runtime_error("LevelManager on '" + manager.sceneObject().name() +
                                 "': the progress store (LevelDataManager) must come before the level "
                                 "manager in the scene");
    }
    return *store;
}

}  // namespace

void LevelManager::OnCreate() {
    // One manager a run. A second one comes from loading the game scene again: the running manager's
    // levels, labels and cameras went with the scene it was made in, and the new scene's controls are
    // bound to its own manager, which the singleton destroys. Neither could go on soundly.
    if (LevelManager* running = Instance(); running && running != this) {
        throw std::logic_error("LevelManager on '" + sceneObject().name() +
                               "': another level manager already runs (on '" + running->sceneObject().name() +
                               "'); the game scene is loaded once a run");
    }
    foundation::PersistentSingleton<LevelManager>::OnCreate();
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
    ReportLevelEvent(services::Consts::EventNames::LEVEL_START);
}

void LevelManager::SetLevelContent() {
    save::LevelDataManager& store = Store(*this);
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
    // Entry 0 can serve as the fallback because the size limits rule out an empty list.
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
    // Raised last, so listeners find the labels, characters and cameras already set for this
    // level.
    gameEvent->Invoke();
}

void LevelManager::TextConfiguration() {
    levelT->SetText("LEVEL " + std::to_string(Store(*this).currentLevelToDisplay()));
    WriteBanner(*bannerTwin, pendingWinBanner_,
                "LEVEL " + std::to_string(Store(*this).currentLevelToDisplay()) + " COMPLETED!");
    WriteBanner(*bannerTfail, pendingFailBanner_,
                "LEVEL " + std::to_string(Store(*this).currentLevelToDisplay()) + " FAILED!");
}

namespace {

// On a screen whose panel is up: the banner is seen, or is fading out with its screen.
bool OnScreenThatIsUp(engine::TextLabel& banner) {
    engine::SceneObject& object = banner.sceneObject();
    return object.activeInHierarchy() && object.GetComponentInParent<ui::BaseUI>() != nullptr;
}

}  // namespace

// The win banner says which level was won until its screen is gone: NEXT starts the next level while the
// success panel still fades out, and the banner must not read the new number meanwhile.
void LevelManager::WriteBanner(engine::TextLabel& banner, std::optional<std::string>& pending,
                               std::string text) {
    if (OnScreenThatIsUp(banner)) {
        pending = std::move(text);
        return;
    }
    pending.reset();
    banner.SetText(std::move(text));
}

void LevelManager::OnLateFrame() {
    for (auto [banner, pending] :
         {std::pair{&bannerTwin, &pendingWinBanner_}, std::pair{&bannerTfail, &pendingFailBanner_}}) {
        if (*pending && (!*banner || !OnScreenThatIsUp(**banner))) {
            if (*banner) {
                (*banner)->SetText(std::move(**pending));
            }
            pending->reset();
        }
    }
}

void LevelManager::RequireSceneReferences(const char* operation, bool nextLevel) const {
    const std::pair<bool, const char*> references[] = {
        {!nextLevel || static_cast<bool>(levelGO2), "the next level (\"levelGO2\")"},
        {static_cast<bool>(GameCam), "\"GameCam\""},
        {static_cast<bool>(UIcam), "\"UIcam\""},
        {static_cast<bool>(levelT), "\"levelT\""},
        {static_cast<bool>(bannerTwin), "\"bannerTwin\""},
        {static_cast<bool>(bannerTfail), "\"bannerTfail\""},
    };
    for (auto [set, name] : references) {
        if (!set) {
            throw std::logic_error("LevelManager on '" + sceneObject().name() + "': " + operation + ": " +
                                   name + " is gone with the scene that held it");
        }
    }
}

void LevelManager::LevelCompleted() {
    RequireSceneReferences("LevelCompleted", true);
    ReportLevelEvent(services::Consts::EventNames::LEVEL_COMPLETE);
    const engine::Ref<LevelContent> placedNext = currentLevelContent2;
    Store(*this).AdvanceLevel(static_cast<int>(allLevels.size()),
                              static_cast<int>(levelsToRepeatAfterCompletion.size()));
    SetLevelContent();
    if (engine::SceneObject* won = levelGO.get()) {
        world().Destroy(*won);
    }
    // The next instance was placed by the next-level rule, but the level played is the one the progress
    // records (after the authored levels, the next of the shuffled loop), so that RETRY and the next start
    // play it again. Where the two differ, the recorded level takes the next instance's place.
    if (placedNext != currentLevelContent) {
        ReplaceNextInstance(*currentLevelContent);
    }
    engine::Ref<engine::SceneObject> next = levelGO2;
    GameConfiguration(*next);
    levelGO = next;
    levelGO2 = &PlaceNextInstance(*currentLevelContent2);
    PlaceNavMesh(*currentLevelContent2, *levelGO2);
    // The won level's copy goes once its successor's is in: two copies stand, however long the run.
    engine::Navigation::RemoveNavMeshData(playingNavMesh_);
    playingNavMesh_ = nextNavMesh_;
    nextNavMesh_ = engine::Navigation::AddNavMeshData(*currentLevelContent2->levelNavMesh);
    ReportLevelEvent(services::Consts::EventNames::LEVEL_START);
}

void LevelManager::RestartGame() {
    RequireSceneReferences("RestartGame", false);
    ReportLevelEvent(services::Consts::EventNames::LEVEL_FAILED);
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
    ReportLevelEvent(services::Consts::EventNames::LEVEL_START);
}

// Clears the stored ids along with the data, so a later completion does not try to remove copies
// that are already gone.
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

void LevelManager::ReplaceNextInstance(const LevelContent& content) {
    engine::SceneObject& dropped = *levelGO2;
    const engine::Vector3 position = dropped.transform().position();
    world().Destroy(dropped);
    engine::Navigation::RemoveNavMeshData(nextNavMesh_);
    levelGO2 = &engine::Instantiate(*content.prefab, position, transform().rotation());
    PlaceNavMesh(content, *levelGO2);
    nextNavMesh_ = engine::Navigation::AddNavMeshData(*content.levelNavMesh);
}

// Writes the position into the content's own data object, so this must run before AddNavMeshData
// is called for it. An instance at z 100 puts the data at 86.
void LevelManager::PlaceNavMesh(const LevelContent& content, const engine::SceneObject& instance) {
    content.levelNavMesh->position = {0.0f, 0.0f, instance.transform().position().z + kNavMeshOffsetZ};
}

void LevelManager::AddPairNavMeshes() {
    // Each is added where it was just placed: the two may be one level content, whose one data asset the
    // second placement moves.
    PlaceNavMesh(*currentLevelContent, *levelGO);
    playingNavMesh_ = engine::Navigation::AddNavMeshData(*currentLevelContent->levelNavMesh);
    PlaceNavMesh(*currentLevelContent2, *levelGO2);
    nextNavMesh_ = engine::Navigation::AddNavMeshData(*currentLevelContent2->levelNavMesh);
}

void LevelManager::ReportLevelEvent(const char* eventName) const {
    services::FacebookEventHandler::Instance()->SendEvent(
        eventName, {{services::Consts::EventParameters::LEVEL,
                     static_cast<int32_t>(Store(*this).currentLevelToDisplay())}});
}

}  // namespace bulwark::flow
