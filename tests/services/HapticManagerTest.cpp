// Haptic feedback: the preference switch, the three patterns and their timing,
// and the per-scene manager lookup.

#include <gtest/gtest.h>

#include "platform/core/Preferences.h"
#include "services/HapticManager.h"
#include "support/TestWorld.h"

using bulwark::services::HapticManager;

using namespace engine;

namespace {

// Drives the haptic manager against a backend that records pulses instead of playing them, then
// checks how many came and when. Tests ask for the manager through its instance call, start a
// single pulse or a pattern, and step the world's clock to let the pattern's waits run out.
// Counted and timed patterns run on the manager, while the endless one is handed back for the
// caller to run. Which object runs a routine decides what ends it, and several tests turn on that.
class HapticManagerTest : public testing_support::WorldTest {
protected:
    HapticManagerTest() : pulses(Haptics::Install<RecordingHapticsBackend>()) {}
    std::vector<double> Times() const {
        std::vector<double> t;
        for (const auto& p : pulses.pulses()) {
            t.push_back(p.time);
        }
        return t;
    }
    RecordingHapticsBackend& pulses;
};

TEST_F(HapticManagerTest, ThePreferenceSwitchesEveryPulse) {
    struct Case {
        const char* name;
        // No value means the key is deleted before the case runs, which is different from a stored
        // 0.
        std::optional<int> stored;
        bool plays;
    };
    // Haptics are on for a missing key or exactly 1. The case with 2 shows that not every non-zero
    // value counts as on.
    const Case cases[] = {
        {"never stored", std::nullopt, true}, {"1", 1, true}, {"0", 0, false}, {"2", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            Prefs::SetInt("haptic", *c.stored);
        } else {
            Prefs::DeleteKey("haptic");
        }
        // The recorder keeps the pulses of earlier cases, so each case compares against the count
        // at its own start.
        size_t before = pulses.pulses().size();
        HapticManager* manager = HapticManager::Instance();
        EXPECT_EQ(manager->IsHapticEnabled(), c.plays);
        manager->PlayHaptic(HapticKind::HeavyImpact);
        manager->PlayCoroutineHaptic(HapticKind::Success, 2, 0.2f);
        StepSeconds(0.5);
        // Three is one pulse from PlayHaptic plus two from the pattern, at 0 and 0.2 s, both
        // inside the 0.5 s stepped.
        EXPECT_EQ(pulses.pulses().size() - before, c.plays ? 3u : 0u);
    }
}

TEST_F(HapticManagerTest, APulseAsksForNoVibrationFallback) {
    HapticManager::Instance()->PlayHaptic(HapticKind::RigidImpact);
    ASSERT_EQ(pulses.pulses().size(), 1u);
    EXPECT_EQ(pulses.pulses()[0].kind, HapticKind::RigidImpact);
    EXPECT_FALSE(pulses.pulses()[0].allowVibrationFallback);
}

TEST_F(HapticManagerTest, CountedPatternPlaysAtOnceThenEveryDelayAndEndsOneDelayLater) {
    HapticManager* manager = HapticManager::Instance();
    StepFrames(6);  // start at 0.1 s
    double start = world().time();
    manager->PlayCoroutineHaptic(HapticKind::Success, 2, 0.2f);
    ASSERT_EQ(Times().size(), 1u);  // the first pulse comes inside the call
    StepFrames(11);                 // 0.183 s later
    EXPECT_EQ(Times().size(), 1u);
    StepFrames(1);  // 0.2 s later
    ASSERT_EQ(Times().size(), 2u);
    // Routines resume on frame boundaries, so the second pulse may be off by up to one frame of
    // 1/60 s.
    EXPECT_NEAR(Times()[1] - start, 0.2, 1.0 / 60);
    // The last pulse has played, but the routine still waits out one more delay before it ends.
    EXPECT_EQ(manager->RunningRoutineCount(), 1);
    StepSeconds(0.2);
    EXPECT_EQ(manager->RunningRoutineCount(), 0);  // ended 0.4 s after the first pulse
    EXPECT_EQ(Times().size(), 2u);
}

TEST_F(HapticManagerTest, EmptyPatternsPlayNothing) {
    HapticManager* manager = HapticManager::Instance();
    // The type of the second argument picks the overload: 0 and -3 are pulse counts, while 0.0f is
    // a duration in seconds.
    manager->PlayCoroutineHaptic(HapticKind::Success, 0, 0.2f);
    manager->PlayCoroutineHaptic(HapticKind::Success, -3, 0.2f);
    manager->PlayCoroutineHaptic(HapticKind::Success, 0.0f, 0.2f);
    StepSeconds(1.0);
    EXPECT_TRUE(pulses.pulses().empty());
}

TEST_F(HapticManagerTest, TimedPatternPlaysWhileTimeRemains) {
    HapticManager::Instance()->PlayCoroutineHaptic(HapticKind::Warning, 1.0f, 0.3f);
    StepSeconds(2.0);
    // Pulses at 0, 0.3, 0.6, 0.9 (rounded up from 1.0 / 0.3), none at 1.2.
    EXPECT_EQ(pulses.pulses().size(), 4u);
}

TEST_F(HapticManagerTest, EndlessPatternRunsOnTheCallersBehaviourUntilStopped) {
    struct Caller : Behaviour {};
    auto& caller = world().CreateObject("Caller").AddComponent<Caller>();
    // This overload takes no count or duration and returns the routine, so it runs on the caller
    // and must be stopped there.
    RoutineHandle h =
        caller.StartRoutine(HapticManager::Instance()->PlayCoroutineHaptic(HapticKind::LightImpact, 0.25f));
    // Stepping to 1.1 s leaves room for rounding: it is past the fifth pulse at 1.0 s and well
    // short of the next at 1.25 s.
    StepSeconds(1.1);
    EXPECT_EQ(pulses.pulses().size(), 5u);  // 0, 0.25, 0.5, 0.75, 1.0
    caller.StopRoutine(h);
    StepSeconds(1.0);
    EXPECT_EQ(pulses.pulses().size(), 5u);
}

// The endless pattern runs on the caller's behaviour but plays through the manager: when a scene change
// takes the manager away, the pattern ends quietly instead of playing through a manager that is gone.
TEST_F(HapticManagerTest, EndlessPatternEndsQuietlyWhenItsManagerGoes) {
    struct Caller : Behaviour {};
    SceneObject& callerObject = world().CreateObject("Caller");
    // The caller has to outlive the scene change. Otherwise its routine would end along with it,
    // and the test would say nothing about the missing manager.
    callerObject.MarkSurviveSceneLoads();
    auto& caller = callerObject.AddComponent<Caller>();
    caller.StartRoutine(HapticManager::Instance()->PlayCoroutineHaptic(HapticKind::LightImpact, 0.25f));
    StepSeconds(0.3);
    EXPECT_EQ(pulses.pulses().size(), 2u);
    world().RegisterScene("Next", [](World&) {});
    world().LoadScene("Next");
    StepSeconds(1.0);
    EXPECT_EQ(pulses.pulses().size(), 2u);
    EXPECT_EQ(caller.RunningRoutineCount(), 0);
}

TEST_F(HapticManagerTest, SwitchingOffMidPatternSilencesTheRestButThePatternRunsOn) {
    HapticManager* manager = HapticManager::Instance();
    manager->PlayCoroutineHaptic(HapticKind::MediumImpact, 3, 0.2f);
    // The first pulse was already played inside the call above, which is why the total below is 1
    // and not 0.
    Prefs::SetInt("haptic", 0);
    StepSeconds(0.3);
    EXPECT_EQ(manager->RunningRoutineCount(), 1);
    // This brings the total to 0.8 s, past the pattern's end at 3 x 0.2 = 0.6 s.
    StepSeconds(0.5);
    EXPECT_EQ(pulses.pulses().size(), 1u);
    EXPECT_EQ(manager->RunningRoutineCount(), 0);
}

TEST_F(HapticManagerTest, APatternOutlivesTheObjectThatAskedForIt) {
    SceneObject& bullet = world().CreateObject("Bullet");
    HapticManager::Instance()->PlayCoroutineHaptic(HapticKind::MediumImpact, 2, 0.2f);
    // The manager runs the pattern, so destroying the bullet does not take the second pulse with
    // it.
    world().Destroy(bullet);
    StepSeconds(0.5);
    EXPECT_EQ(pulses.pulses().size(), 2u);
}

TEST_F(HapticManagerTest, InstanceCreatesOneManagerOnceAndASceneChangeReplacesIt) {
    HapticManager* first = HapticManager::Instance();
    EXPECT_EQ(HapticManager::Instance(), first);
    int named = 0;
    for (SceneObject* o : world().AllObjects()) {
        named += o->name() == "HapticManager" ? 1 : 0;
    }
    EXPECT_EQ(named, 1);
    EXPECT_NE(first->sceneObject().scene().name(), "DontDestroyOnLoad");

    // The Ref turns false once the manager is destroyed. Comparing raw pointers would prove
    // little, as a new manager could be given the same address.
    Ref<HapticManager> old(first);
    world().RegisterScene("Next", [](World&) {});
    world().LoadScene("Next");
    EXPECT_FALSE(old);
    ASSERT_NE(HapticManager::Instance(), nullptr);
}

TEST_F(HapticManagerTest, OfTwoManagersInASceneTheFirstCreatedStays) {
    SceneObject& a = world().CreateObject("A");
    auto& first = a.AddComponent<HapticManager>();
    SceneObject& b = world().CreateObject("B");
    b.AddComponent<HapticManager>();
    // Taken before the frame in which the second manager removes itself. It refers to the object,
    // so the check covers all of B and not just its component.
    Ref<SceneObject> refB(b);
    StepFrames(1);
    EXPECT_FALSE(refB);
    EXPECT_EQ(HapticManager::Instance(), &first);
}

}  // namespace
