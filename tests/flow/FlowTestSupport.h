/*
 * Builds scenes and level assets as JSON in code, so a test can spoil one field and keep the rest
 * valid. The fixture's constructor registers the component types and writes the event channels and
 * levels; LoadGame then turns a SceneOptions value into scene JSON and loads it, which already
 * runs the level manager's creation step. Progress therefore has to be written before LoadGame.
 * While the manager works, listeners in the scene forward its two channels to the probe, which
 * records state at the instant of the raise that a test could no longer see afterwards.
 */
#pragma once
// A temporary content folder with ten small level templates (a floor box and
// an inactive "Characters" branch holding "Player"), their navigation data
// and level assets, and a game scene around a level manager built from
// options: levels 0 to 4 are the authored list, 5 to 9 the repeatable one.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/EventTypes.h"
#include "flow/LevelContent.h"
#include "flow/LevelManager.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/ui/UiTypes.h"
#include "save/LevelDataManager.h"
#include "support/ContentFolderTest.h"

namespace flow_test {

using Json = nlohmann::ordered_json;

/// Answers the level-ready and restart channels and notes what stood at that moment.
class ChannelProbe : public engine::Behaviour {
public:
    struct Ready {
        // Has the form "Player of Level 0", or "none" when the camera is empty or follows nothing.
        std::string gameCamTarget;
        std::string uiCamTarget;
        int navMeshInstances = 0;
        size_t appEventsSent = 0;
    };
    // One entry per level-ready raise, in order: entry 0 comes from the load, later ones from
    // completions and restarts.
    std::vector<Ready> readies;
    std::vector<size_t> restartsAtAppEvent;  ///< app events sent when each restart was raised

    void OnReady();
    // A recorded 4 means that the restart was raised after the fourth app event and before the
    // fifth.
    void OnRestart() { restartsAtAppEvent.push_back(engine::sdk::Social().sentEvents().size()); }
};

inline void ChannelProbe::OnReady() {
    // The first raise happens while the scene is still loading, before LoadGame has returned, so
    // the manager is fetched through its static instance.
    bulwark::flow::LevelManager* manager = bulwark::flow::LevelManager::Instance();
    // Climbs two parents, from "Player" over "Characters" to the level's root, so the followed
    // object must sit exactly that deep for the level's name to come out.
    auto targetName = [](const engine::Ref<engine::VirtualCamera>& cam) {
        return cam && cam->follow ? cam->follow->name() + " of " +
                                        cam->follow->transform().parent()->parent()->sceneObject().name()
                                  : std::string("none");
    };
    readies.push_back({targetName(manager->GameCam), targetName(manager->UIcam),
                       engine::Navigation::InstanceCount(), engine::sdk::Social().sentEvents().size()});
}

/// Where level template k stands as authored (its own stored position).
inline engine::Vector3 TemplatePosition(int k) {
    // No two levels share a position, so a position alone tells which template was used: level 3
    // stands at (1.5, 0, 6).
    return {0.5f * static_cast<float>(k), 0.0f, 3.0f + static_cast<float>(k)};
}

inline std::string LevelAsset(int k) {
    return "assets/levels/Level " + std::to_string(k) + ".asset.json";
}

// The defaults describe a scene that loads. The factories below each change one thing, so a
// refusal can be traced to that change.
struct SceneOptions {
    int authoredLevels = 5;
    int repeatableLevels = 5;
    bool storeBeforeManager = true;
    /// Authored fields of the manager left out (to leave a reference empty).
    std::vector<std::string> omitFields;

    static SceneOptions AuthoredLevels(int n) {
        SceneOptions o;
        o.authoredLevels = n;
        return o;
    }
    static SceneOptions RepeatableLevels(int n) {
        SceneOptions o;
        o.repeatableLevels = n;
        return o;
    }
    static SceneOptions Without(std::string field) {
        SceneOptions o;
        o.omitFields = {std::move(field)};
        return o;
    }
    static SceneOptions StoreAfterManager() {
        SceneOptions o;
        o.storeBeforeManager = false;
        return o;
    }
};

class FlowContentTest : public testing_support::ContentFolderTest {
protected:
    // Passed along with the JSON text as the scene's name, and found again at the start of content
    // error messages. LoadGame itself writes no such file.
    static constexpr const char* kSceneFile = "scenes/Test.scene.json";
    // Differs from the templates' unrotated state, so a test can tell an instance turned with the
    // manager from one that kept its template's rotation.
    static constexpr float kManagerHeading = 30.0f;

