#pragma once
// Owns the level lifecycle of the game scene. Two level instances stand at any
// time: the playing level and the next one, 100 units further along z. The
// manager picks their contents from the progress store, places them and their
// navigation data, points the cameras at the playing level's player, writes the
// level labels, raises the level-ready channel and reports the level events.
// Completing turns the next instance into the playing one (or the level the
// progress records, where the next-level rule placed another); restarting
// rebuilds both. Only the two standing instances keep navigation data in the
// navigation system: a won level's data goes with it, so nothing piles up over
// a long run.

#include <optional>
#include <string>
#include <vector>

#include "events/GameEvent.h"
#include "flow/LevelContent.h"
#include "foundation/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/TextLabel.h"

namespace bulwark::flow {

class LevelManager : public foundation::PersistentSingleton<LevelManager> {
public:
    /// Distance along z from the playing instance to the next one, world units.
    static constexpr float kNextLevelOffsetZ = 100.0f;
    /// A level's navigation data stands this far behind (on z) the level instance, world units.
    static constexpr float kNavMeshOffsetZ = -14.0f;
    /// Least number of authored levels the next-level rule needs.
    static constexpr int kMinAuthoredLevels = 5;
    /// Exact number of repeatable levels the next-level rule needs.
    static constexpr int kRepeatableLevels = 5;

    /// The authored levels, played first, in order (at least kMinAuthoredLevels).
    std::vector<engine::Ref<LevelContent>> allLevels;
    /// The levels played in shuffled loops once the authored ones are done (exactly kRepeatableLevels).
    std::vector<engine::Ref<LevelContent>> levelsToRepeatAfterCompletion;
    /// Content chosen for the playing level (not authored).
    engine::Ref<LevelContent> currentLevelContent;
    /// Content chosen for the next level (not authored).
    engine::Ref<LevelContent> currentLevelContent2;
    /// The playing level's instance (not authored).
    engine::Ref<engine::SceneObject> levelGO;
    /// The next level's instance (not authored).
    engine::Ref<engine::SceneObject> levelGO2;
    /// The game camera; follows the playing level's player.
    engine::Ref<engine::VirtualCamera> GameCam;
    /// The interface camera; follows the playing level's player.
    engine::Ref<engine::VirtualCamera> UIcam;
    /// Raised each time a level instance becomes the playing level.
    engine::Ref<events::GameEvent> gameEvent;
    /// Raised at the start of a restart.
    engine::Ref<events::GameEvent> gameRestartGameEvent;
    /// "LEVEL n".
    engine::Ref<engine::TextLabel> levelT;
    /// "LEVEL n COMPLETED!".
    engine::Ref<engine::TextLabel> bannerTwin;
    /// "LEVEL n FAILED!".
    engine::Ref<engine::TextLabel> bannerTfail;

    /// Makes `targetLevel` the playing level: labels, its characters switched on, cameras, level-ready.
    void GameConfiguration(engine::SceneObject& targetLevel);
    /// Writes the three labels with the shown level number.
    void TextConfiguration();
    /// The playing level is won: report, advance and save the progress, move on to the next instance, or to
    /// the level the progress now records in its place when the two differ. Throws std::logic_error when
    /// the next instance, a camera or a label is gone.
    void LevelCompleted();
    /// The playing level is lost: report, raise the restart channel, rebuild both instances. Throws
    /// std::logic_error when a camera or a label is gone.
    void RestartGame();
    /// Removes all navigation data from the navigation system.
    void Reset();

protected:
    /// Refuses a second manager (the game scene loaded again) with std::logic_error; else registers and
    /// builds the first pair.
    void OnCreate() override;
    /// Gives a banner held back while its screen was up the text it was last given.
    void OnLateFrame() override;
    /// Builds the first pair of instances; called only by the creation step.
    virtual void Initialize();

private:
    void SetLevelContent();
    /// `list[index]`, or list[0] after a warning (and a corrected store index) when the stored index
    /// lies outside the list.
    LevelContent& StoredLevel(const std::vector<engine::Ref<LevelContent>>& list, const char* listName,
                              int index);
    /// A new instance of `content`'s template 100 units beyond the playing instance, with this manager's
    /// world rotation.
    engine::SceneObject& PlaceNextInstance(const LevelContent& content);
    /// Places `content`'s navigation data at x 0, y 0, 14 units behind `instance` on z.
    static void PlaceNavMesh(const LevelContent& content, const engine::SceneObject& instance);
    /// Places and adds the navigation data of the playing instance, then of the next one.
    void AddPairNavMeshes();
    /// Puts an instance of `content` where the next instance stands, with its navigation data, in its place.
    void ReplaceNextInstance(const LevelContent& content);
    /// Sets `banner` to `text`, or holds the text back in `pending` while the banner is on a screen that is
    /// up.
    void WriteBanner(engine::TextLabel& banner, std::optional<std::string>& pending, std::string text);
    /// Throws std::logic_error naming `operation` and the first reference into the scene (the next level
    /// when `nextLevel`, the cameras, the labels) that is gone.
    void RequireSceneReferences(const char* operation, bool nextLevel) const;
    void ReportLevelEvent(const char* eventName) const;

    /// The navigation copies added for the playing and the next instance (none before they are added).
    engine::NavMeshInstanceId playingNavMesh_;
    engine::NavMeshInstanceId nextNavMesh_;

    /// Banner texts held back until the banner's screen is hidden.
    std::optional<std::string> pendingWinBanner_;
    std::optional<std::string> pendingFailBanner_;

    engine::Ref<engine::SceneObject> TargetCharacters;
    /// The playing level's "Player" object (its transform is the cameras' target).
    engine::Ref<engine::SceneObject> target;
};

}  // namespace bulwark::flow
