// The object model the game relies on: lifecycle order, activation, deferred
// destruction, references, lookups and scene loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/core/CallbackRecorder.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::kFrame;

namespace {

using Recorder = core_test::CallbackRecorder;
using ObjectModelTest = core_test::RecordingTest;

// The recorder adds a line such as "A.OnStart" to events for each callback, and the tests compare
// the whole list, so an extra callback or a wrong order fails. OnCreate and OnEnable run inside
// AddComponent, while OnStart waits for the next frame and comes before that frame's physics step.
TEST_F(ObjectModelTest, FirstFrameRunsCallbacksInTheWrittenOrder) {
    SceneObject& a = world().CreateObject("A");
    a.AddComponent<Recorder>();
    EXPECT_EQ(events, (std::vector<std::string>{"A.OnCreate", "A.OnEnable"}));
    events.clear();

    world().Step(0.02f);  // exactly one physics step
    EXPECT_EQ(events,
              (std::vector<std::string>{"A.OnStart", "A.OnPhysicsStep", "A.OnFrame", "A.OnLateFrame"}));
    events.clear();

    world().Step(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"A.OnPhysicsStep", "A.OnFrame", "A.OnLateFrame"}));
}

TEST_F(ObjectModelTest, PhysicsStepsFollowScaledTime) {
    world().CreateObject("A").AddComponent<Recorder>();
    StepFrames(60);  // one second at 60 frames per second
    // A physics step is 0.02 s, so one second holds 50 of them and some of the 60 frames run
    // without one.
    EXPECT_EQ(world().physicsStepCount(), 50u);
    // At scale zero frames still run, but game time stands still and no physics step falls due.
    world().SetTimeScale(0.0f);
    StepFrames(60);
    EXPECT_EQ(world().physicsStepCount(), 50u);
    EXPECT_NEAR(world().time(), 1.0, 1e-6);
}

TEST_F(ObjectModelTest, InactiveObjectDefersCreationUntilActivated) {
    SceneObject& a = world().CreateObject("A");
    // The object has to be inactive before the component is added, or the creation callbacks would
    // run at once in AddComponent.
    a.SetActive(false);
    auto& r = a.AddComponent<Recorder>();
    StepFrames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(r.created());

    a.SetActive(true);
    // Activation runs the delayed creation callbacks at once, without a frame in between.
    EXPECT_EQ(events, (std::vector<std::string>{"A.OnCreate", "A.OnEnable"}));
    events.clear();
    world().Step(world().fixedDeltaTime());
    EXPECT_EQ(events.front(), "A.OnStart");
}

TEST_F(ObjectModelTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
    SceneObject& parent = world().CreateObject("P");
    SceneObject& child = world().CreateObject("C", &parent.transform());
    child.AddComponent<Recorder>();
    events.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is left alone when its parent is switched off, so activating the parent
    // brings the child back.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"C.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(ObjectModelTest, DisabledBehaviourGetsNoFrameCallbacksButStillExists) {
    auto& r = world().CreateObject("A").AddComponent<Recorder>();
    // Disabled before its first frame, the behaviour does not get OnStart either.
    r.SetEnabled(false);
    events.clear();
    StepFrames(3);
    EXPECT_TRUE(events.empty());
    r.SetEnabled(true);
    EXPECT_EQ(events, (std::vector<std::string>{"A.OnEnable"}));
}

TEST_F(ObjectModelTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject& a = world().CreateObject("A");
    SceneObject& child = world().CreateObject("Child", &a.transform());
    auto& r = a.AddComponent<Recorder>();
    Ref<SceneObject> refA(a);
    Ref<SceneObject> refChild(child);
    // Three kinds of reference are checked: to the object, to a child that goes with it, and to a
    // component on it.
    Ref<Recorder> refComponent(r);
    world().Step(kFrame);
    events.clear();

    world().Destroy(a);
    EXPECT_TRUE(refA);  // still answers until the end of the frame
    // The destroy was asked for between frames, so this whole frame still runs for A before
    // OnDisable and OnDestroy.
    world().Step(kFrame);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refComponent);
    EXPECT_TRUE(refA == nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"A.OnPhysicsStep", "A.OnFrame", "A.OnLateFrame",
                                                "A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(world().FindByName("A"), nullptr);
}

