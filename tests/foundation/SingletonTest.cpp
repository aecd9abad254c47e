// The three singleton bases: lookup and creation, duplicates, quitting, and
// what survives a scene load.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/Singleton.h"
#include "support/TestWorld.h"

using bulwark::foundation::NonPersistentSingleton;
using bulwark::foundation::PersistentSingleton;
using bulwark::foundation::Singleton;

using namespace engine;
using testing_support::LogCapture;
using testing_support::WorldTest;

// Stands for the base whose Instance() searches the current world and creates an object when it
// finds none. The class body is empty, so what the tests see comes from the base alone.
class LazyThing : public Singleton<LazyThing> {};

namespace game {
// Its namespace is not one of the game's folders, so the name of the created object keeps it.
class NamespacedThing : public Singleton<NamespacedThing> {};
}  // namespace game

namespace bulwark::save {
// Sits in a folder namespace, which must not show up in the object's name or in the log line.
class FolderThing : public Singleton<FolderThing> {};
}  // namespace bulwark::save

// Stands for the base that registers itself when its component is created and outlives scene
// loads. Its Instance() only reports what has been registered.
class EagerThing : public PersistentSingleton<EagerThing> {
public:
    void OnCreate() override {
        // The base decides here whether this component becomes the instance or is a duplicate. It
        // returns normally in both cases, so an override that must not run for a duplicate has to
        // check for that itself.
        PersistentSingleton<EagerThing>::OnCreate();
        ++world().Local<CreationSteps>().count;  // the rest of the step runs even on a duplicate
    }
    // Kept through World::Local rather than in a static, so the count belongs to one world and
    // does not carry over into the next test.
    struct CreationSteps {
        int count = 0;
    };
};

// Registers on creation like EagerThing, but goes away with its scene, so the next scene supplies
// a new one.
class SceneThing : public NonPersistentSingleton<SceneThing> {};

namespace {

using SingletonTest = WorldTest;

TEST_F(SingletonTest, LazyInstanceIsCreatedOnceWithOneInformationLine) {
    // Capturing has to begin before the first Instance() call, since that call writes the line.
    LogCapture log;
    LazyThing* first = LazyThing::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name(), "LazyThing");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(
        log.lines()[0].text,
        "[<LazyThing>] An instance is needed in the scene and no existing instances were found, so a new "
        "instance will be created.");
    EXPECT_EQ(LazyThing::Instance(), first);
    EXPECT_EQ(log.lines().size(), 1u);
    // The created object is put in the scene that loads leave alone, so a lazy instance also
    // survives a change of scene.
    EXPECT_EQ(first->sceneObject().scene().name(), "DontDestroyOnLoad");
}

TEST_F(SingletonTest, LazyInstanceObjectIsNamedWithTheNamespace) {
    EXPECT_EQ(game::NamespacedThing::Instance()->sceneObject().name(), "game::NamespacedThing");
}

// The game's folder namespaces are not part of its names: the log lines and object names stay those of
// the class, as content and players see them.
TEST_F(SingletonTest, LazyInstanceOfAGameFolderIsNamedWithoutTheFolderNamespace) {
    LogCapture log;
    EXPECT_EQ(bulwark::save::FolderThing::Instance()->sceneObject().name(), "FolderThing");
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means the line
    // begins with this text.
    EXPECT_EQ(log.lines()[0].text.rfind("[<FolderThing>] An instance is needed", 0), 0u)
        << log.lines()[0].text;
}