    FlowContentTest() {
        // Keeps cached navigation data in a temporary folder of this fixture. It is set first,
        // before any navigation asset can be loaded.
        engine::NavMeshCache::SetDirectory(cacheDir_.File("navmesh"));
        engine::RegisterPhysicsTypes();
        engine::RegisterNavigationTypes();
        engine::RegisterRenderTypes();
        engine::RegisterUiTypes();
        bulwark::events::RegisterEventTypes();
        bulwark::flow::RegisterFlowTypes();
        engine::content::Types().Component<bulwark::save::LevelDataManager>("LevelDataManager");
        // The operation names must match the "call" strings that SceneJson hands to Listener.
        engine::content::Types()
            .Component<ChannelProbe>("ChannelProbe")
            .Operation("OnReady", &ChannelProbe::OnReady)
            .Operation("OnRestart", &ChannelProbe::OnRestart);
        Write("assets/events/Level Ready.asset.json", R"({"type": "GameEvent"})");
        Write("assets/events/Restart.asset.json", R"({"type": "GameEvent"})");
        for (int k = 0; k < 10; ++k) {
            WriteLevel(k);
        }
    }

    /// A level template "Level k" with a floor and an inactive "Characters"/"Player" branch, and its assets.
    void WriteLevel(int k) {
        const std::string name = "Level " + std::to_string(k);
        const std::string templ = "templates/levels/" + name + ".template.json";
        engine::Vector3 p = TemplatePosition(k);
        // The floor box is 1 high and centred at y -0.5, so its top lies at y 0; along z it
        // reaches 15 units to either side of the level's origin.
        Json level = {{"name", name},
                      {"transform", {{"position", {p.x, p.y, p.z}}}},
                      {"children",
                       {{{"name", "Ground"},
                         {"transform", {{"position", {0, -0.5, 0}}}},
                         {"components", {{{"type", "BoxCollider"}, {"size", {10, 1, 30}}}}}},
                        {{"name", "Characters"}, {"active", false}, {"children", {{{"name", "Player"}}}}}}}};
        Write(templ, level.dump(2));
        Write("assets/nav/" + name + ".asset.json",
              Json{{"type", "NavMeshData"}, {"sourceTemplate", {{"asset", templ}}}, {"origin", {0, 0, -14}}}
                  .dump(2));
        Write(LevelAsset(k), Json{{"type", "LevelContent"},
                                  {"prefab", {{"asset", templ}}},
                                  {"levelNavMesh", {{"asset", "assets/nav/" + name + ".asset.json"}}}}
                                 .dump(2));
    }