TEST_F(ObjectModelTest, DestroyedSlotIsReusedWithoutRevivingOldReferences) {
    Ref<SceneObject> old(world().CreateObject("Old"));
    world().Destroy(*old);
    StepFrames(1);
    SceneObject& fresh = world().CreateObject("Fresh");
    // The new object may stand where the old one stood. A reference that looked only at the place
    // would now find Fresh.
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_TRUE(Ref<SceneObject>(fresh));
}

TEST_F(ObjectModelTest, DelayedDestroyFiresAfterThatMuchGameTime) {
    Ref<SceneObject> a(world().CreateObject("A"));
    world().Destroy(*a, 0.5f);
    // 0.45 s is short of the delay, and the next 0.1 s brings the total to 0.55 s, just past it.
    StepSeconds(0.45);
    EXPECT_TRUE(a);
    StepSeconds(0.1);
    EXPECT_FALSE(a);
}

TEST_F(ObjectModelTest, DestroyingOneComponentKeepsTheObject) {
    SceneObject& a = world().CreateObject("A");
    auto& r = a.AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    world().Destroy(r);
    // A component's destroy also waits for the end of a frame, so one has to run before the
    // checks.
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<SceneObject>(a));
}

TEST_F(ObjectModelTest, ConstructionScopeRunsCreationStepsInCreationOrderOnceTheTreeExists) {
    {
        World::ConstructionScope scope(world());
        SceneObject& first = world().CreateObject("First");
        first.AddComponent<Recorder>();
        SceneObject& second = world().CreateObject("Second");
        second.AddComponent<Recorder>();
        // Inside the scope nothing has run yet. The callbacks come when the block ends, each
        // component getting OnCreate and OnEnable before the next one's turn.
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"First.OnCreate", "First.OnEnable", "Second.OnCreate",
                                                "Second.OnEnable"}));
}

TEST_F(ObjectModelTest, LookupsByTypeNameAndTagSkipInactiveObjects) {
    SceneObject& a = world().CreateObject("A");
    a.AddComponent<Recorder>();
    a.SetTag("Enemy");
    SceneObject& b = world().CreateObject("B");
    b.AddComponent<Recorder>();
    b.SetTag("Enemy");
    SceneObject& c = world().CreateObject("C", &b.transform());
    c.SetTag("Player");
    world().CreateObject("Hidden").SetActive(false);

    EXPECT_EQ(world().FindAll<Recorder>().size(), 2u);
    EXPECT_EQ(world().FindAll<Recorder>()[0]->sceneObject().name(), "A");
    EXPECT_EQ(world().FindWithTag("Player"), &c);
    EXPECT_EQ(world().FindAllWithTag("Enemy").size(), 2u);
    // The slash gives a path from parent to child.
    EXPECT_EQ(world().FindByName("B/C"), &c);
    EXPECT_EQ(world().FindByName("Hidden"), nullptr);
    // Switching off B also hides C below it, although C's own flag is still set, so the tag lookup
    // for Player finds nothing.
    b.SetActive(false);
    EXPECT_EQ(world().FindAll<Recorder>().size(), 1u);
    EXPECT_EQ(world().FindWithTag("Player"), nullptr);
}