TEST(TypeNameTest, OnlyTheGameFolderNamespaceIsLeftOut) {
    using bulwark::foundation::WithoutFolderNamespace;
    EXPECT_EQ(WithoutFolderNamespace("bulwark::save::LevelDataManager"), "LevelDataManager");
    // Only "bulwark::" and the one folder after it are dropped; a deeper namespace such as detail
    // stays.
    EXPECT_EQ(WithoutFolderNamespace("bulwark::combat::detail::Part"), "detail::Part");
    EXPECT_EQ(WithoutFolderNamespace("game::Thing"), "game::Thing");
    EXPECT_EQ(WithoutFolderNamespace("LazyThing"), "LazyThing");
    // Box sits directly in bulwark, so there is no folder to drop. The next "::" belongs to the
    // template argument, and cutting there would leave only "ui::Panel>".
    EXPECT_EQ(WithoutFolderNamespace("bulwark::Box<bulwark::ui::Panel>"), "bulwark::Box<bulwark::ui::Panel>");
    // The cut is made once, at the front; the argument inside the brackets keeps its full name.
    EXPECT_EQ(WithoutFolderNamespace("bulwark::ui::Box<bulwark::ui::Panel>"), "Box<bulwark::ui::Panel>");
}

TEST_F(SingletonTest, LazyLookupKeepsTheFirstOfSeveralAndDestroysTheOtherComponents) {
    std::vector<SceneObject*> objects;
    for (const char* name : {"One", "Two", "Three"}) {
        objects.push_back(&world().CreateObject(name));
        objects.back()->AddComponent<LazyThing>();
    }
    LogCapture log;
    LazyThing* chosen = LazyThing::Instance();
    EXPECT_EQ(&chosen->sceneObject(), objects[0]);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(
        log.lines()[0].text,
        "[<LazyThing>] There should never be more than one Singleton of type LazyThing in the scene, but 3 "
        "were found. The first instance found will be used, and all others will be destroyed.");
    // Destruction takes effect at the end of the frame, so the extra components can be checked
    // only after a step.
    StepFrames(1);
    EXPECT_EQ(objects[1]->GetComponent<LazyThing>(), nullptr);
    EXPECT_EQ(objects[2]->GetComponent<LazyThing>(), nullptr);
    EXPECT_NE(world().FindByName("Two"), nullptr);  // the objects stay
}

TEST_F(SingletonTest, LazyLookupAfterItsObjectIsDestroyedFindsOrMakesANewOne) {
    LazyThing* first = LazyThing::Instance();
    world().Destroy(first->sceneObject());
    StepFrames(1);
    LazyThing* second = LazyThing::Instance();
    ASSERT_NE(second, nullptr);
    // The addresses of first and second are not compared, because the new component may be given
    // the memory the old one had.
    EXPECT_NE(Ref<LazyThing>(second), Ref<LazyThing>());
}

TEST_F(SingletonTest, AfterQuitEveryReadReturnsNoneWithAWarning) {
    // An instance exists before the quit, so the null results below come from quitting and not
    // from an empty world.
    LazyThing::Instance();
    world().Quit();
    LogCapture log;
    EXPECT_EQ(LazyThing::Instance(), nullptr);
    EXPECT_EQ(LazyThing::Instance(), nullptr);
    // Each read warns, not just the first one.
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(log.lines()[0].text,
              "[<LazyThing>] Instance will not be returned because the application is quitting.");
}

