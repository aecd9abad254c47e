#pragma once
// The one way to make a world of the game. It registers every authored type, names the content root and
// reads scenes from it, holds the data folder for this world alone, and applies the project settings that
// the content root's project file names (the layer matrix, the drawing quality levels), so no entry point
// can forget one: the game, the level map, the benchmarks and the test fixtures that play the game all start
// here.
//
//   auto world = app::MakeGameWorld({.contentRoot = "content", .dataDir = folder});
//   world->LoadScene("Boot");

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/ProjectFile.h"
#include "platform/core/World.h"
#include "platform/render/Quality.h"

namespace app {

struct GameWorldOptions {
    /// The content folder, holding project.json; required.
    std::string contentRoot;
    /// The persistent data folder (progress, preferences), made when missing; empty: the platform's default
    /// (engine::Application::DefaultDataPath). No other game may be using it.
    std::string dataDir;
    /// Seed of the shared random generator.
    uint32_t seed = 1;
    /// Drawing quality level, whose settings the project's quality asset gives; none: the stored preference
    /// "quality", else the default level.
    std::optional<engine::QualityLevel> quality = std::nullopt;
    /// View size in pixels (a display attached later sets its own).
    int width = 540;
    int height = 960;
    /// App-event file; none: "app-events.jsonl" in the data folder; empty: no file is written.
    std::optional<std::string> eventsFile = std::nullopt;
    /// Navigation cache folder for the process; none: left as it is (the user's cache folder unless set);
    /// empty: no cache.
    std::optional<std::string> navigationCache = std::nullopt;
    /// The frame profile on (World::profile), and its overlay shown over the game (which turns it on too).
    bool profile = false;
    bool profileOverlay = false;
};

/// A world that cannot be made, in one line that names the fix.
class GameWorldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The settings a game world applies and the asset type the project file must name for each.
const std::vector<engine::content::ProjectSetting>& GameProjectSettings();

/// Makes a game world from `options`; no scene is loaded yet. Throws GameWorldError without a content root,
/// for a content root that is not a folder, and for a data folder that cannot be used or is in use by
/// another game; a ContentError for a missing or bad project file or settings asset. The world made is the
/// current one.
std::unique_ptr<engine::World> MakeGameWorld(const GameWorldOptions& options);

}  // namespace app
