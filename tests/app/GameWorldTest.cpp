// The one factory of game worlds: what it refuses (one line each, naming the fix or the file, JSON location
// and key at fault), the project settings it applies so that no entry point can forget the layer matrix,
// and the data folder it keeps to one world at a time.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GameWorld.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ProfileOverlay.h"
#include "platform/render/RenderWorld.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::ShippedContentDir;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Layers as the shipped content uses them.
constexpr int kBulletLayer = 8;
constexpr int kDeflectedLayer = 9;
constexpr int kEnemyLayer = 10;

// What MakeGameWorld threw, or "" when it made the world.
std::string MakeError(const app::GameWorldOptions& options) {
    try {
        // The returned world is not kept, so it is destroyed at the end of this statement and its
        // data folder is free again when the function returns.
        app::MakeGameWorld(options);
    } catch (const std::exception& e) {
        // The text is copied into the returned string, which outlives the exception.
        return e.what();
    }
    return {};
}

TEST(GameWorldTest, EachWorldThatCannotBeMadeIsOneLineNamingWhatToFix) {
    struct Case {
        const char* name;
        std::function<void(const TempDir& content)> spoil;  ///< applied to a copy of the shipped settings
        std::string line;                                   ///< a part of the error line
        bool noRoot = false;                                ///< made without a content root at all
    };
    // Relative to the content root, so the same text serves as the value in project.json and,
    // through File(), as the file to spoil.
    const std::string physics = "assets/settings/Physics.asset.json";
    // The expected texts are parts of the line, as the full one holds the temporary folder's path.
    // For the file that is not JSON, the 12 characters written end after the blank, so the value
    // is missed at column 13.
    const Case cases[] = {
        {"no content root", {}, "no content folder given; name one (--content DIR", true},
        {"a content root that is not there", [](const TempDir& c) { fs::remove_all(c.path()); },
         " does not exist"},
        {"no project file", [](const TempDir& c) { fs::remove(c.File("project.json")); },
         "project.json: missing: the content root names its project settings here"},
        {"a project file that is not JSON",
         [](const TempDir& c) { WriteFile(c.File("project.json"), "{\"physics\": "); },
         "project.json: line 1, column 13: "},
        {"a project file that is not an object",
         [](const TempDir& c) { WriteFile(c.File("project.json"), "[]"); },
         "project.json: the project file is one object of setting paths, got a list"},
        {"an unknown key",
         [&](const TempDir& c) {
             // The other settings are not named either, yet the one line is about the unknown key,
             // so a misspelt key is told as such and not as a missing setting.
             WriteFile(c.File("project.json"), R"({"physics": ")" + physics + R"(", "phisics": 1})");
         },
         "project.json: /phisics: unknown project setting; known: physics, quality, navigation"},
        {"no physics settings named", [](const TempDir& c) { WriteFile(c.File("project.json"), "{}"); },
         "project.json: /physics: missing: it names an asset of type PhysicsSettings"},
        {"a path that is not a string",
         [](const TempDir& c) { WriteFile(c.File("project.json"), R"({"physics": 9})"); },
         "project.json: /physics: expected the path of an asset of type PhysicsSettings"},
        {"a named asset that is missing", [&](const TempDir& c) { fs::remove(c.File(physics)); },
         "project.json: /physics: no asset file " + physics},
        {"no navigation settings named",
         [&](const TempDir& c) {
             // Physics and quality are named so that the check gets as far as navigation. Time is
             // missing too, but navigation is the one told.
             WriteFile(c.File("project.json"), R"({"physics": ")" + physics +
                                                   R"(", "quality": "assets/settings/Quality.asset.json"})");
         },
         "project.json: /navigation: missing: it names an asset of type NavigationSettings"},
        {"a named asset of another type",
         [&](const TempDir& c) { WriteFile(c.File(physics), R"({"type": "GameEvent"})"); },
         "project.json: /physics: " + physics + " is a GameEvent, not an asset of type PhysicsSettings"},
        {"a quality level the drawing cannot use",
         [](const TempDir& c) {
             // The file is well formed and 1024 is in range, so samples is the one fault: 1 falls
             // between 0 and 2.
             WriteFile(c.File("assets/settings/Quality.asset.json"),
                       R"({"type": "QualitySettings", "medium": {"shadowMapSize": 1024, "samples": 1}})");
         },
         "Quality.asset.json: /medium/samples: the value 1 is neither 0 nor from 2 to 8"},
        {"a named asset that is bad itself",
         [&](const TempDir& c) {
             // The project file is right and the asset has the right type; the fault is inside the
             // asset, so the line names that file and its key.
             WriteFile(c.File(physics), R"({"type": "PhysicsSettings", "gravity": 1})");
         },
         physics + ": /gravity: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir content;
        TempDir data;
        testing_support::CopyShippedProjectSettings(content.path());
        // The case without a content root has no function to call, and calling an empty
        // std::function would throw.
        if (c.spoil) {
            c.spoil(content);
        }
        const std::string error = MakeError(
            {.contentRoot = c.noRoot ? "" : content.path(), .dataDir = data.path(), .eventsFile = ""});
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
        // The factory gives a single line even when several things are wrong, so the text can be
        // shown as it is.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(GameWorldTest, AWorldWithoutTheFactoryLetsEveryLayerCollideAndTheFactoryAppliesTheProjectsMatrix) {
    TempDir data;
    struct Pair {
        int a, b;
        bool collide;
    };
    // Bullets do not hit bullets, nor their shooter before a shield strike; a deflected bullet hits enemies.
    const Pair shipped[] = {{kBulletLayer, kBulletLayer, false},
                            {kBulletLayer, kDeflectedLayer, false},
                            {kDeflectedLayer, kDeflectedLayer, false},
                            {kBulletLayer, kEnemyLayer, false},
                            {kDeflectedLayer, kEnemyLayer, true},
                            {0, kBulletLayer, true},
                            {0, kEnemyLayer, true}};
    {
        // Made without the factory, so no project settings are applied. The block ends this world
        // before the factory makes one on the same data folder.
        engine::World bare({.dataDir = data.path()});
        EXPECT_TRUE(bare.GetSystem<engine::PhysicsWorld>().LayersCollide(kBulletLayer, kEnemyLayer))
            << "the fault the factory prevents: a bullet striking its own shooter";
    }
    auto world =
        app::MakeGameWorld({.contentRoot = ShippedContentDir(), .dataDir = data.path(), .eventsFile = ""});
    // The expected answers are those of the shipped physics settings, so a change to that asset's
    // layer matrix has to be made here too.
    for (const Pair& p : shipped) {
        EXPECT_EQ(world->GetSystem<engine::PhysicsWorld>().LayersCollide(p.a, p.b), p.collide)
            << "layers " << p.a << " and " << p.b;
    }
    // Ragdolls knocked off a level rest once well below its ground, out of sight and out of reach.
    const float fallLimit = world->GetSystem<engine::PhysicsWorld>().fallLimit();
    EXPECT_LT(fallLimit, -5.0f);
    // Being above kNoFallLimit shows that the project really sets a limit; the check before it
    // would also pass with none.
    EXPECT_GT(fallLimit, engine::PhysicsSettings::kNoFallLimit);
}

