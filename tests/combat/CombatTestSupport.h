#pragma once
// Small combat scenes for the tests: a game world (app::MakeGameWorld) on a
// temporary content folder with a bullet template, materials, channels, a test
// animator controller and the project's settings as shipped (its layer
// matrix), scene JSON builders for players, packs, enemies, shields and
// mirrors, and probes on the channels and the haptics.
//
// Layers as the shipped content uses them: 0 default, 2 rays pass through (shield, fail trigger), 8 bullets
// in flight, 9 deflected bullets, 10 enemies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameWorld.h"
#include "combat/BulletScript.h"
#include "combat/CombatTypes.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/PlayerController.h"
#include "events/EventTypes.h"
#include "events/GameEvent.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/splines/SplineTypes.h"
#include "platform/ui/UiTypes.h"
#include "support/ContentFolderTest.h"
#include "support/ShippedContent.h"

namespace combat_test {

using Json = nlohmann::ordered_json;

inline constexpr int kBulletLayer = 8;
inline constexpr int kDeflectedLayer = 9;
inline constexpr int kEnemyLayer = 10;
inline constexpr int kRayPassLayer = 2;
/// Height at which the test muzzles fire and the test shields stand.
inline constexpr float kShotHeight = 1.4f;

inline Json Vec(engine::Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}
inline Json Ref(const std::string& path, const char* component = nullptr) {
    Json r = {{"ref", path}};
    if (component) {
        r["component"] = component;
    }
    return r;
}
inline Json Asset(const std::string& path) {
    return {{"asset", path}};
}

/// A node: {"name", "transform": {"position", "rotation"}, ...}.
inline Json Node(const std::string& name, engine::Vector3 position = {}, float heading = 0.0f) {
    return {{"name", name},
            {"transform", {{"position", Vec(position)}, {"rotation", Json::array({0, heading, 0})}}}};
}

/// Variations of the test enemy; the defaults make a complete, engaged-looking member. Members lacking a
/// part are made by destroying that part after the load (the load refuses incomplete members).
struct EnemyOptions {
    bool boxEnabled = true;
    bool kinematicBody = true;
};

/// The warning lines of `log` that contain `fragment` (a component name, an object name).
inline std::vector<std::string> Warnings(const testing_support::LogCapture& log,
                                         const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
        if (line.level == engine::LogLevel::Warning && line.text.find(fragment) != std::string::npos) {
            out.push_back(line.text);
        }
    }
    return out;
}

class CombatTest : public testing_support::ContentFolderTest {
protected:
    static constexpr const char* kBullet = "templates/Bullet.template.json";
    static constexpr const char* kKilled = "assets/events/Enemy Killed.asset.json";
    static constexpr const char* kFail = "assets/events/Fail.asset.json";
    static constexpr const char* kFinish = "assets/events/Finish.asset.json";
    static constexpr const char* kAnimator = "assets/animation/Test Animator.asset.json";

    CombatTest() {
        // The game's own world, made as the game makes it, on this test's content folder: every type
        // registered and the shipped project settings (the layer matrix) applied by the world factory.
        testing_support::CopyShippedProjectSettings(contentDir_.path());
        WriteStandardContent();
        world_.reset();
        world_ = MakeCombatWorld(dataDir_.path());
        haptics_ = &engine::Haptics::Install<engine::RecordingHapticsBackend>();
    }

    /// A game world on this test's content; each live world needs its own data folder (a game holds it).
    std::unique_ptr<engine::World> MakeCombatWorld(const std::string& dataDir) {
        return app::MakeGameWorld({.contentRoot = contentDir_.path(),
                                   .dataDir = dataDir,
                                   .eventsFile = "",
                                   .navigationCache = cacheDir_.File("navmesh")});
    }

