// The frame profile puts each part of a frame's time in its phase. The profile reads a clock that the
// test's callbacks advance by hand, so every figure is exact.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/FrameProfile.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Apart from the fixture's reset, this clock moves only when Spend is called, so a phase's figure
// is the sum of what its hooks spent. A test puts costly systems and behaviours into the world,
// switches the profile on, steps whole frames and compares the figures with sums worked out by
// hand.
uint64_t g_now = 0;    // nanoseconds
// Counting the calls shows that a profile that is off leaves the clock alone, which the time
// itself could not show.
uint64_t g_reads = 0;  // clock reads

uint64_t FakeClock() {
    ++g_reads;
    return g_now;
}

// Spends `ms` milliseconds of the fake clock.
void Spend(double ms) {
    // The cast drops any part below a nanosecond. The amounts spent here convert exactly: 0.125 ms
    // becomes 125,000 ns.
    g_now += static_cast<uint64_t>(ms * 1e6);
}

// Each system hook spends its own amount; the draw hook laps its interface part as the drawing layer does.
class CostlySystem : public WorldSystem {
public:
    explicit CostlySystem(World& world) : world_(world) {}
    void OnSampleInput() override { Spend(1.0); }
    // Runs once per physics step, not once per frame, so two steps in a frame cost 4 ms and none
    // cost nothing.
    void OnSimulate(float) override { Spend(2.0); }
    // The table in EachPhaseGetsTheTimeSpentInIt expects this time under Navigation.
    void OnAfterFrame(float) override { Spend(0.5); }
    void OnTweenUpdate(float) override { Spend(3.0); }
    void OnAnimate(float) override { Spend(5.0); }
    // Lap charges the time since the previous lap to the phase it names. The last 0.5 ms has no
    // lap here, yet the tests expect it under Drawing, which makes 1.0 + 0.5 = 1.5 ms there and
    // 2.0 ms under Interface.
    void OnDraw() override {
        Spend(1.0);  // cameras
        world_.profile().Lap(ProfilePhase::Drawing);
        Spend(2.0);  // the interface records its quads
        world_.profile().Lap(ProfilePhase::Interface);
        Spend(0.5);  // the scene is drawn
    }

private:
    World& world_;
};

// In Behaviours a starting frame costs 16 + 4 + 8 = 28 ms and a steady one 12 ms. The physics
// hook, the routine and the destroy hook are charged to Physics, Routines and Destroys instead.
class CostlyBehaviour : public Behaviour {
public:
    bool throwInFrame = false;

protected:
    void OnStart() override {
        Spend(16.0);
        // The routine waits before it first spends, so the frame of the start has no routine time.
        StartRoutine(EveryFrame());
    }
    void OnPhysicsStep() override { Spend(0.125); }
    void OnFrame() override {
        Spend(4.0);
        // The throw comes after the 4 ms are spent, so the abandoned frame holds time that could
        // leak into the next one.
        if (throwInFrame) {
            throw std::runtime_error("a faulty behaviour");
        }
    }
    void OnLateFrame() override { Spend(8.0); }
    void OnDestroy() override { Spend(7.0); }

private:
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            Spend(0.25);
        }
    }
};

// Switches the profile on from inside a frame.
class SwitchOn : public Behaviour {
protected:
    // This runs again in every later frame, and switching on a profile that is already on must not
    // drop what it has counted.
    void OnFrame() override { World::Current().profile().SetEnabled(true); }
};

// Asks for the scene "Costly Scene" in the OnFrame of the second frame.
class SceneSwitcher : public Behaviour {
protected:
    void OnFrame() override {
        // The count already includes the running frame. The exact comparison makes this a single
        // request.
        if (World::Current().frameCount() == 2) {
            World::Current().LoadScene("Costly Scene");
        }
    }
};

class FrameProfileTest : public WorldTest {
protected:
    FrameProfileTest() {
        // The globals outlive a test, so each fixture sets them back before the profile gets the
        // clock.
        g_now = 1'000'000'000;
        g_reads = 0;
        profile().SetClock(&FakeClock);
    }
    FrameProfile& profile() { return world().profile(); }
    // One frame with exactly one physics step.
    void StepOne() { world().Step(world().fixedDeltaTime()); }
};

TEST_F(FrameProfileTest, OffItNeverReadsTheClockAndCountsNothing) {
    world().GetSystem<CostlySystem>();
    world().CreateObject("Costly").AddComponent<CostlyBehaviour>();
    for (int i = 0; i < 5; ++i) {
        StepOne();
    }
    EXPECT_EQ(g_reads, 0u);
    EXPECT_EQ(profile().frames(), 0u);
    EXPECT_EQ(profile().historySize(), 0);
}

