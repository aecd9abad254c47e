// Start-up of the outside services: the order, the guarded game-analytics
// template, and a second importer starting everything but that template again.

#include <gtest/gtest.h>

#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Template.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/SocialSdk.h"
#include "services/AnalyticsImporter.h"
#include "support/TestWorld.h"

using bulwark::services::AnalyticsImporter;
using bulwark::services::GAMopubIntegration;
using bulwark::services::RegisterServicesTypes;

using namespace engine;

namespace {

// Loads a small scene holding one importer, steps a frame and checks which outside services were
// started and in what order. Each test gets a world where the service types are registered and the
// template is in the asset store, so loading the scene text is enough to set the importer going.
// What happened is read back from the SDK journal, the recorded attribution starts, the analytics
// start count and the objects left in the world. The last test stands apart and needs no world.
class AnalyticsImporterTest : public testing_support::WorldTest {
protected:
    AnalyticsImporterTest() {
        RegisterServicesTypes();
        // The path given here has to match the asset path in kScene, since that text is the only
        // link between the importer's field and this template.
        auto& prefab = world().GetSystem<content::AssetStore>().Create<Template>(
            "templates/GameAnalytics.template.json");
        prefab.SetDocument(content::Json::parse(
            R"({"name": "GameAnalytics", "active": false, "components": [{"type": "GameAnalyticsSettings"}]})"));
    }
    static constexpr const char* kScene = R"({"objects": [{"name": "Services", "components": [
        {"type": "AnalyticsImporter", "gameAnalyticsPrefab": {"asset": "templates/GameAnalytics.template.json"}}]}]})";
    // The cast to int lets the count be compared with plain signed literals in EXPECT_EQ.
    int SettingsCount() { return static_cast<int>(world().FindAll<sdk::GameAnalyticsSettings>().size()); }
};

TEST_F(AnalyticsImporterTest, StartsAttributionThenSocialThenGameAnalytics) {
    content::LoadSceneJson(world(), kScene);
    StepFrames(1);
    // Comparing the whole journal fails on an extra or repeated call as well as on a wrong order.
    EXPECT_EQ(world().GetSystem<sdk::SdkJournal>().calls(),
              (std::vector<std::string>{"attribution start", "social init", "social activate",
                                        "game analytics start"}));

    // ASSERT rather than EXPECT, because the next line takes a reference to element 0, which an
    // empty list does not have.
    ASSERT_EQ(sdk::Attribution::Starts().size(), 1u);
    const sdk::AttributionConfig& config = sdk::Attribution::Starts()[0];
    EXPECT_EQ(config.appToken, AnalyticsImporter::AttributionAppToken());
    // The equality above would also hold if both tokens were empty, so the length is checked
    // separately.
    EXPECT_EQ(config.appToken.size(), 12u);
    EXPECT_EQ(config.environment, sdk::AttributionEnvironment::Production);
    EXPECT_TRUE(config.allowSuppressLogLevel);
    EXPECT_EQ(config.logLevel, sdk::AttributionLogLevel::Info);
    EXPECT_TRUE(config.sendInBackground);

    // The made objects outlive the scene; the template instance was activated.
    EXPECT_EQ(SettingsCount(), 1);
    world().RegisterScene("Empty", [](World&) {});
    world().LoadScene("Empty");
    EXPECT_NE(world().FindByName("FacebookInit"), nullptr);
    EXPECT_NE(world().FindByName("AttributionService"), nullptr);
}

TEST_F(AnalyticsImporterTest, ExistingSettingsAreNotDuplicatedButTheServiceStillStarts) {
    // The component is in place before the scene loads. The count then stays at 1 because no
    // instance is added, while the start count shows that the guard does not cover the start call.
    world().CreateObject("Settings").AddComponent<sdk::GameAnalyticsSettings>();
    content::LoadSceneJson(world(), kScene);
    StepFrames(1);
    EXPECT_EQ(SettingsCount(), 1);
    EXPECT_EQ(sdk::GameAnalytics::StartCount(), 1);
}

TEST_F(AnalyticsImporterTest, ASecondImporterStartsTheServicesAgainExceptTheGuardedTemplate) {
    content::LoadSceneJson(world(), kScene);
    StepFrames(1);
    content::LoadSceneJson(world(), kScene);
    StepFrames(1);
    EXPECT_EQ(sdk::Attribution::Starts().size(), 2u);
    int facebookInits = 0;
    // A lookup by name yields one object and could not tell one from two, so the objects are
    // counted by walking the world.
    for (SceneObject* o : world().AllObjects()) {
        facebookInits += o->name() == "FacebookInit" ? 1 : 0;
    }
    EXPECT_EQ(facebookInits, 2);
    EXPECT_EQ(SettingsCount(), 1);
    EXPECT_EQ(sdk::GameAnalytics::StartCount(), 2);
}

TEST(GAMopubIntegrationTest, ListeningForImpressionsNeverCallsBack) {
    int calls = 0;
    GAMopubIntegration::ListenForImpressions([&](std::string) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