    void WriteStandardContent() {
        Write("assets/materials/Bullet Red.asset.json", R"({"type": "Material", "color": [1, 0.2, 0.1, 1]})");
        Write("assets/materials/Bullet Gold.asset.json",
              R"({"type": "Material", "color": [1, 0.8, 0.1, 1]})");
        Write("assets/materials/Suit.asset.json", R"({"type": "Material", "color": [0.8, 0.1, 0.1, 1]})");
        Write(kKilled, R"({"type": "EnemyKilledGameEvent"})");
        Write(kFail, R"({"type": "GameEvent"})");
        Write(kFinish, R"({"type": "FinishLineTouchGameEvent"})");
        Write(kAnimator, R"({
  "type": "AnimatorController",
  "parameters": [{"name": "move", "kind": "Bool", "default": false}],
  "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Take Hit"}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "move", "test": "True"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "move", "test": "False"}]}
  ]
})");
        Write("templates/Explosion.template.json",
              R"({"name": "Explosion", "components": [{"type": "DestroyerScript", "destroyTime": 0.5}]})");
        Write("templates/Broken Part.template.json", R"({"name": "Broken Part"})");
        WriteBullet(BulletJson());
    }

    /// The test bullet: a small simulated sphere without gravity on the bullet layer.
    static Json BulletJson() {
        return {{"name", "Bullet"},
                {"layer", kBulletLayer},
                {"components",
                 {{{"type", "Rigidbody"}, {"mass", 0.1}, {"useGravity", false}},
                  {{"type", "SphereCollider"}, {"radius", 0.1}},
                  {{"type", "MeshRenderer"}, {"mesh", "Sphere"}},
                  {{"type", "BulletScript"},
                   {"speed", 5},
                   {"collisionMask", 1 << kRayPassLayer},
                   {"bulletExplosion", Asset("templates/Explosion.template.json")},
                   {"bulletMat",
                    {Asset("assets/materials/Bullet Red.asset.json"),
                     Asset("assets/materials/Bullet Gold.asset.json")}}}}}};
    }
    void WriteBullet(const Json& bullet) { Write(kBullet, bullet.dump(2)); }

    /// An enemy member (a template written for `o`, instanced as `name` at `position`, local to its pack,
    /// facing `heading`): a kinematic root on the enemy layer with its box collider, agent, ragdoll of one
    /// limb, animator, renderer, muzzle at kShotHeight facing its forward, a dead point and a helmet.
    Json Enemy(const std::string& name, engine::Vector3 position, float heading = 0.0f,
               const EnemyOptions& o = {}) {
        Json instance = Node(name, position, heading);
        instance["template"] = WriteEnemyTemplate(o);
        return instance;
    }

    std::string WriteEnemyTemplate(const EnemyOptions& o) {
        Json n = {{"name", "Enemy"}, {"tag", "Enemy"}, {"layer", kEnemyLayer}};
        Json components = Json::array();
        components.push_back({{"type", "BoxCollider"},
                              {"enabled", o.boxEnabled},
                              {"center", Json::array({0, 1, 0})},
                              {"size", Json::array({0.8, 2, 0.8})}});
        if (o.kinematicBody) {
            components.push_back({{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
        }
        components.push_back({{"type", "NavMeshAgent"}, {"speed", 2}, {"updateRotation", false}});
        components.push_back({{"type", "Animator"}, {"controller", Asset(kAnimator)}});
        components.push_back(
            {{"type", "MeshRenderer"}, {"sharedMaterials", {Asset("assets/materials/Suit.asset.json")}}});
        components.push_back({{"type", "RagdollHandler"},
                              {"RagdollData",
                               {{{"Collider", Ref("Limb", "BoxCollider")},
                                 {"Rigidbody", Ref("Limb", "Rigidbody")},
                                 {"Joint", nullptr}}}}});
        components.push_back({{"type", "EnemyController"},
                              {"bullet", Asset(kBullet)},
                              {"spawnPoint", Ref("Muzzle")},
                              {"deadPoint", Ref("Dead Point")},
                              {"agent", Ref(".", "NavMeshAgent")},
                              {"destructibleObj", Ref("Helmet")},
                              {"destructibleTwin", Asset("templates/Broken Part.template.json")},
                              {"enemyRenderer", Ref(".", "MeshRenderer")},
                              {"EnemyAnimator", Ref(".", "Animator")}});
        n["components"] = components;
        Json limb = Node("Limb", {0, 1, 0});
        limb["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({0.3, 0.6, 0.3})}},
                              {{"type", "Rigidbody"}, {"mass", 2}, {"isKinematic", true}}};
        n["children"] = {Node("Muzzle", {0, kShotHeight, 0.6f}), Node("Dead Point", {0, 1.2f, 0}),
                         Node("Helmet", {0, 1.9f, 0}), limb};
        const std::string path = std::string("templates/enemies/Enemy") + (o.boxEnabled ? "" : " Box Off") +
                                 (o.kinematicBody ? "" : " No Body") + ".template.json";
        Write(path, n.dump(2));
        return path;
    }

    /// A pack at `position` holding `members`.
    static Json Pack(const std::string& name, engine::Vector3 position, Json members, float radius = 5.0f,
                     float minAttack = 0.25f, float maxAttack = 1.0f) {
        Json n = Node(name, position);
        n["components"] = {{{"type", "EnemyPackController"},
                            {"radius", radius},
                            {"killedEvent", Asset(kKilled)},
                            {"minAttackTime", minAttack},
                            {"maxAttackTime", maxAttack}}};
        n["children"] = members.is_null() ? Json::array() : std::move(members);
        return n;
    }

    /// A standing target tagged "Player" at `position` (a static box collider).
    static Json PlayerBody(const std::string& name, engine::Vector3 position) {
        Json n = Node(name, position);
        n["tag"] = "Player";
        n["components"] = {{{"type", "BoxCollider"},
                            {"center", Json::array({0, 1, 0})},
                            {"size", Json::array({0.8, 2, 0.8})}}};
        return n;
    }

    /// A shield at `position` facing `heading` (its face normal along -forward), on the ray-pass layer, with
    /// a visual child at scale `visualScale`.
    static Json Shield(const std::string& name, engine::Vector3 position, float heading,
                       float visualScale = 1.0f) {
        Json n = Node(name, position, heading);
        n["tag"] = "Shield";
        n["layer"] = kRayPassLayer;
        n["components"] = {{{"type", "BoxCollider"}, {"size", Json::array({1.2, 1.2, 0.1})}}};
        Json visual = Node("Visual");
        visual["transform"]["scale"] = Json::array({visualScale, visualScale, visualScale});
        n["children"] = {visual};
        return n;
    }

    /// Builds `objects` (a JSON array of nodes) as a scene.
    std::vector<engine::SceneObject*> Load(const Json& objects) {
        return engine::content::LoadSceneJson(world(), Json{{"objects", objects}}.dump(2), "test.scene.json");
    }
    /// The object at `path` ("Pack/Enemy A"); fails the test when there is none.
    engine::SceneObject& Find(const std::string& path) {
        engine::SceneObject* o = world().FindByName(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) {
            throw std::runtime_error("no object " + path);
        }
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Find(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        if (!c) {
            throw std::runtime_error("no component on " + path);
        }
        return *c;
    }
    /// Every live bullet.
    std::vector<bulwark::combat::BulletScript*> Bullets() {
        return world().FindAll<bulwark::combat::BulletScript>();
    }
    /// A bullet copied from the test template at `position` facing `heading`, aiming at `target`.
    bulwark::combat::BulletScript& Fire(engine::Vector3 position, float heading,
                                        engine::SceneObject* target = nullptr) {
        auto& original = store().Load<engine::Template>(kBullet);
        engine::SceneObject& copy =
            engine::Instantiate(original, position, engine::Quaternion::Euler(0, heading, 0));
        auto* script = copy.GetComponent<bulwark::combat::BulletScript>();
        script->target = target;
        return *script;
    }

    /// Records every raise of the enemy-killed channel.
    std::vector<int32_t>& ListenToKills() {
        auto& channel = store().Load<bulwark::events::EnemyKilledGameEvent>(kKilled);
        bulwark::events::GameEventAction<bulwark::events::EnemyKilledData> action;
        action.operation = &kills_;
        action.call = [this](const bulwark::events::EnemyKilledData& d) { kills_.push_back(d.packCount); };
        channel.AddListener(action);
        return kills_;
    }
    /// Records the game time of every raise of `channel` (a GameEvent asset path).
    std::vector<double>& ListenToFail() {
        auto& channel = store().Load<bulwark::events::GameEvent>(kFail);
        bulwark::events::GameEventAction<> action;
        action.operation = &fails_;
        action.call = [this] { fails_.push_back(world().time()); };
        channel.AddListener(action);
        return fails_;
    }

    engine::PhysicsWorld& physics() { return world().GetSystem<engine::PhysicsWorld>(); }
    engine::InputSystem& input() { return world().GetSystem<engine::InputSystem>(); }
    const std::vector<engine::RecordingHapticsBackend::Pulse>& pulses() const { return haptics_->pulses(); }
    int PulsesOf(engine::HapticKind kind) const {
        int n = 0;
        for (const auto& p : haptics_->pulses()) {
            n += p.kind == kind ? 1 : 0;
        }
        return n;
    }

    testing_support::TempDir cacheDir_;
    engine::RecordingHapticsBackend* haptics_ = nullptr;
    std::vector<int32_t> kills_;
    std::vector<double> fails_;
};

}  // namespace combat_test
