// Several worlds in one process: each keeps its own play state (World::Local), and the current world is the
// one whose frame or callback is running, else the most recently made one that still exists.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Checks that worlds sharing one process keep separate play state, and that the current world
// follows whichever world is running. Probe behaviours and a destructor append short strings to
// the global g_events in the order things happen, and tests compare that list, or search it, after
// stepping or destroying worlds. A test destroys a world early by resetting its unique_ptr, so the
// order of creation, steps and resets is part of what is being checked.
struct Tally {
    int count = 0;
};

/// What happened, in order, across the worlds of one test.
std::vector<std::string> g_events;

// The destructor logs the moment a world lets go of its locals, and value lets a teardown callback
// show that the local was still there, unchanged.
struct Witness {
    ~Witness() { g_events.push_back("local destroyed"); }
    int value = 0;
};

/// Records the world that World::Current() names in each of its callbacks, by name.
class CurrentProbe : public Behaviour {
public:
    std::vector<uint64_t> framesSeen;  // Time::frameCount() in OnFrame
    // Not owned, and good for one nested step: OnFrame clears it before using it.
    World* nestedWorld = nullptr;      // stepped from inside OnFrame when set

protected:
    void OnCreate() override { Record("create"); }
    void OnStart() override {
        Record("start");
        // The routine resumes in a later step than the one that started it, so its entry shows
        // which world is current on resumption, not just at the start.
        StartRoutine(Later());
    }
    void OnPhysicsStep() override {
        // Records the first physics step only, so the expected event lists don't depend on how
        // many physics steps a frame holds.
        if (!physicsSeen_) {
            physicsSeen_ = true;
            Record("physics");
        }
    }
    void OnFrame() override {
        Record("frame");
        // Read through the static facade, not through world(), so a wrong current world would show
        // up here as that world's frame number.
        framesSeen.push_back(Time::frameCount());
        if (World* nested = nestedWorld) {
            nestedWorld = nullptr;
            nested->Step(testing_support::kFrame);
            // Logged after the nested Step returns, so it reads "own" only if the outer world was
            // put back as the current one.
            Record("after nested step");
        }
    }
    void OnDestroy() override { Record("destroy"); }

private:
    Routine Later() {
        co_await Wait{0.05f};
        Record("routine");
    }
    void Record(const std::string& when) {
        // CurrentOrNull gives null where Current would throw, so a callback with no current world
        // is logged as "none" and the test can go on to report it.
        World* current = World::CurrentOrNull();
        std::string who = "none";
        if (current == &world()) {
            who = "own";
        } else if (current) {
            who = "other";
        }
        g_events.push_back(sceneObject().name() + " " + when + ": " + who);
    }
    bool physicsSeen_ = false;
};

/// Reads its world's tally when it is destroyed, as teardown callbacks of game code do.
class TallyReader : public Behaviour {
protected:
    void OnDestroy() override {
        // Local makes a missing value afresh, so had the locals gone before the objects, this
        // would not log the 7 that the test stored.
        g_events.push_back("destroy saw " + std::to_string(world().Local<Witness>().value));
    }
};

class WorldPlayStateTest : public ::testing::Test {
protected:
    // Clearing on construction also drops entries logged by worlds that died at the end of the
    // previous test, after its last check.
    WorldPlayStateTest() { g_events.clear(); }

    std::unique_ptr<World> MakeWorld(const std::string& name) {
        WorldSettings settings;
        settings.dataDir = data_.File(name);
        return std::make_unique<World>(settings);
    }

    TempDir data_;
};

TEST_F(WorldPlayStateTest, ALocalValueIsMadeOnFirstUseAndIsTheSameObjectAfterwards) {
    auto world = MakeWorld("a");
    EXPECT_EQ(world->FindLocal<Tally>(), nullptr) << "nothing is made by looking";
    Tally& tally = world->Local<Tally>();
    EXPECT_EQ(tally.count, 0) << "value-initialised";
    tally.count = 5;
    world->Local<Witness>();  // a second key type does not move the first value
    EXPECT_EQ(&world->Local<Tally>(), &tally);
    EXPECT_EQ(world->Local<Tally>().count, 5);
    ASSERT_NE(world->FindLocal<Tally>(), nullptr);
    EXPECT_EQ(world->FindLocal<Tally>()->count, 5);
}

TEST_F(WorldPlayStateTest, TwoWorldsKeepTheirOwnValuesAndANewWorldStartsFresh) {
    auto first = MakeWorld("a");
    auto second = MakeWorld("b");
    first->Local<Tally>().count = 1;
    second->Local<Tally>().count = 2;
    EXPECT_EQ(first->Local<Tally>().count, 1);
    EXPECT_EQ(second->Local<Tally>().count, 2);

    first.reset();
    EXPECT_EQ(second->Local<Tally>().count, 2) << "the other world's value stays";
    // Uses the same data folder name as the destroyed world, so the 0 below shows that locals are
    // not carried over through the folder.
    auto restarted = MakeWorld("a");
    EXPECT_EQ(restarted->Local<Tally>().count, 0) << "a restart is fresh play state";
}