TEST(GameWorldTest, TheQualityLevelsAreTheProjectsOwn) {
    TempDir content;
    TempDir data;
    testing_support::CopyShippedProjectSettings(content.path());
    // "low" is left out on purpose, so asking for it below gives the default size of 512. The
    // sizes 700 and 3000 are within the allowed 256 to 4096.
    WriteFile(content.File("assets/settings/Quality.asset.json"), R"({"type": "QualitySettings",
        "medium": {"shadowMapSize": 700, "softShadows": true, "samples": 0},
        "high": {"shadowMapSize": 3000, "softShadows": true, "samples": 8}})");
    struct Case {
        std::optional<engine::QualityLevel> asked;
        int shadowMapSize;
        int samples;
    };
    // With no level asked for, the world takes the values of "medium": 700 and 0.
    for (const Case& c : {Case{std::nullopt, 700, 0}, Case{engine::QualityLevel::High, 3000, 8},
                          Case{engine::QualityLevel::Low, 512, 0}}) {
        // The world ends with each round of the loop, which frees the shared data folder for the
        // next one.
        auto world = app::MakeGameWorld(
            {.contentRoot = content.path(), .dataDir = data.path(), .quality = c.asked, .eventsFile = ""});
        const engine::RenderQuality& quality = world->GetSystem<engine::RenderWorld>().quality;
        EXPECT_EQ(quality.shadowMapSize, c.shadowMapSize);
        EXPECT_EQ(quality.samples, c.samples);
    }
}

