// World systems made while the world is walking its systems (a physics contact
// that starts the first tween, say): the walk goes on over the longer list,
// calls the new systems in the same pass, and frees nothing under itself.

#include <gtest/gtest.h>

#include <utility>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

int g_calls = 0;

template <int N>
struct Late : WorldSystem {
    explicit Late(World&) {}
    void OnAfterFrame(float) override { ++g_calls; }
};

// Makes sixteen systems the first time it is called, enough to move the list's storage several times.
struct Maker : WorldSystem {
    explicit Maker(World& w) : world(w) {}
    void OnAfterFrame(float) override {
        if (!made) {
            made = true;
            MakeAll(std::make_integer_sequence<int, 16>{});
        }
    }
    template <int... N>
    void MakeAll(std::integer_sequence<int, N...>) {
        (world.GetSystem<Late<N>>(), ...);
    }
    World& world;
    bool made = false;
};

class SystemsTest : public testing_support::WorldTest {};

TEST_F(SystemsTest, SystemsMadeDuringAPassAreCalledInThatPassAndTheWalkSurvives) {
    g_calls = 0;
    world().GetSystem<Maker>();
    StepFrames(1);
    EXPECT_EQ(g_calls, 16) << "the new systems run in the pass that made them";
    StepFrames(1);
    EXPECT_EQ(g_calls, 32);
}

}  // namespace