TEST_F(FrameProfileTest, EachPhaseGetsTheTimeSpentInIt) {
    // The returned system is not needed; the call is what puts it into the world.
    world().GetSystem<CostlySystem>();
    SceneObject& doomed = world().CreateObject("Doomed");
    doomed.AddComponent<CostlyBehaviour>();
    world().CreateObject("Stays").AddComponent<CostlyBehaviour>();
    profile().SetEnabled(true);

    StepOne();  // frame 1: both start
    StepOne();  // frame 2: steady
    // Asked for between frames, the destroy takes effect at the end of frame 3, so the object
    // still costs its full share of that frame plus the 7 ms of OnDestroy.
    world().Destroy(doomed);
    StepOne();  // frame 3: one destroyed at its end
    StepOne();  // frame 4: one behaviour left

    ASSERT_EQ(profile().frames(), 4u);
    // Behaviours cost 56, 24, 24 and 12 ms over the four frames, 116 in all, so the average is 29.
    // Physics costs 2.25 ms with two behaviours and 2.125 with one.
    struct Expected {
        ProfilePhase phase;
        double averageMs;
        double worstMs;
    };
    // Two behaviours in frames 1 to 3, one in frame 4.
    const Expected table[] = {
        {ProfilePhase::Input, 1.0, 1.0},
        {ProfilePhase::Physics, 2.0 + (3 * 0.25 + 0.125) / 4, 2.25},
        {ProfilePhase::Navigation, 0.5, 0.5},
        {ProfilePhase::Behaviours, (32 + 3 * 24 + 12) / 4.0, 56.0},
        {ProfilePhase::Routines, (0 + 0.5 + 0.5 + 0.25) / 4, 0.5},
        {ProfilePhase::Tweens, 3.0, 3.0},
        {ProfilePhase::Animation, 5.0, 5.0},
        {ProfilePhase::Destroys, 7.0 / 4, 7.0},
        {ProfilePhase::SceneLoads, 0.0, 0.0},
        {ProfilePhase::Interface, 2.0, 2.0},
        {ProfilePhase::Drawing, 1.5, 1.5},
    };
    double averageSum = 0.0;
    for (const Expected& e : table) {
        SCOPED_TRACE(ProfilePhaseName(e.phase));
        EXPECT_DOUBLE_EQ(profile().phase(e.phase).averageMs, e.averageMs);
        EXPECT_DOUBLE_EQ(profile().phase(e.phase).worstMs, e.worstMs);
        averageSum += e.averageMs;
    }
    // Equal only if no time of a frame falls outside the phases, so a phase that costs time but
    // has no row in the table fails here.
    EXPECT_DOUBLE_EQ(profile().whole().averageMs, averageSum);
    EXPECT_EQ(profile().worstFrame(), 1u);  // the starts
    // The total of frame 1 alone, 71.25 ms. Adding up the worst column would be wrong, as it mixes
    // frames: the 7 ms of destroying fell in frame 3.
    EXPECT_DOUBLE_EQ(profile().whole().worstMs, 1 + 2.25 + 0.5 + 56 + 3 + 5 + 2 + 1.5);
}

TEST_F(FrameProfileTest, ASceneLoadIsItsOwnPhase) {
    world().RegisterScene("Costly Scene", [](World&) { Spend(9.0); });
    world().CreateObject("Switcher").AddComponent<SceneSwitcher>();
    profile().SetEnabled(true);
    for (int i = 0; i < 3; ++i) {
        StepOne();
    }
    EXPECT_DOUBLE_EQ(profile().phase(ProfilePhase::SceneLoads).worstMs, 9.0);
    // The single load of 9 ms is spread over three frames.
    EXPECT_DOUBLE_EQ(profile().phase(ProfilePhase::SceneLoads).averageMs, 3.0);
    EXPECT_EQ(profile().worstFrame(), 2u);
    EXPECT_DOUBLE_EQ(profile().phase(ProfilePhase::Destroys).worstMs, 0.0);
}

