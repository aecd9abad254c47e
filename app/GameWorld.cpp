/*
 * Builds a ready-to-use world in a fixed order of steps and hands it to the caller with no scene
 * loaded. The options are checked and the data folder prepared first, so bad input is reported
 * before a world exists. Then the types are registered, the world is made and locks its data
 * folder, and the content root is set. Only after that can the project settings be loaded, since
 * they are read through the asset store. Failures leave as exceptions, which also destroy a
 * half-built world.
 */
#include "GameWorld.h"

#include <filesystem>

#include "DrawingQuality.h"
#include "Registration.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/TimeSettings.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavigationSettings.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ProfileOverlay.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdk/SocialSdk.h"

namespace app {

namespace {

// These keys are used twice: GameProjectSettings lists them for the loader, and
// ApplyProjectSettings looks the loaded assets up by them. A new setting needs both.
constexpr const char* kPhysics = "physics";

constexpr const char* kQuality = "quality";

constexpr const char* kNavigation = "navigation";

constexpr const char* kTime = "time";

// The settings the project file names, applied; `level` picks the quality level's settings.
void ApplyProjectSettings(engine::World& world, engine::QualityLevel level) {
    auto& store = world.GetSystem<engine::content::AssetStore>();
    engine::content::ProjectAssets assets = engine::content::LoadProjectFile(store, GameProjectSettings());
    for (const auto& [key, asset] : assets) {
        engine::Log::Detail("project setting " + key + ": " + asset->assetPath());
    }
    // The casts here are unchecked, so each one must match the type name that GameProjectSettings
    // pairs with the same key.
    world.GetSystem<engine::PhysicsWorld>().ApplySettings(
        static_cast<engine::PhysicsSettings&>(*assets[kPhysics]));
    world.GetSystem<engine::RenderWorld>().quality =
        static_cast<engine::QualitySettings&>(*assets[kQuality]).Preset(level);
    engine::ApplyNavigationSettings(world, static_cast<engine::NavigationSettings&>(*assets[kNavigation]));
    world.ApplyTimeSettings(static_cast<engine::TimeSettings&>(*assets[kTime]));
}

}  // namespace

const std::vector<engine::content::ProjectSetting>& GameProjectSettings() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<engine::content::ProjectSetting> settings{
        {kPhysics, "PhysicsSettings", "the layer matrix and gravity"},
        {kQuality, "QualitySettings", "what each drawing quality level sets"},
        {kNavigation, "NavigationSettings", "whether navigation data the content does not ship is cached"},
        {kTime, "TimeSettings", "the fixed physics step"},
    };
    return settings;
}

std::unique_ptr<engine::World> MakeGameWorld(const GameWorldOptions& options) {
    if (options.contentRoot.empty()) {
        throw GameWorldError(
            "no content folder given; name one (--content DIR, GameWorldOptions::contentRoot)");
    }
    // The error_code overload does not throw; a path that cannot be examined gives false and ends
    // in the same GameWorldError.
    if (std::error_code ec; !std::filesystem::is_directory(options.contentRoot, ec)) {
        throw GameWorldError("the content folder " + options.contentRoot + " does not exist");
    }
    engine::WorldSettings settings;
    settings.dataDir = options.dataDir.empty() ? engine::Application::DefaultDataPath() : options.dataDir;
    settings.seed = options.seed;
    // Added to the error only when the caller named no folder, because then the path in the
    // message is one the user never typed.
    const std::string orAnother =
        options.dataDir.empty() ? " (the default one; give another with --data-dir)" : "";
    if (std::string why = engine::Application::PrepareDataFolder(settings.dataDir); !why.empty()) {
        throw GameWorldError("cannot use the data folder " + settings.dataDir + ": " + why + orAnother);
    }
    if (options.navigationCache) {
        engine::NavMeshCache::SetDirectory(*options.navigationCache);
    }

    // Comes before anything is read from the content, which names its asset types by string.
    bulwark::RegisterAllTypes();
    auto world = std::make_unique<engine::World>(settings);
    // A throw from here on unwinds through the unique_ptr, so the world is destroyed and the
    // caller gets nothing to clean up.
    if (std::string why = world->GetSystem<engine::DataFolderLock>().Acquire(); !why.empty()) {
        throw GameWorldError("the data folder " + settings.dataDir + " " + why +
                             "; close that game or give another folder with --data-dir");
    }
    engine::Log::Detail("content root " + options.contentRoot + ", data folder " + settings.dataDir +
                        ", seed " + std::to_string(settings.seed));
    world->GetSystem<engine::content::AssetStore>().SetContentRoot(options.contentRoot);
    engine::content::InstallSceneSource(*world);
    std::string qualityWarning;
    // Needs the world already made, because without an explicit option the level comes from its
    // stored preferences.
    const engine::QualityLevel level =
        ChooseQualityLevel(options.quality, world->preferences(), &qualityWarning);
    if (!qualityWarning.empty()) {
        engine::Log::Warning(qualityWarning);
    }
    ApplyProjectSettings(*world, level);
    engine::Log::Detail(std::string("drawing quality ") + engine::QualityLevelName(level) + ", view " +
                        std::to_string(options.width) + "x" + std::to_string(options.height));
    auto& render = world->GetSystem<engine::RenderWorld>();
    render.SetScreenSize(options.width, options.height);
    if (options.eventsFile) {
        engine::sdk::Social().SetEventFile(*options.eventsFile);
    }
    world->profile().SetEnabled(options.profile);
    if (options.profileOverlay) {
        world->GetSystem<engine::ProfileOverlay>().SetVisible(true);
    }
    return world;
}

}  // namespace app
