// Agents walking over added navigation data: paths around obstacles, the stop
// flag, disabled agents, destinations off the mesh, agents off every mesh,
// turning, avoidance, the cost of setting a destination every frame and packs
// whose destinations all jump at once.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavigationTestSupport.h"

using namespace engine;
using navigation_test::NavigationTest;

namespace {

// A 20 x 20 floor with a wall across the middle that leaves a gap at each end.
NavMeshGeometry FloorWithWall() {
    NavMeshGeometry g = navigation_test::Floor(20, 20);
    g.AddBox({0, 1, 0}, {14, 2, 1});
    return g;
}

class AgentTest : public NavigationTest {
protected:
    void SetUp() override {
        data_ = Build(FloorWithWall());
        AddAt(*data_, {});
    }
    std::unique_ptr<NavMeshData> data_;
};

TEST_F(AgentTest, ReachesADestinationAroundAnObstacle) {
    NavMeshAgent& agent = MakeAgent("Walker", {0, 0, -5});
    const Vector3 goal{0, 0, 5};
    float widest = 0.0f;
    bool crossedTheWall = false;
    const bool reached = StepUntil(20.0, [&] {
        agent.SetDestination(goal);  // every frame, as enemy packs do
        const Vector3 p = agent.transform().position();
        widest = std::max(widest, std::fabs(p.x));
        crossedTheWall |= std::fabs(p.x) < 7.0f && std::fabs(p.z) < 0.5f;
        return FlatDistance(p, goal) < 0.1f;
    });
    EXPECT_TRUE(reached) << "stopped at " << agent.transform().position();
    EXPECT_GT(widest, 7.0f) << "the walk must go round an end of the wall";
    EXPECT_FALSE(crossedTheWall);
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.2f);
}

TEST_F(AgentTest, TurnsTowardsWhereItWalksAtItsAngularSpeed) {
    NavMeshAgent& agent = MakeAgent("Walker", {-8, 0, -5});
    agent.angularSpeed = 90.0f;
    agent.SetDestination({8, 0, -5});  // along +x: heading 90
    StepSeconds(0.5);
    const float early = agent.transform().eulerAngles().y;
    EXPECT_GT(early, 10.0f);
    EXPECT_LT(early, 50.0f) << "half a second at 90 degrees per second turns at most 45 degrees";
    StepSeconds(2.0);
    EXPECT_NEAR(agent.transform().eulerAngles().y, 90.0f, 2.0f);
}

TEST_F(AgentTest, TheStopFlagHaltsAtOnceAndClearingItResumes) {
    NavMeshAgent& agent = MakeAgent("Walker", {-8, 0, -5});
    const Vector3 goal{8, 0, -5};
    agent.SetDestination(goal);
    StepSeconds(1.0);
    agent.isStopped = true;
    StepFrames(1);
    const Vector3 halted = agent.transform().position();
    for (int i = 0; i < 60; ++i) {
        agent.SetDestination(goal);  // a stopped agent keeps ignoring its destination
        StepFrames(1);
    }
    EXPECT_LT(FlatDistance(agent.transform().position(), halted), 0.05f);
    EXPECT_LT(agent.velocity().Length(), 0.01f);

    agent.isStopped = false;
    EXPECT_TRUE(StepUntil(10.0, [&] { return FlatDistance(agent.transform().position(), goal) < 0.1f; }));
}

TEST_F(AgentTest, ADisabledAgentDoesNotMoveOrAcceptDestinations) {
    NavMeshAgent& agent = MakeAgent("Walker", {-8, 0, -5});
    agent.SetDestination({8, 0, -5});
    StepSeconds(0.5);
    agent.SetEnabled(false);
    const Vector3 before = agent.transform().position();
    EXPECT_FALSE(agent.SetDestination({8, 0, 5}));
    EXPECT_FALSE(agent.isOnNavMesh());
    StepSeconds(1.0);
    EXPECT_EQ(agent.transform().position(), before);

    // Enabled again, it stands where it was and goes on from there.
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.SetDestination({8, 0, -5}));
    EXPECT_TRUE(StepUntil(10.0, [&] {
        return FlatDistance(agent.transform().position(), {8, 0, -5}) < 0.1f;
    }));
}

TEST_F(AgentTest, ADestinationOffTheMeshGoesToTheNearestPointOnIt) {
    NavMeshAgent& agent = MakeAgent("Walker", {0, 0, -5});
    agent.SetDestination({40, 3, -5});  // far beyond the +x edge and above the floor
    StepSeconds(8.0);
    const Vector3 p = agent.transform().position();
    EXPECT_NEAR(p.x, 10.0f - 0.5f, 0.3f) << "the floor ends at x = 10, less the build radius";
    EXPECT_NEAR(p.z, -5.0f, 0.3f);
    EXPECT_LT(agent.velocity().Length(), 0.05f);
}

TEST_F(AgentTest, AnAgentOffEveryMeshStaysPutAndSaysSoOnce) {
    testing_support::LogCapture log;
    NavMeshAgent& agent = MakeAgent("Lost", {50, 0, 50});
    agent.SetDestination({0, 0, 0});
    StepSeconds(1.0);
    EXPECT_EQ(agent.transform().position(), Vector3(50, 0, 50));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("'Lost' is not on a navigation mesh"));
}

