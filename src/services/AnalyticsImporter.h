#pragma once
// Starts the three outside services when the game launches: attribution, then
// the social network SDK, then game analytics.

#include <functional>
#include <string>

#include "platform/content/Template.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace bulwark::services {

class AnalyticsImporter : public engine::Behaviour {
public:
    /// The template carrying the game-analytics settings, instantiated when no settings exist yet.
    engine::Ref<engine::Template> gameAnalyticsPrefab;

    /// The attribution app token, a build setting (12 lowercase letters and digits).
    static const char* AttributionAppToken();

protected:
    void OnStart() override;

private:
    void InitAdjust(const std::string& adjustAppToken);
    void InitFacebook();
    void InitGameAnalytics();
};

/// The hook through which the game-analytics SDK asks for ad impression reports. There is no ad source, so
/// it never calls back.
class GAMopubIntegration {
public:
    static void ListenForImpressions(const std::function<void(std::string)>& callback);
};

/// Registers the services' component types with the content registry.
void RegisterServicesTypes();

}  // namespace bulwark::services
