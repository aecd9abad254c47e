/*
 * Checks when a particle system starts and ends, how many particles it emits, how they move and
 * where its randomness comes from. Make builds a system that emits nothing by rate; a test then
 * sets its fields and sets it off with Play or Emit. Simulate advances time by chosen steps, so
 * the expected counts can be worked out by hand, while one test lets world frames do it. Bursts
 * and cycle settings must be in place before Play, because a burst at time 0 comes out during that
 * call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class ParticleTest : public testing_support::WorldTest {
protected:
    // The object stays inactive while the component is added and set up, because activation is
    // what acts on playOnAwake. On an active object the system would wake with its default
    // settings before these lines could change them.
    ParticleSystem& Make(bool playOnAwake) {
        auto& o = world().CreateObject("Effect");
        o.SetActive(false);
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.main.playOnAwake = playOnAwake;
        ps.main.startLifetime = 1.0f;
        ps.emission.rateOverTime = 0.0f;
        o.SetActive(true);
        return ps;
    }
};

TEST_F(ParticleTest, PlayOnAwakeStartsAndOtherwiseWaitsForPlay) {
    ParticleSystem& awake = Make(true);
    ParticleSystem& idle = Make(false);
    EXPECT_TRUE(awake.isPlaying());
    EXPECT_FALSE(idle.isPlaying());
    idle.Play();
    EXPECT_TRUE(idle.isPlaying());
}

TEST_F(ParticleTest, BurstsFireOncePerCycleAndParticlesDieAfterTheirLifetime) {
    ParticleSystem& ps = Make(false);
    ps.main.loop = false;
    ps.main.duration = 2.0f;
    // With a 1 s lifetime: at 0.6 s both bursts are alive (20 + 5), at 1.1 s only the second is,
    // being 0.6 s old, and at 2.1 s the cycle is over and nothing is left.
    ps.emission.bursts = {{0.0f, 20}, {0.5f, 5}};
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 20) << "a burst at time 0 is there at once";
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.particleCount(), 25);
    ps.Simulate(0.5f);  // t = 1.1: the first 20 are 1.1 s old
    EXPECT_EQ(ps.particleCount(), 5);
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying()) << "a one-cycle system ends when its last particle dies";
}

TEST_F(ParticleTest, LoopingBurstsRepeatEachCycle) {
    ParticleSystem& ps = Make(false);
    ps.main.loop = true;
    ps.main.duration = 1.0f;
    // Longer than the 1.5 s simulated, so no particle dies and the count is the total emitted.
    ps.main.startLifetime = 10.0f;
    ps.emission.bursts = {{0.0f, 3}};
    ps.Play();
    for (int i = 0; i < 3; ++i) {
        ps.Simulate(0.5f);
    }
    EXPECT_EQ(ps.particleCount(), 3 + 3);  // cycle start, then the wrap at 1.0 s
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleTest, RateEmitsOverTimeAndStopEndsEmissionOnly) {
    ParticleSystem& ps = Make(false);
    ps.emission.rateOverTime = 10.0f;
    // Outlasts the second of emission and the second after Stop, so a change in the count can only
    // come from emission.
    ps.main.startLifetime = 5.0f;
    ps.Play();
    for (int i = 0; i < 60; ++i) {
        ps.Simulate(1.0f / 60.0f);
    }
    // 10 per second over 60 steps of 1/60 s gives 10; rounding in the summed steps may put the
    // last one on either side of the end.
    EXPECT_NEAR(ps.particleCount(), 10, 1);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    int before = ps.particleCount();
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), before) << "stopped: no new particles, live ones stay";
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, GravityAndSpeedMoveParticles) {
    ParticleSystem& ps = Make(false);
    // With no angle and no radius the cone has a single start point and a single direction, so the
    // path can be calculated.
    ps.shape.kind = ParticleShapeKind::Cone;
    ps.shape.angle = 0.0f;
    ps.shape.radius = 0.0f;
    ps.main.startSpeed = 10.0f;
    ps.main.gravityModifier = 1.0f;
    ps.main.startLifetime = 5.0f;
    ps.transform().SetPosition({0, 1, 0});
    // Emit needs no Play, and Simulate moves the particle all the same.
    ps.Emit(1);
    ASSERT_EQ(ps.particleCount(), 1);
    // Adding up 100 steps of 0.01 s misses the exact height by about 9.81 * 0.01 / 2 = 0.049,
    // which the tolerance of 0.06 allows.
    for (int i = 0; i < 100; ++i) {
        ps.Simulate(0.01f);
    }
    // Straight up at 10 u/s against 9.81 u/s²: y(1) = 1 + 10 - 4.905 (to within the step error).
    EXPECT_NEAR(ps.particles()[0].position.y, 1.0f + 10.0f - 4.905f, 0.06f);
    EXPECT_NEAR(ps.particles()[0].position.x, 0.0f, 1e-4f);
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    ParticleSystem& ps = Make(false);
    ps.main.maxParticles = 7;
    // A request above the cap is cut down to what fits, not refused as a whole.
    ps.Emit(20);
    EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(ParticleTest, StartColourPaletteAndSingleColour) {
    ParticleSystem& ps = Make(false);
    ParticlePresets::Confetti(ps);
    ps.Emit(50);
    bool allFromPalette = true;
    for (const Particle& p : ps.particles()) {
        bool found = false;
        for (const Color& c : ps.main.startColor.palette) {
            found = found || c == p.startColor;
        }
        allFromPalette = allFromPalette && found;
    }
    EXPECT_TRUE(allFromPalette);
    // This must also put the preset's palette out of use, or new particles would go on picking
    // from it.
    ps.main.SetStartColor(Color::Red());
    // Particles keep the colour they were born with, so the confetti has to go before the check
    // for red.
    ps.Clear();
    ps.Emit(5);
    for (const Particle& p : ps.particles()) {
        EXPECT_EQ(p.startColor, Color::Red());
    }
}

TEST_F(ParticleTest, WorldFramesSimulateActiveSystems) {
    ParticleSystem& ps = Make(false);
    ParticlePresets::SmallExplosion(ps);
    ps.Play();
    int start = ps.particleCount();
    EXPECT_GT(start, 0);
    StepSeconds(1.0);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, ParticlesDoNotDrawFromTheSharedRandomGenerator) {
    ParticleSystem& ps = Make(false);
    // Counting draws catches even a single one. Effects that drew here would shift the numbers
    // other code gets from the world's generator.
    uint64_t before = world().random().drawCount();
    ParticlePresets::Confetti(ps);
    ps.Play();
    ps.Simulate(0.5f);
    EXPECT_EQ(world().random().drawCount(), before);
}

// Each world numbers its particle systems from the first, so a restarted game scatters its effects as the
// first run did.
TEST_F(ParticleTest, ARestartedWorldSeedsItsEffectsAsTheFirstRunDid) {
    auto emitted = [this] {
        ParticleSystem& ps = Make(false);
        ps.Emit(4);
        std::vector<Vector3> velocities;
        for (const Particle& p : ps.particles()) {
            velocities.push_back(p.velocity);
        }
        // Velocities are returned by value, so the comparison does not need the first run's system
        // after RestartWorld.
        return velocities;
    };
    const std::vector<Vector3> firstRun = emitted();
    RestartWorld();
    const std::vector<Vector3> restarted = emitted();
    ASSERT_EQ(restarted.size(), 4u);
    for (size_t i = 0; i < restarted.size(); ++i) {
        EXPECT_EQ(restarted[i], firstRun[i]) << "particle " << i;
    }
}

}  // namespace
