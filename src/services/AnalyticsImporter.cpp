/*
 * Starts three outside SDKs from OnStart, in a fixed order: attribution, the social SDK, then game
 * analytics. Attribution and the social SDK each get a scene object of their own that survives
 * scene loads, while game analytics relies on a settings component that is either already in the
 * world or made from a template. The registration function at the end gives the content registry
 * the names of these components and their authored fields.
 */
#include "services/AnalyticsImporter.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/GameAnalytics.h"
#include "services/AppEvents.h"
#include "services/FacebookInit.h"
#include "services/HapticManager.h"

namespace bulwark::services {

const char* AnalyticsImporter::AttributionAppToken() {
    return BULWARK_ATTRIBUTION_APP_TOKEN;
}

void AnalyticsImporter::OnStart() {
    InitAdjust(AttributionAppToken());
    InitFacebook();
    InitGameAnalytics();
}

void AnalyticsImporter::InitAdjust(const std::string& adjustAppToken) {
    using namespace engine::sdk;
    AttributionConfig config(adjustAppToken, AttributionEnvironment::Production, true);
    config.logLevel = AttributionLogLevel::Info;
    config.sendInBackground = true;
    // The host object exists and is marked to survive before Start is called, so the service
    // outlives the scene that launched it.
    engine::SceneObject& host = world().CreateObject("AttributionService");
    host.AddComponent<AttributionHost>();
    host.MarkSurviveSceneLoads();
    Attribution::Start(config);
}

void AnalyticsImporter::InitFacebook() {
    engine::SceneObject& object = world().CreateObject("FacebookInit");
    object.AddComponent<FacebookInit>();
    object.MarkSurviveSceneLoads();
}

void AnalyticsImporter::InitGameAnalytics() {
    // Settings already in the world win, so the template is not instantiated a second time beside
    // them.
    if (!world().FindFirst<engine::sdk::GameAnalyticsSettings>()) {
        if (const engine::Template* prefab = gameAnalyticsPrefab.get()) {
            engine::Instantiate(*prefab).SetActive(true);
        } else {
            engine::Log::Warning(
                "AnalyticsImporter on '" + sceneObject().name() +
                "': no game-analytics settings in the scene and no gameAnalyticsPrefab to make them");
        }
    }
    // Runs on every path, even after the warning above.
    engine::sdk::GameAnalytics::Initialize();
}

// The callback is dropped, not stored.
void GAMopubIntegration::ListenForImpressions(const std::function<void(std::string)>&) {}

void RegisterServicesTypes() {
    using engine::content::Types;
    // The quoted names are the registry's keys, so renaming a C++ member does not change them by
    // itself.
    Types()
        .Component<AnalyticsImporter>("AnalyticsImporter")
        .Field("gameAnalyticsPrefab", &AnalyticsImporter::gameAnalyticsPrefab);
    Types().Component<FacebookInit>("FacebookInit");
    Types().Component<FacebookEventHandler>("FacebookEventHandler");
    Types()
        .Component<FacebookEventHandlerTestUsage>("FacebookEventHandlerTestUsage")
        .Field("_currentLevelNo", &FacebookEventHandlerTestUsage::_currentLevelNo);
    Types()
        .Component<HapticManager>("HapticManager")
        .Field("enableEditorOnlyTrigger", &HapticManager::enableEditorOnlyTrigger);
    Types()
        .Component<engine::sdk::GameAnalyticsSettings>("GameAnalyticsSettings")
        .Field("gameKey", &engine::sdk::GameAnalyticsSettings::gameKey)
        .Field("build", &engine::sdk::GameAnalyticsSettings::build);
}

}  // namespace bulwark::services