TEST(GameWorldTest, TheFrameProfileAndItsOverlayAreOnOnlyWhenAskedFor) {
    TempDir data;
    // Goes through all four combinations, as the two options are not independent: the overlay
    // alone must also turn the profile on, while the profile alone must not show the overlay.
    for (const bool profile : {false, true}) {
        for (const bool overlay : {false, true}) {
            auto world = app::MakeGameWorld({.contentRoot = ShippedContentDir(),
                                             .dataDir = data.path(),
                                             .eventsFile = "",
                                             .profile = profile,
                                             .profileOverlay = overlay});
            EXPECT_EQ(world->profile().enabled(), profile || overlay) << "the overlay shows the profile";
            EXPECT_EQ(world->GetSystem<engine::ProfileOverlay>().visible(), overlay) << "profile " << profile;
        }
    }
}

TEST(GameWorldTest, ThePhysicsStepIsTheProjectsOwn) {
    TempDir data;
    {
        // The block ends this world so that the next one can take the same data folder.
        auto shipped = app::MakeGameWorld(
            {.contentRoot = ShippedContentDir(), .dataDir = data.path(), .eventsFile = ""});
        EXPECT_EQ(shipped->fixedDeltaTime(), 0.02f) << "the step the game's rules were tuned for";
        EXPECT_EQ(shipped->maximumDeltaTime(), 0.32f);
    }
    TempDir content;
    testing_support::CopyShippedProjectSettings(content.path());
    const std::string time = content.File("assets/settings/Time.asset.json");
    WriteFile(time, R"({"type": "TimeSettings", "fixedDeltaTime": 0.01, "maximumDeltaTime": 0.05})");
    {
        auto world =
            app::MakeGameWorld({.contentRoot = content.path(), .dataDir = data.path(), .eventsFile = ""});
        EXPECT_EQ(world->fixedDeltaTime(), 0.01f);
        EXPECT_EQ(world->maximumDeltaTime(), 0.05f);
        // 0.02 s of time holds two steps of 0.01 s, and it is below the limit of 0.05 s, so none
        // of it is cut off.
        world->Step(0.02f);
        EXPECT_EQ(world->physicsStepCount(), 2u);
    }
    // The step of 0.5 is over the allowed 0.1. The whole message is compared here, so it must
    // begin with the path of the settings file and not with project.json.
    WriteFile(time, R"({"type": "TimeSettings", "fixedDeltaTime": 0.5})");
    EXPECT_EQ(MakeError({.contentRoot = content.path(), .dataDir = data.path(), .eventsFile = ""}),
              time + ": /fixedDeltaTime: the value 0.5 is above the most allowed, 0.1");
}

TEST(GameWorldTest, OneDataFolderHoldsOneGameWorldAtATime) {
    TempDir data;
    const app::GameWorldOptions options{
        .contentRoot = ShippedContentDir(), .dataDir = data.path(), .eventsFile = ""};
    {
        // Holds the data folder until the end of the block; the refusal is tested while this world
        // is alive.
        auto first = app::MakeGameWorld(options);
        const std::string error = MakeError(options);
        EXPECT_EQ(error,
                  "the data folder " + data.path() +
                      " is in use by another game; close that game or give another folder with --data-dir");
        TempDir other;
        // The first world is still running, so what is refused is the shared data folder and not a
        // second world in the process.
        EXPECT_EQ(MakeError({.contentRoot = ShippedContentDir(), .dataDir = other.path(), .eventsFile = ""}),
                  "")
            << "another folder is free";
    }
    // The same options that failed inside the block now succeed, so ending a world has to release
    // its folder.
    EXPECT_EQ(MakeError(options), "") << "the folder is free again once its world is gone";
}

}  // namespace