// Quitting belongs to the world that quit: the next world (the next test, a restarted game) starts clean.
TEST_F(SingletonTest, ANewWorldAfterAQuitServesInstancesAgain) {
    LazyThing::Instance();
    world().Quit();
    RestartWorld();
    LogCapture log;
    EXPECT_NE(LazyThing::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(SingletonTest, PersistentFirstRegistersAndADuplicateDestroysItsWholeObject) {
    LogCapture log;
    EXPECT_EQ(EagerThing::Instance(), nullptr);  // no lookup, no creation
    EXPECT_TRUE(world().AllObjects().empty());

    SceneObject& a = world().CreateObject("A");
    auto& first = a.AddComponent<EagerThing>();
    SceneObject& b = world().CreateObject("B");
    b.AddComponent<EagerThing>();
    // Taken while B is alive; the reference turns false once the object is destroyed, where a raw
    // pointer would dangle.
    Ref<SceneObject> refB(b);
    EXPECT_EQ(EagerThing::Instance(), &first);
    // Both components count: the duplicate's OnCreate carries on after the base has marked its
    // object for destruction.
    EXPECT_EQ(world().Local<EagerThing::CreationSteps>().count, 2);
    StepFrames(1);
    EXPECT_FALSE(refB);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, PersistentSurvivesSceneLoadsAndNonPersistentIsReplacedByTheNextScene) {
    world().RegisterScene("Level", [](World& w) {
        w.CreateObject("Eager").AddComponent<EagerThing>();
        w.CreateObject("PerScene").AddComponent<SceneThing>();
    });
    world().LoadScene("Level");
    EagerThing* eager = EagerThing::Instance();
    SceneThing* perScene = SceneThing::Instance();
    ASSERT_NE(eager, nullptr);
    ASSERT_NE(perScene, nullptr);
    Ref<SceneThing> oldPerScene(perScene);

    // The second load removes the old PerScene object, while the first EagerThing stays and meets
    // the copy the scene has just made.
    world().LoadScene("Level");  // loading the scene again
    EXPECT_EQ(EagerThing::Instance(), eager);
    EXPECT_EQ(world().FindAll<EagerThing>().size(), 2u);  // the new duplicate goes at the end of the frame
    StepFrames(1);
    EXPECT_EQ(world().FindAll<EagerThing>().size(), 1u);
    EXPECT_FALSE(oldPerScene);
    ASSERT_NE(SceneThing::Instance(), nullptr);
    // References are compared rather than addresses, since the replacement could be placed where
    // the old component was.
    EXPECT_NE(Ref<SceneThing>(SceneThing::Instance()), oldPerScene);
}

// Each world keeps its own registrations: an instance made or registered in one is not seen from another,
// and destroying one world leaves the other's instances working.
TEST_F(SingletonTest, EachWorldHasItsOwnInstancesOfEveryBase) {
    World& first = world();
    auto& firstEager = first.CreateObject("Eager").AddComponent<EagerThing>();
    auto& firstPerScene = first.CreateObject("PerScene").AddComponent<SceneThing>();
    LazyThing* firstLazy = LazyThing::Instance();

    WorldSettings settings;
    settings.dataDir = dataDir_.File("second");
    auto second = std::make_unique<World>(settings);  // the current world from here on
    EXPECT_EQ(EagerThing::Instance(), nullptr) << "the first world's registration is not seen";
    EXPECT_EQ(SceneThing::Instance(), nullptr);
    auto& secondEager = second->CreateObject("Eager").AddComponent<EagerThing>();
    auto& secondPerScene = second->CreateObject("PerScene").AddComponent<SceneThing>();
    LazyThing* secondLazy = LazyThing::Instance();
    // A component wrongly taken for a duplicate would be destroyed by the end of this frame, so
    // the checks below would notice it.
    second->Step(testing_support::kFrame);

    EXPECT_EQ(EagerThing::Instance(), &secondEager) << "registered in its own world, not a duplicate";
    EXPECT_EQ(SceneThing::Instance(), &secondPerScene);
    ASSERT_NE(secondLazy, nullptr);
    EXPECT_NE(secondLazy, firstLazy);
    EXPECT_EQ(&secondLazy->world(), second.get()) << "made in the current world";
    EXPECT_EQ(LazyThing::Instance(), secondLazy);
    {
        // Makes the first world current until the block ends; Instance() takes no world and
        // answers for whichever is current.
        World::CurrentScope inFirst(first);
        EXPECT_EQ(EagerThing::Instance(), &firstEager);
        EXPECT_EQ(SceneThing::Instance(), &firstPerScene);
        EXPECT_EQ(LazyThing::Instance(), firstLazy);
    }

    second.reset();
    StepFrames(1);
    EXPECT_EQ(EagerThing::Instance(), &firstEager) << "the first world is current again and keeps its own";
    EXPECT_EQ(SceneThing::Instance(), &firstPerScene);
    EXPECT_EQ(LazyThing::Instance(), firstLazy);
}

}  // namespace