TEST_F(FrameProfileTest, FramesWithoutPhysicsStepsCostNothingThere) {
    world().GetSystem<CostlySystem>();
    profile().SetEnabled(true);
    world().Step(world().fixedDeltaTime() / 2);  // no step
    world().Step(world().fixedDeltaTime() / 2);  // one step
    world().Step(world().fixedDeltaTime() * 2);  // two steps
    // The frames cost 0, 2 and 4 ms. The two half steps add up, so the second frame is the one
    // that runs a step.
    EXPECT_DOUBLE_EQ(profile().phase(ProfilePhase::Physics).averageMs, 2.0);
    EXPECT_DOUBLE_EQ(profile().phase(ProfilePhase::Physics).worstMs, 4.0);
    // History counts back from the newest, so index 2 is the first of the three frames.
    EXPECT_EQ(profile().History(2).ms[static_cast<size_t>(ProfilePhase::Physics)], 0.0f);
}

TEST_F(FrameProfileTest, AFrameThatThrowsIsNotCounted) {
    auto& costly = world().CreateObject("Costly").AddComponent<CostlyBehaviour>();
    profile().SetEnabled(true);
    StepOne();
    costly.throwInFrame = true;
    EXPECT_THROW(StepOne(), std::runtime_error);
    costly.throwInFrame = false;
    StepOne();

    EXPECT_EQ(profile().frames(), 2u);
    // The thrown frame is not counted but uses up its number, so the kept frames are 1 and 3.
    EXPECT_EQ(profile().History(0).frame, 3u);
    EXPECT_EQ(profile().History(1).frame, 1u);
    // The thrown frame's OnFrame left nothing behind in the next frame's figures.
    EXPECT_FLOAT_EQ(profile().History(0).ms[static_cast<size_t>(ProfilePhase::Behaviours)], 12.0f);
}

TEST_F(FrameProfileTest, SwitchedOnDuringAFrameTimesFromTheNextFrame) {
    world().CreateObject("Switch").AddComponent<SwitchOn>();
    StepOne();
    EXPECT_EQ(profile().frames(), 0u);
    StepOne();
    EXPECT_EQ(profile().frames(), 1u);
    // Nothing spends time here, so even a frame of 0 ms becomes the worst one when it is the first
    // counted.
    EXPECT_EQ(profile().worstFrame(), 2u);
}

TEST_F(FrameProfileTest, HistoryKeepsTheLastFramesNewestFirst) {
    profile().SetEnabled(true);
    const int frames = FrameProfile::kHistoryFrames + 10;
    for (int i = 0; i < frames; ++i) {
        StepOne();
        Spend(20.0);  // frames begin 20 ms apart: 50 a second
    }
    ASSERT_EQ(profile().historySize(), FrameProfile::kHistoryFrames);
    EXPECT_EQ(profile().History(0).frame, static_cast<uint64_t>(frames));
    // Ten more frames than fit were run, so frames 1 to 10 have dropped out.
    EXPECT_EQ(profile().History(FrameProfile::kHistoryFrames - 1).frame, 11u);
    EXPECT_EQ(profile().History(0).beginNs - profile().History(1).beginNs, 20'000'000u);
    // The 20 ms pass between the frames, not in them, so the rate must come from the frames'
    // beginnings and not from their cost.
    EXPECT_DOUBLE_EQ(profile().FramesPerSecond(), 50.0);
}

TEST_F(FrameProfileTest, ResetForgetsEverything) {
    profile().SetEnabled(true);
    StepOne();
    profile().Reset();
    EXPECT_EQ(profile().frames(), 0u);
    EXPECT_EQ(profile().historySize(), 0);
    // Frames are numbered from 1, so 0 stands for no worst frame.
    EXPECT_EQ(profile().worstFrame(), 0u);
    EXPECT_EQ(profile().FramesPerSecond(), 0.0);
    // Reset clears the figures but leaves the profile switched on.
    StepOne();
    EXPECT_EQ(profile().frames(), 1u);
}

TEST_F(FrameProfileTest, TheTableNamesEveryPhaseAndTheWorstFrame) {
    world().GetSystem<CostlySystem>();
    profile().SetEnabled(true);
    StepOne();
    // Time between two frames belongs to neither; the total expected for frame 2 leaves this
    // millisecond out.
    Spend(1.0);
    world().CreateObject("Costly").AddComponent<CostlyBehaviour>();
    StepOne();  // the slowest: the start
    StepOne();

    const std::string table = profile().Table();
    // The system costs 15 ms a frame, and the start frame adds 16 + 0.125 + 4 + 8, which gives
    // 43.125.
    EXPECT_NE(table.find("3 frames, worst frame 2 (43.125 ms)"), std::string::npos) << table;
    for (int i = 0; i < kProfilePhaseCount; ++i) {
        EXPECT_NE(table.find(ProfilePhaseName(static_cast<ProfilePhase>(i))), std::string::npos) << table;
    }
    EXPECT_NE(table.find("whole frame"), std::string::npos);
}

}  // namespace