TEST_F(ObjectModelTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    world().RegisterScene("Next", [](World& w) { w.CreateObject("FromNext").AddComponent<Recorder>(); });
    SceneObject& keeper = world().CreateObject("Keeper");
    SceneObject& keeperChild = world().CreateObject("KeeperChild", &keeper.transform());
    keeperChild.MarkSurviveSceneLoads();  // marks the whole root hierarchy
    // The first object is held by a reference only and the second has the recorder, so that one
    // shows the loss of the object and the other its callbacks.
    Ref<SceneObject> gone(world().CreateObject("Gone"));
    world().CreateObject("Gone").AddComponent<Recorder>();
    events.clear();

    // Called outside a frame, the load happens before the call returns. The old objects get their
    // OnDestroy before the new scene is built.
    world().LoadScene("Next");
    EXPECT_FALSE(gone);
    EXPECT_NE(world().FindByName("Keeper"), nullptr);
    EXPECT_NE(world().FindByName("Keeper/KeeperChild"), nullptr);
    EXPECT_NE(world().FindByName("FromNext"), nullptr);
    EXPECT_EQ(world().activeScene().name(), "Next");
    EXPECT_EQ(events, (std::vector<std::string>{"Gone.OnDisable", "Gone.OnDestroy", "FromNext.OnCreate",
                                                "FromNext.OnEnable"}));
}

TEST_F(ObjectModelTest, SceneLoadRequestedInsideAFrameHappensAtItsEnd) {
    struct Loader : Behaviour {
        // Boot is created before Old, yet Old still gets its OnStart and the rest of the frame
        // after this request.
        void OnStart() override { world().LoadScene("Next"); }
    };
    world().RegisterScene("Next", [](World& w) { w.CreateObject("FromNext"); });
    world().CreateObject("Boot").AddComponent<Loader>();
    auto& r = world().CreateObject("Old").AddComponent<Recorder>();
    (void)r;
    events.clear();
    // One frame of 1/60 s is shorter than a physics step, so no OnPhysicsStep appears in the list
    // below.
    world().Step(kFrame);
    // The old scene still ran its whole frame before being replaced.
    EXPECT_EQ(events, (std::vector<std::string>{"Old.OnStart", "Old.OnFrame", "Old.OnLateFrame",
                                                "Old.OnDisable", "Old.OnDestroy"}));
    EXPECT_NE(world().FindByName("FromNext"), nullptr);
}

TEST_F(ObjectModelTest, UnknownSceneIsAnError) {
    // The error comes from the call itself; no frame has to run first.
    EXPECT_THROW(world().LoadScene("Nowhere"), std::runtime_error);
}

TEST_F(ObjectModelTest, QuitRunsOnQuitOnce) {
    world().CreateObject("A").AddComponent<Recorder>();
    events.clear();
    world().Quit();
    // The second call must not send OnQuit again.
    world().Quit();
    EXPECT_EQ(events, (std::vector<std::string>{"A.OnQuit"}));
    EXPECT_TRUE(world().quitRequested());
}

class Doorbell : public Behaviour {
public:
    void Ring() { ++rings; }
    int rings = 0;
};

/// Invoke finds operations through the content layer's registry, like authored callback lists.
struct DoorbellOperations {
    // Invoke looks an operation up by its text name, so a test must register the name before using
    // it. Several tests build this struct, so the registration has to bear being repeated.
    DoorbellOperations() {
        content::Types().Component<Doorbell>("Doorbell").Operation("Ring", &Doorbell::Ring);
    }
};

