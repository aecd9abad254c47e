#include <initializer_list>
#include <string>
#include <utility>

#include "flow/CameraController.h"
#include "flow/GameController.h"
#include "flow/GameLoader.h"
#include "flow/LevelContent.h"
#include "flow/LevelManager.h"
#include "flow/SettingsChoices.h"
#include "flow/UImanager.h"
#include "platform/content/TypeRegistry.h"

namespace {

/// The first of `references` (whether set, field name) that is empty, as a load problem; "" when all are
/// set.
std::string FirstEmpty(std::initializer_list<std::pair<bool, const char*>> references) {
    for (auto [set, name] : references) {
        if (!set) {
            return std::string("the reference \"") + name + "\" is empty";
        }
    }
    return {};
}

}  // namespace

void RegisterFlowTypes() {
    using engine::content::Types;
    Types()
        .Asset<LevelContent>("LevelContent", "Level/Level Content", "New Level Content")
        .Field("prefab", &LevelContent::prefab)
        .Field("levelNavMesh", &LevelContent::levelNavMesh)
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

    Types()
        .Component<LevelManager>("LevelManager")
        .Field("allLevels", &LevelManager::allLevels)
        .Field("levelsToRepeatAfterCompletion", &LevelManager::levelsToRepeatAfterCompletion)
        .Field("GameCam", &LevelManager::GameCam)
        .Field("UIcam", &LevelManager::UIcam)
        .Field("gameEvent", &LevelManager::gameEvent)
        .Field("gameRestartGameEvent", &LevelManager::gameRestartGameEvent)
        .Field("levelT", &LevelManager::levelT)
        .Field("bannerTwin", &LevelManager::bannerTwin)
        .Field("bannerTfail", &LevelManager::bannerTfail)
        .Operation("LevelCompleted", &LevelManager::LevelCompleted)
        .Operation("RestartGame", &LevelManager::RestartGame)
        .Operation("Reset", &LevelManager::Reset)
        .Operation("TextConfiguration", &LevelManager::TextConfiguration)
        .Operation("GameConfiguration",
                   [](LevelManager& manager, engine::SceneObject* level) {
                       if (level) {
                           manager.GameConfiguration(*level);
                       }
                   })
        .Check(LevelManager::AuthoringProblem);

    Types()
        .Component<GameController>("GameController")
        .Field("successPanel", &GameController::successPanel)
        .Field("confetti", &GameController::confetti)
        .Operation("GameFinish", &GameController::GameFinish)
        .Check([](const GameController& c) {
            return FirstEmpty({{bool(c.successPanel), "successPanel"}});
        });

    Types()
        .Component<UImanager>("UImanager")
        .Field("inGamePanel", &UImanager::inGamePanel)
        .Field("successGamePanel", &UImanager::successGamePanel)
        .Field("FailPanel", &UImanager::FailPanel)
        .Field("gameEvent", &UImanager::gameEvent)
        .Operation("PlayButton", &UImanager::PlayButton)
        .Operation("_ShowInGamePanel", &UImanager::_ShowInGamePanel)
        .Operation("_OffSuccessGamePanel", &UImanager::_OffSuccessGamePanel)
        .Operation("_ShowFailPanel", &UImanager::_ShowFailPanel)
        .Operation("_OffFailPanel", &UImanager::_OffFailPanel)
        .Check([](const UImanager& m) {
            return FirstEmpty({{bool(m.inGamePanel), "inGamePanel"},
                               {bool(m.successGamePanel), "successGamePanel"},
                               {bool(m.FailPanel), "FailPanel"},
                               {bool(m.gameEvent), "gameEvent"}});
        });

    Types()
        .Component<CameraController>("CameraController")
        .Field("gameCam", &CameraController::gameCam)
        .Field("uiCam", &CameraController::uiCam)
        .Operation("FocusGameCamera", &CameraController::FocusGameCamera)
        .Operation("FocusUIcamera", &CameraController::FocusUIcamera)
        .Check([](const CameraController& c) {
            return FirstEmpty({{bool(c.gameCam), "gameCam"}, {bool(c.uiCam), "uiCam"}});
        });
}
