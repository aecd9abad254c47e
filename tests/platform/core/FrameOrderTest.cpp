// The phases of one frame run in the order kFrameOrder lists, each seen by the behaviour callbacks,
// routines, invokes and systems that run in it.

#include <gtest/gtest.h>

#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::WorldTest;

namespace {

std::vector<FramePhase>* g_phases = nullptr;

void Mark() {
    if (g_phases) {
        g_phases->push_back(World::Current().phase());
    }
}

class PhaseSystem : public WorldSystem {
public:
    explicit PhaseSystem(World&) {}
    void OnSampleInput() override { Mark(); }
    void OnSimulate(float) override { Mark(); }
    void OnAfterFrame(float) override { Mark(); }
    void OnTweenUpdate(float) override { Mark(); }
    void OnAnimate(float) override { Mark(); }
    void OnDraw() override { Mark(); }
};

class PhaseBehaviour : public Behaviour {
public:
    void Ring() { Mark(); }

protected:
    void OnStart() override {
        Mark();
        StartRoutine(MarkAfterAWait());
        Invoke("Ring", 0.0f);
    }
    void OnPhysicsStep() override { Mark(); }
    void OnFrame() override { Mark(); }
    void OnLateFrame() override { Mark(); }
    void OnDestroy() override { Mark(); }

private:
    Routine MarkAfterAWait() {
        co_await Wait{0.0f};
        Mark();
    }
};

using FrameOrderTest = WorldTest;

TEST_F(FrameOrderTest, EveryPhaseRunsInTheWrittenOrder) {
    content::Types().Component<PhaseBehaviour>("PhaseBehaviour").Operation("Ring", &PhaseBehaviour::Ring);
    world().GetSystem<PhaseSystem>();
    auto& first = world().CreateObject("First").AddComponent<PhaseBehaviour>();
    world().Step(kFrame);  // the routine and the invoke fall due in the next frame
    world().CreateObject("Second").AddComponent<PhaseBehaviour>();  // starts in the next frame
    world().Destroy(first.sceneObject());

    std::vector<FramePhase> phases;
    g_phases = &phases;
    world().Step(world().fixedDeltaTime());  // exactly one physics step
    g_phases = nullptr;

    std::vector<FramePhase> seen;
    for (FramePhase p : phases) {
        if (seen.empty() || seen.back() != p) {
            seen.push_back(p);
        }
    }
    EXPECT_EQ(seen, std::vector<FramePhase>(kFrameOrder.begin(), kFrameOrder.end()));
}

}  // namespace
