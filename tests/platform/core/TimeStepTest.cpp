// The world's fixed physics step comes from its time settings: the steps a span of time holds, what
// behaviours, systems and routines waiting for a step see, the catch-up limit after a stall, and the values
// a world refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/core/TimeSettings.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using engine::Behaviour;
using engine::NextPhysicsStep;
using engine::Routine;
using engine::TimeSettings;
using engine::World;
using engine::WorldSystem;
using testing_support::WorldTest;

namespace {

// Counts the physics steps it is called in, and the step length each one reports.
class StepCounter : public Behaviour {
public:
    int steps = 0;
    std::vector<float> deltas;
    void OnPhysicsStep() override {
        ++steps;
        // Read inside a physics step, where deltaTime() is expected to be the step's length and
        // not the frame's.
        deltas.push_back(world().deltaTime());
    }
};

// Records the step length each simulation step is given.
class SimulatedSteps : public WorldSystem {
public:
    explicit SimulatedSteps(World&) {}
    std::vector<float> steps;
    void OnSimulate(float step) override { steps.push_back(step); }
};

/// Gives `world` time settings of a `fixedDeltaTime` step and a `maximumDeltaTime` catch-up limit.
void ApplyTime(World& world, float fixedDeltaTime,
               float maximumDeltaTime = engine::kDefaultMaximumDeltaTime) {
    // Fields not set here keep the defaults of TimeSettings. An error from a refused value passes
    // through to the caller, which the refusal tests rely on.
    TimeSettings settings;
    settings.fixedDeltaTime = fixedDeltaTime;
    settings.maximumDeltaTime = maximumDeltaTime;
    world.ApplyTimeSettings(settings);
}

// Has no end of its own and goes away with its world. It waits before it counts, so resumed stays
// 0 until the first step and then matches the number of steps.
Routine CountStepWaits(int& resumed, float& lastDelta) {
    for (;;) {
        co_await NextPhysicsStep{};
        ++resumed;
        lastDelta = World::Current().deltaTime();
    }
}

class TimeStepTest : public WorldTest {};

TEST_F(TimeStepTest, AWorldWithoutTimeSettingsStepsAtTheDefault) {
    EXPECT_EQ(world().fixedDeltaTime(), 0.02f);
    EXPECT_EQ(world().maximumDeltaTime(), engine::kDefaultMaximumDeltaTime);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TimeStepTest, TheStepsInASecondFollowTheWorldsStep) {
    struct Case {
        float step;
        int stepsInASecond;
    };
    for (const Case c : {Case{0.02f, 50}, Case{0.01f, 100}, Case{0.05f, 20}}) {
        SCOPED_TRACE(c.step);
        // A new world for each case sets the step count back to 0 and drops the previous case's
        // routine, which refers to variables that no longer exist.
        RestartWorld();
        ApplyTime(world(), c.step);
        auto& simulated = world().GetSystem<SimulatedSteps>();
        auto& counter = world().CreateObject("Counter").AddComponent<StepCounter>();
        int resumed = 0;
        float routineDelta = 0.0f;
        counter.StartRoutine(CountStepWaits(resumed, routineDelta));

        // A frame of 1/60 s is not a whole number of steps. At 0.02 s the first frame holds none,
        // so the time left over must be carried from frame to frame for the total to reach 50.
        StepFrames(60);  // one second at 60 frames per second

        EXPECT_EQ(world().physicsStepCount(), static_cast<uint64_t>(c.stepsInASecond));
        EXPECT_EQ(counter.steps, c.stepsInASecond);
        EXPECT_EQ(resumed, c.stepsInASecond) << "a routine waiting for a step wakes in every step";
        // Exact comparison of floats works because the configured step is handed on unchanged and
        // not computed again from elapsed time.
        EXPECT_EQ(routineDelta, c.step);
        EXPECT_EQ(engine::Time::fixedDeltaTime(), c.step);
        for (float d : counter.deltas) {
            ASSERT_EQ(d, c.step) << "deltaTime inside a step is the step";
        }
        ASSERT_EQ(simulated.steps.size(), static_cast<size_t>(c.stepsInASecond));
        EXPECT_EQ(simulated.steps.front(), c.step);
    }
}

TEST_F(TimeStepTest, AStalledFrameCatchesUpAtMostTheMaximumAndDropsTheRest) {
    struct Case {
        float step;
        float maximum;
        uint64_t steps;  // in a frame of one second
    };
    // The expected count is the maximum divided by the step: 0.32 / 0.02 = 16 and 0.1 / 0.02 = 5.
    // In the last case the limit equals the step, which is still accepted and leaves one step.
    for (const Case c :
         {Case{0.02f, 0.32f, 16}, Case{0.01f, 0.32f, 32}, Case{0.02f, 0.1f, 5}, Case{0.02f, 0.02f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.step << " s steps, at most " << c.maximum << " s");
        RestartWorld();
        ApplyTime(world(), c.step, c.maximum);
        world().Step(1.0f);
        EXPECT_EQ(world().physicsStepCount(), c.steps);
        // This frame is exactly one step long. With a limit of 0.1 s the stalled frame used 0.1 s
        // of its second; had the other 0.9 s been carried over, this frame would run five steps
        // instead of one.
        world().Step(c.step);
        EXPECT_EQ(world().physicsStepCount(), c.steps + 1) << "the backlog was dropped, not carried";
    }
}

TEST_F(TimeStepTest, AWorldRefusesStepsItCannotTake) {
    struct Case {
        const char* name;
        float step;
        float maximum;
        const char* message;
    };
    // NaN makes every ordered comparison false, so a check for "below the minimum or above the
    // maximum" would let it through. This case requires that it be refused.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float maximum = engine::kDefaultMaximumDeltaTime;
    // In the last case each value is within its own range and only their relation is wrong. The
    // prefix common to all messages is added at the comparison below.
    const Case cases[] = {
        {"no step", 0.0f, maximum, "fixedDeltaTime is 0 s, outside 0.001 to 0.1 s"},
        {"a step too long", 0.2f, maximum, "fixedDeltaTime is 0.2 s, outside 0.001 to 0.1 s"},
        {"not a number", nan, maximum, "fixedDeltaTime is nan s, outside 0.001 to 0.1 s"},
        {"a catch-up limit too long", 0.02f, 2.0f, "maximumDeltaTime is 2 s, outside 0.001 to 1 s"},
        {"a catch-up limit shorter than a step", 0.02f, 0.01f,
         "maximumDeltaTime (0.01 s) is shorter than one physics step (fixedDeltaTime 0.02 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ApplyTime(world(), c.step, c.maximum);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("time settings: ") + c.message);
        }
        // The same world serves all the cases, so a value that slipped in from one refused setting
        // would also show in the cases after it.
        EXPECT_EQ(world().fixedDeltaTime(), 0.02f) << "a refused setting changes nothing";
    }
}

TEST_F(TimeStepTest, TheStepCannotChangeInsideAFrame) {
    class Changer : public Behaviour {
    public:
        // A step of 0.01 s is accepted between frames, so the refusal here is about the moment and
        // not the value. The error leaves through Step.
        void OnFrame() override { ApplyTime(world(), 0.01f); }
    };
    world().CreateObject("Changer").AddComponent<Changer>();
    EXPECT_THROW(world().Step(testing_support::kFrame), std::logic_error);
    EXPECT_EQ(world().fixedDeltaTime(), 0.02f);
}

}  // namespace