    /// `count` levels from level `first`, starting again at `first` after five.
    static Json LevelList(int first, int count) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            // LevelList(5, 6) gives levels 5, 6, 7, 8, 9, 5: a list that is too long still names
            // existing assets, so its length is the one thing wrong with it.
            list.push_back({{"asset", LevelAsset(first + i % 5)}});
        }
        return list;
    }

    static Json Label(const char* name) {
        return {{"name", name}, {"components", {{{"type", "TextLabel"}}}}};
    }

    // `channel` is the event asset's file name without its extension, and `call` an operation
    // registered for ChannelProbe.
    static Json Listener(const char* name, const char* channel, const char* call) {
        return {{"name", name},
                {"components",
                 {{{"type", "GameEventListener"},
                   {"_event", {{"asset", std::string("assets/events/") + channel + ".asset.json"}}},
                   {"Response",
                    {{{"target", {{"ref", "Probe"}, {"component", "ChannelProbe"}}}, {"call", call}}}}}}}};
    }

    static Json ManagerFields(const SceneOptions& o) {
        Json m = {{"type", "LevelManager"},
                  {"allLevels", LevelList(0, o.authoredLevels)},
                  {"levelsToRepeatAfterCompletion", LevelList(5, o.repeatableLevels)},
                  {"GameCam", {{"ref", "GameCam"}, {"component", "VirtualCamera"}}},
                  {"UIcam", {{"ref", "UIcam"}, {"component", "VirtualCamera"}}},
                  {"gameEvent", {{"asset", "assets/events/Level Ready.asset.json"}}},
                  {"gameRestartGameEvent", {{"asset", "assets/events/Restart.asset.json"}}},
                  {"levelT", {{"ref", "Labels/Level"}, {"component", "TextLabel"}}},
                  {"bannerTwin", {{"ref", "Labels/Win"}, {"component", "TextLabel"}}},
                  {"bannerTfail", {{"ref", "Labels/Fail"}, {"component", "TextLabel"}}}};
        for (const std::string& field : o.omitFields) {
            // Erasing a key that is not there does nothing, so a misspelt field name would leave
            // the manager complete and its refusal test would fail.
            m.erase(field);
        }
        return m;
    }

    static Json SceneJson(const SceneOptions& o = {}) {
        // With the store first, the labels are object 3 and the manager is object 7. Tests edit
        // the JSON by these indices and expect them in error messages, so an object inserted
        // earlier means changing them too.
        Json store = {{"name", "Progress"}, {"components", {{{"type", "LevelDataManager"}}}}};
        Json objects = Json::array();
        if (o.storeBeforeManager) {
            objects.push_back(store);
        }
        objects.push_back({{"name", "GameCam"}, {"components", {{{"type", "VirtualCamera"}}}}});
        objects.push_back({{"name", "UIcam"}, {"components", {{{"type", "VirtualCamera"}}}}});
        objects.push_back({{"name", "Labels"}, {"children", {Label("Level"), Label("Win"), Label("Fail")}}});
        objects.push_back({{"name", "Probe"}, {"components", {{{"type", "ChannelProbe"}}}}});
        // Both listeners stand ahead of the manager, which raises level-ready during the load
        // itself.
        objects.push_back(Listener("Ready Listener", "Level Ready", "OnReady"));
        objects.push_back(Listener("Restart Listener", "Restart", "OnRestart"));
        objects.push_back({{"name", "Level Manager"},
                           {"transform", {{"rotation", {0, kManagerHeading, 0}}}},
                           {"components", {ManagerFields(o)}}});
        if (!o.storeBeforeManager) {
            objects.push_back(store);
        }
        return {{"objects", objects}};
    }

    /// Loads the scene; the manager's creation step builds the first pair.
    bulwark::flow::LevelManager& LoadGame(const SceneOptions& o = {}) {
        engine::content::LoadSceneJson(world(), SceneJson(o).dump(), kSceneFile);
        bulwark::flow::LevelManager* manager = bulwark::flow::LevelManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    /// Writes the progress file before the game starts.
    void WriteProgress(int index, int shown, const std::string& queue = "") {
        // `queue` is pasted between the brackets as it is: "99,3" is stored as [99,3], and the
        // default gives an empty list.
        testing_support::WriteFile(ProgressFile(), "{\"currentLevelIndex\":" + std::to_string(index) +
                                                       ",\"currentLevelToDisplay\":" + std::to_string(shown) +
                                                       ",\"levelIndicesToRepeat\":[" + queue + "]}");
    }
    std::string ProgressFile() const { return dataDir_.File("level.dat"); }
    std::string ProgressText() const { return testing_support::ReadFile(ProgressFile()); }

    /// The app events sent so far, as (name, "level").
    static std::vector<std::pair<std::string, int>> AppEvents() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : engine::sdk::Social().sentEvents()) {
            // Throws if an event has no "level" parameter or holds it as another type than
            // int32_t, so such an event fails the test that reads the list.
            out.emplace_back(e.name, std::get<int32_t>(e.parameters.at("level")));
        }
        return out;
    }

    ChannelProbe& Probe() { return *world().FindFirst<ChannelProbe>(); }

    // Constructed before the constructor's body runs, which needs its path for the navigation
    // cache.
    testing_support::TempDir cacheDir_;
};

}  // namespace flow_test