TEST_F(WorldPlayStateTest, LocalValuesGoWithTheirWorldAfterItsObjectsDestroyCallbacks) {
    auto world = MakeWorld("a");
    // The world is never stepped, so the reader's OnDestroy has to run even for an object that had
    // no frame.
    world->CreateObject("Reader").AddComponent<TallyReader>();
    world->Local<Witness>().value = 7;
    world.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"destroy saw 7", "local destroyed"}));
}

TEST_F(WorldPlayStateTest, TheMostRecentlyMadeWorldThatStillExistsIsCurrent) {
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_THROW(World::Current(), std::logic_error);

    auto first = MakeWorld("a");
    EXPECT_EQ(&World::Current(), first.get());
    auto second = MakeWorld("b");
    EXPECT_EQ(&World::Current(), second.get());
    first->MakeCurrent();
    EXPECT_EQ(&World::Current(), first.get()) << "made current explicitly";
    // Puts the newer world back in front, so that resetting it really removes the current world
    // and tests the fall back to the older one.
    second->MakeCurrent();

    second.reset();
    EXPECT_EQ(World::CurrentOrNull(), first.get()) << "the older world is current again";
    first.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_THROW(World::Current(), std::logic_error);
}

TEST_F(WorldPlayStateTest, ACurrentScopeSwitchesTheCurrentWorldAndRestoresIt) {
    auto first = MakeWorld("a");
    auto second = MakeWorld("b");
    {
        World::CurrentScope inFirst(*first);
        EXPECT_EQ(&World::Current(), first.get());
        {
            World::CurrentScope inSecond(*second);
            EXPECT_EQ(&World::Current(), second.get());
        }
        // Leaving the inner scope returns to the world of the enclosing scope. The newest world is
        // second, so falling back to the newest would fail here.
        EXPECT_EQ(&World::Current(), first.get());
    }
    EXPECT_EQ(&World::Current(), second.get());
}

// The second world is the ambient one throughout: every callback of the first still reaches its own.
TEST_F(WorldPlayStateTest, EveryCallbackOfAWorldReachesThatWorldWhileAnotherIsTheAmbientOne) {
    auto first = MakeWorld("a");
    auto second = MakeWorld("b");
    // Puts the second world's count at 2 before the first has run. A facade reading the wrong
    // world would then give 2 over and over, not 1 to 6.
    second->Step(testing_support::kFrame);
    second->Step(testing_support::kFrame);
    auto& probe = first->CreateObject("Probe").AddComponent<CurrentProbe>();
    EXPECT_EQ(&World::Current(), second.get());

    // Six steps give the routine's 0.05 s wait time to run out; its entry is required below.
    for (int i = 0; i < 6; ++i) {
        first->Step(testing_support::kFrame);
        EXPECT_EQ(&World::Current(), second.get()) << "restored after the step";
    }
    EXPECT_EQ(probe.framesSeen, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6})) << "the facades read the first";
    first->DestroyImmediate(probe.sceneObject());  // frees the probe: its record is in g_events
    first.reset();
    for (const char* when : {"create", "start", "physics", "frame", "routine", "destroy"}) {
        const std::string entry = std::string("Probe ") + when + ": own";
        EXPECT_NE(std::find(g_events.begin(), g_events.end(), entry), g_events.end()) << entry;
    }
    // The loop above shows that each kind of callback ran; this one shows that none of them saw
    // another world or none.
    for (const std::string& entry : g_events) {
        EXPECT_NE(entry.find(": own"), std::string::npos) << entry;
    }
    EXPECT_EQ(&World::Current(), second.get());
}

TEST_F(WorldPlayStateTest, TeardownCallbacksReachTheWorldBeingDestroyed) {
    auto first = MakeWorld("a");
    first->CreateObject("Probe").AddComponent<CurrentProbe>();
    // Made after the probe, so second is the ambient world when first is torn down. Without a step
    // there is no start or frame entry.
    auto second = MakeWorld("b");
    first.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Probe create: own", "Probe destroy: own"}));
}

TEST_F(WorldPlayStateTest, AStepInsideAnotherWorldsCallbackRestoresTheOuterWorld) {
    auto outer = MakeWorld("a");
    auto inner = MakeWorld("b");
    auto& outerProbe = outer->CreateObject("Outer").AddComponent<CurrentProbe>();
    auto& innerProbe = inner->CreateObject("Inner").AddComponent<CurrentProbe>();
    outer->Step(testing_support::kFrame);  // started
    inner->Step(testing_support::kFrame);
    // Drops the create, start and first frame entries. The physics entries expected below come
    // from the second step, as the probe logs its first physics step and the first step had none.
    g_events.clear();

    outerProbe.nestedWorld = inner.get();
    outer->Step(testing_support::kFrame);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"Outer physics: own", "Outer frame: own", "Inner physics: own",
                                        "Inner frame: own", "Outer after nested step: own"}));
    // One step of its own and one nested step make 2, the same count as the outer world's two
    // steps.
    EXPECT_EQ(innerProbe.framesSeen.back(), 2u);
    EXPECT_EQ(outerProbe.framesSeen.back(), 2u);
}

}  // namespace