TEST_F(ObjectModelTest, InvokeCallsTheNamedOperationLater) {
    DoorbellOperations operations;
    auto& bell = world().CreateObject("Bell").AddComponent<Doorbell>();
    // Due at 0.5 s: not yet run at 0.45 s, run by 0.55 s, and not repeated in the second after
    // that.
    bell.Invoke("Ring", 0.5f);
    StepSeconds(0.45);
    EXPECT_EQ(bell.rings, 0);
    StepSeconds(0.1);
    EXPECT_EQ(bell.rings, 1);
    StepSeconds(1.0);
    EXPECT_EQ(bell.rings, 1);

    bell.Invoke("Ring", 0.2f);
    bell.CancelInvoke("Ring");
    StepSeconds(0.5);
    EXPECT_EQ(bell.rings, 1);

    testing_support::LogCapture log;
    // An unknown name does not throw. It leaves a single warning, even though two frames run.
    bell.Invoke("NoSuchOperation", 0.0f);
    StepFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// The calls are asked for in an order different from their due times. The two due at 0.2 s keep
// the order in which they were asked for, which a sort that ignores ties could break.
TEST_F(ObjectModelTest, InvokesDueInTheSameFrameRunInDueOrderAndTiesInTheOrderAsked) {
    struct Caller : Behaviour {
        void Late() { calls.push_back("Late"); }
        void Early() { calls.push_back("Early"); }
        void TieFirst() { calls.push_back("TieFirst"); }
        void TieSecond() { calls.push_back("TieSecond"); }
        std::vector<std::string> calls;
    };
    content::Types()
        .Component<Caller>("Caller")
        .Operation("Late", &Caller::Late)
        .Operation("Early", &Caller::Early)
        .Operation("TieFirst", &Caller::TieFirst)
        .Operation("TieSecond", &Caller::TieSecond);
    auto& caller = world().CreateObject("Caller").AddComponent<Caller>();
    caller.Invoke("Late", 0.3f);
    caller.Invoke("TieFirst", 0.2f);
    caller.Invoke("Early", 0.1f);
    caller.Invoke("TieSecond", 0.2f);
    world().Step(0.5f);  // all four fall due in this one frame
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"Early", "TieFirst", "TieSecond", "Late"}));
}

TEST_F(ObjectModelTest, InvokeOnADestroyedComponentDoesNothing) {
    // With the operation registered, silence in the log cannot be put down to an unknown name
    // being missed.
    DoorbellOperations operations;
    SceneObject& o = world().CreateObject("Bell");
    o.AddComponent<Doorbell>().Invoke("Ring", 0.1f);
    // The object goes at the end of the first frame, after about 0.017 s, so the call due at 0.1 s
    // finds its component gone and must drop out without a message.
    world().Destroy(o);
    testing_support::LogCapture log;
    StepSeconds(0.5);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ObjectModelTest, SharedRandomRangesAndDrawCount) {
    // The fixed seed makes the counts below the same in each run, so the limits of 800 cannot fail
    // by chance.
    world().random().Seed(42);
    int lowSeen = 0;
    int highSeen = 0;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound, giving 2 or 3 here, while the float range
        // below may reach its own.
        int v = Random::Range(2, 4);
        ASSERT_TRUE(v == 2 || v == 3);
        (v == 2 ? lowSeen : highSeen)++;
        float f = Random::Range(0.25f, 1.0f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_GT(lowSeen, 800);
    EXPECT_GT(highSeen, 800);
    // Two draws in each of 2000 rounds. The count is read before the next Range call so that it
    // covers the loop alone.
    EXPECT_EQ(Random::DrawCount(), 4000u);
    EXPECT_EQ(Random::Range(5, 5), 5);  // an empty range yields its lower bound

    // The same seed must give the same first value again. Seeding the world's generator also
    // governs the static Range calls.
    world().random().Seed(7);
    int a = Random::Range(0, 1000);
    world().random().Seed(7);
    EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST_F(ObjectModelTest, PreferencesPersistInTheDataFolder) {
    EXPECT_EQ(Prefs::GetInt("haptic", 1), 1);
    // Asking for a value with a default does not store that default.
    EXPECT_FALSE(Prefs::HasKey("haptic"));
    Prefs::SetInt("haptic", 0);
    // The new world uses the same data folder, so the 0 read back must come from the file; the
    // default would give 1.
    RestartWorld();
    EXPECT_EQ(Prefs::GetInt("haptic", 1), 0);
}

TEST_F(ObjectModelTest, BrokenPreferencesFileReadsAsDefaultsAndIsKept) {
    testing_support::WriteFile(dataDir_.File("preferences.json"), "{not json");
    RestartWorld();
    // The capture begins after the restart and still gets the warning, because the file is read at
    // the first request for a preference and not when the world starts.
    testing_support::LogCapture log;
    EXPECT_EQ(Prefs::GetInt("haptic", 1), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(testing_support::ReadFile(dataDir_.File("preferences.json.bad")), "{not json");
}

}  // namespace