TEST_F(AgentTest, AnAgentWhoseLevelGoesWithItsMeshThisFrameSaysNothing) {
    // A level restarts: its root is destroyed (gone at the end of the frame) and its navigation data
    // removed at once; the agents inside it must not look for another mesh on their way out.
    testing_support::LogCapture log;
    SceneObject& level = world().CreateObject("Level");
    NavMeshAgent& agent = MakeAgent("Walker", {-8, 0, -5});
    agent.transform().SetParent(&level.transform());
    agent.SetDestination({8, 0, -5});
    StepSeconds(0.5);
    ASSERT_TRUE(agent.isOnNavMesh());
    world().Destroy(level);
    Navigation::RemoveAllNavMeshData();
    StepFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Contains("not on a navigation mesh");
}

TEST_F(AgentTest, StopsWithinItsStoppingDistance) {
    NavMeshAgent& agent = MakeAgent("Walker", {-8, 0, -5});
    agent.stoppingDistance = 2.0f;
    const Vector3 goal{8, 0, -5};
    agent.SetDestination(goal);
    StepSeconds(10.0);
    const float left = FlatDistance(agent.transform().position(), goal);
    EXPECT_LE(left, 2.05f);
    EXPECT_GT(left, 1.0f) << "it must not walk on to the destination itself";
}

TEST_F(AgentTest, SettingAFollowedTargetEveryFramePlansOnlyWhenItMovedEnough) {
    NavMeshAgent& agent = MakeAgent("Chaser", {-8, 0, -8});
    Vector3 target{-4, 0, -5};
    for (int frame = 0; frame < 300; ++frame) {
        target.x += 2.0f / 60.0f;  // a walker at 2 units per second
        agent.SetDestination(target);
        StepFrames(1);
    }
    EXPECT_GT(agent.pathRequestCount(), 1) << "a target that walked 10 units needs new paths";
    EXPECT_LT(agent.pathRequestCount(), 60) << "but not one for every frame";
    EXPECT_LT(FlatDistance(agent.transform().position(), target), 1.0f);
}

// Paths are planned for only so many agents a frame; a pack whose destinations all jump every frame
// must still see every agent planned again soon after each jump, and each walk to where it was last sent.
TEST_F(AgentTest, APackWhoseDestinationsJumpEveryFrameKeepsEveryAgentPlanningAndArriving) {
    constexpr int kPack = 24;
    std::vector<NavMeshAgent*> pack;
    for (int i = 0; i < kPack; ++i) {
        pack.push_back(&MakeAgent("Enemy", {-5.25f + (i % 8) * 1.5f, 0, -8.0f + (i / 8) * 1.5f}));
    }
    for (int frame = 0; frame < 120; ++frame) {
        for (int i = 0; i < kPack; ++i) {
            const float x = -5.25f + (i % 8) * 1.5f;
            pack[i]->SetDestination(frame % 2 ? Vector3{-x, 0, 8.5f}
                                              : Vector3{x, 0, -8.5f});  // across the wall and back
        }
        StepFrames(1);
    }
    for (NavMeshAgent* agent : pack) {
        EXPECT_GT(agent->pathRequestCount(), 10) << "every agent gets its turn, none waits for ever";
    }

    // One last jump, to places spread over both sides of the wall and well away from the earlier ones:
    // everyone plans for it within a few frames, then walks there.
    constexpr float kRows[] = {-5.5f, -2.5f, 2.5f, 5.5f};
    std::vector<Vector3> goals;
    std::vector<int> before;
    for (int i = 0; i < kPack; ++i) {
        goals.push_back({7.5f - (i % 6) * 3.0f, 0, kRows[i / 6]});
        before.push_back(pack[i]->pathRequestCount());
    }
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < kPack; ++i) {
            pack[i]->SetDestination(goals[i]);
        }
        StepFrames(1);
    }
    for (int i = 0; i < kPack; ++i) {
        EXPECT_GT(pack[i]->pathRequestCount(), before[i]) << "agent " << i << " still walks its old path";
    }
    const bool allThere = StepUntil(20.0, [&] {
        bool there = true;
        for (int i = 0; i < kPack; ++i) {
            pack[i]->SetDestination(goals[i]);
            there &= FlatDistance(pack[i]->transform().position(), goals[i]) < 0.3f;
        }
        return there;
    });
    EXPECT_TRUE(allThere);
    for (int i = 0; i < kPack; ++i) {
        EXPECT_LT(FlatDistance(pack[i]->transform().position(), goals[i]), 0.3f) << "agent " << i;
    }
}

TEST_F(AgentTest, AgentsGoRoundEachOtherInsteadOfThrough) {
    NavMeshAgent& a = MakeAgent("A", {-6, 0, -5});
    NavMeshAgent& b = MakeAgent("B", {6, 0, -5});
    float closest = 100.0f;
    StepUntil(10.0, [&] {
        a.SetDestination({6, 0, -5});
        b.SetDestination({-6, 0, -5});
        closest = std::min(closest, FlatDistance(a.transform().position(), b.transform().position()));
        return false;
    });
    EXPECT_GT(closest, 0.8f) << "two agents of radius 0.5 must not pass through each other";
    EXPECT_LT(FlatDistance(a.transform().position(), {6, 0, -5}), 0.5f);
    EXPECT_LT(FlatDistance(b.transform().position(), {-6, 0, -5}), 0.5f);
}

TEST_F(AgentTest, AnObjectMovedByOthersIsWalkedOnFromItsNewPlace) {
    NavMeshAgent& agent = MakeAgent("Walker", {-8, 0, -5});
    StepFrames(2);
    agent.transform().SetPosition({8, 0, 5});
    agent.SetDestination({8, 0, 8});
    StepSeconds(3.0);
    EXPECT_LT(FlatDistance(agent.transform().position(), {8, 0, 8}), 0.1f);
}

}  // namespace
