/*
 * Declares the game-flow types to the content registry: the fields authored data may set, the
 * rules those fields must meet, and the operations that can be called by name. The rules stand in
 * for tests in the flow code, which often dereferences its references directly. LevelManager also
 * asks the registry for its problems when it is created, so its rules hold for a manager assembled
 * in code too.
 */
#include "flow/CameraController.h"
#include "flow/GameController.h"
#include "flow/GameLoader.h"
#include "flow/LevelContent.h"
#include "flow/LevelManager.h"
#include "flow/SettingsChoices.h"
#include "flow/UImanager.h"
#include "platform/content/TypeRegistry.h"

namespace bulwark::flow {

void RegisterFlowTypes() {
    using engine::content::Types;
    // The check passes an unset prefab without complaint, so the Required rule is what reports
    // that case; the check covers only a template lacking the expected children.
    Types()
        .Asset<LevelContent>("LevelContent", "Level/Level Content", "New Level Content")
        .Field("prefab", &LevelContent::prefab)
        .Required()
        .Field("levelNavMesh", &LevelContent::levelNavMesh)
        .Required()
        .Check(LevelContentProblem);
    Types()
        .Component<PauseControl>("PauseControl")
        .Operation("Pause", &PauseControl::Pause)
        .Operation("Resume", &PauseControl::Resume);
    Types()
        .Component<QualityChoice>("QualityChoice")
        .Field("label", &QualityChoice::label)
        .Operation("Next", &QualityChoice::Next);
    Types().Component<GameLoader>("GameLoader").Operation("LoadGame", &GameLoader::LoadGame);

    // The list sizes protect the successor rule in SetLevelContent, which indexes without a range
    // test. In both lists stored index 3 leads to entry 4, so five entries are needed. In
    // allLevels index 4 leads back to entry 1; in the repeat list 0 and 4 draw a random successor
    // instead. Change these counts only together with that rule.
    Types()
        .Component<LevelManager>("LevelManager")
        .Field("allLevels", &LevelManager::allLevels)
        .Count(LevelManager::kMinAuthoredLevels)
        .Required()
        .Field("levelsToRepeatAfterCompletion", &LevelManager::levelsToRepeatAfterCompletion)
        .Count(LevelManager::kRepeatableLevels, LevelManager::kRepeatableLevels)
        .Required()
        .Field("GameCam", &LevelManager::GameCam)
        .Required()
        .Field("UIcam", &LevelManager::UIcam)
        .Required()
        .Field("gameEvent", &LevelManager::gameEvent)
        .Required()
        .Field("gameRestartGameEvent", &LevelManager::gameRestartGameEvent)
        .Required()
        .Field("levelT", &LevelManager::levelT)
        .Required()
        .Field("bannerTwin", &LevelManager::bannerTwin)
        .Required()
        .Field("bannerTfail", &LevelManager::bannerTfail)
        .Required()
        .Operation("LevelCompleted", &LevelManager::LevelCompleted)
        .Operation("RestartGame", &LevelManager::RestartGame)
        .Operation("Reset", &LevelManager::Reset)
        .Operation("TextConfiguration", &LevelManager::TextConfiguration)
        .Operation("GameConfiguration", [](LevelManager& manager, engine::SceneObject* level) {
            // GameConfiguration takes a reference, so a call without a level object is dropped
            // here.
            if (level) {
                manager.GameConfiguration(*level);
            }
        });

    // Confetti is not required, because GameFinish looks it up again at each win and copes with
    // finding none.
    Types()
        .Component<GameController>("GameController")
        .Field("successPanel", &GameController::successPanel)
        .Required()
        .Field("confetti", &GameController::confetti)
        .Operation("GameFinish", &GameController::GameFinish);

    Types()
        .Component<UImanager>("UImanager")
        .Field("inGamePanel", &UImanager::inGamePanel)
        .Required()
        .Field("successGamePanel", &UImanager::successGamePanel)
        .Required()
        .Field("FailPanel", &UImanager::FailPanel)
        .Required()
        .Field("gameEvent", &UImanager::gameEvent)
        .Required()
        .Operation("PlayButton", &UImanager::PlayButton)
        .Operation("_ShowInGamePanel", &UImanager::_ShowInGamePanel)
        .Operation("_OffSuccessGamePanel", &UImanager::_OffSuccessGamePanel)
        .Operation("_ShowFailPanel", &UImanager::_ShowFailPanel)
        .Operation("_OffFailPanel", &UImanager::_OffFailPanel);

    // Both cameras are required because either focus operation writes to both of them.
    Types()
        .Component<CameraController>("CameraController")
        .Field("gameCam", &CameraController::gameCam)
        .Required()
        .Field("uiCam", &CameraController::uiCam)
        .Required()
        .Operation("FocusGameCamera", &CameraController::FocusGameCamera)
        .Operation("FocusUIcamera", &CameraController::FocusUIcamera);
}

}  // namespace bulwark::flow
