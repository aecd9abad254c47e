// Instances of navigation data in the world: placed where the asset says when
// added, several at once, removal, and agents on each.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/navigation/NavigationTestSupport.h"

using namespace engine;
using navigation_test::NavigationTest;

namespace {

class InstancesTest : public NavigationTest {
protected:
    void SetUp() override { level_ = Build(navigation_test::Floor(20, 40)); }
    std::unique_ptr<NavMeshData> level_;
};

TEST_F(InstancesTest, AnInstanceStandsWhereTheAssetSaidWhenItWasAdded) {
    AddAt(*level_, {0, 0, -14});
    level_->position = {0, 0, 500};  // moving the asset later does not move the instance
    NavMeshHit hit;
    EXPECT_TRUE(Navigation::SamplePosition({0, 0, -14 + 19}, 0.5f, hit));
    EXPECT_TRUE(Navigation::SamplePosition({0, 0, -14 - 19}, 0.5f, hit));
    EXPECT_FALSE(Navigation::SamplePosition({0, 0, -14 + 25}, 0.5f, hit));
    EXPECT_FALSE(Navigation::SamplePosition({0, 0, 500}, 0.5f, hit));
}

TEST_F(InstancesTest, ARotatedInstanceTurnsWithItsAsset) {
    level_->rotation = Quaternion::Euler(0, 90, 0);  // the 40-long floor now runs along x
    AddAt(*level_, {0, 0, 100});
    NavMeshHit hit;
    EXPECT_TRUE(Navigation::SamplePosition({19, 0, 100}, 0.5f, hit));
    EXPECT_FALSE(Navigation::SamplePosition({0, 0, 100 + 19}, 0.5f, hit));

    NavMeshAgent& agent = MakeAgent("Walker", {-15, 0, 100});
    agent.SetDestination({15, 0, 100});
    EXPECT_TRUE(StepUntil(15.0, [&] {
        return FlatDistance(agent.transform().position(), {15, 0, 100}) < 0.1f;
    }));
}

TEST_F(InstancesTest, TwoInstancesAHundredUnitsApartAreBothWalkable) {
    // One asset placed twice, as a level and the next level after it.
    const NavMeshInstanceId first = AddAt(*level_, {0, 0, 0 - 14});
    const NavMeshInstanceId second = AddAt(*level_, {0, 0, 100 - 14});
    EXPECT_FALSE(first == second);
    EXPECT_EQ(Navigation::InstanceCount(), 2);

    NavMeshAgent& near = MakeAgent("Near", {0, 0, -20});
    NavMeshAgent& far = MakeAgent("Far", {0, 0, 80});
    near.SetDestination({5, 0, 0});
    far.SetDestination({5, 0, 100});
    StepSeconds(10.0);
    EXPECT_LT(FlatDistance(near.transform().position(), {5, 0, 0}), 0.1f);
    EXPECT_LT(FlatDistance(far.transform().position(), {5, 0, 100}), 0.1f);
}

TEST_F(InstancesTest, OnlyInstancesWithAgentsHoldACrowd) {
    NavigationWorld& system = world().GetSystem<NavigationWorld>();
    for (int i = 0; i < 5; ++i) {
        AddAt(*level_, {0, 0, 100.0f * static_cast<float>(i)});  // levels added one after another
    }
    StepFrames(1);
    EXPECT_EQ(system.crowdCount(), 0);
    NavMeshHit hit;
    EXPECT_TRUE(Navigation::SamplePosition({0, 0, 300}, 0.5f, hit));  // lookups need no crowd

    NavMeshAgent& first = MakeAgent("First", {0, 0, 100});
    NavMeshAgent& second = MakeAgent("Second", {2, 0, 100});
    NavMeshAgent& third = MakeAgent("Third", {0, 0, 300});
    StepFrames(1);
    EXPECT_EQ(system.crowdCount(), 2);
    first.SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(system.crowdCount(), 2) << "one agent still stands on that instance";
    second.SetEnabled(false);
    third.SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(system.crowdCount(), 0);

    // An agent coming back gets a crowd again, and walks.
    third.SetEnabled(true);
    third.SetDestination({5, 0, 305});
    EXPECT_TRUE(StepUntil(5.0, [&] {
        return FlatDistance(third.transform().position(), {5, 0, 305}) < 0.1f;
    }));
    EXPECT_EQ(system.crowdCount(), 1);
}

TEST_F(InstancesTest, AnAgentCannotWalkFromOneInstanceToAnother) {
    AddAt(*level_, {0, 0, 0});
    AddAt(*level_, {0, 0, 100});
    NavMeshAgent& agent = MakeAgent("Walker", {0, 0, 10});
    agent.SetDestination({0, 0, 100});  // on the other instance: the nearest point on its own is the end
    StepSeconds(10.0);
    EXPECT_NEAR(agent.transform().position().z, 20.0f - 0.5f, 0.3f);
}

TEST_F(InstancesTest, RemovingAllDataLeavesNothingWalkableAndAgentsStop) {
    testing_support::LogCapture log;
    AddAt(*level_, {0, 0, 0});
    NavMeshAgent& agent = MakeAgent("Walker", {0, 0, -15});
    agent.SetDestination({0, 0, 15});
    StepSeconds(1.0);
    ASSERT_TRUE(agent.isOnNavMesh());

    Navigation::RemoveAllNavMeshData();
    EXPECT_EQ(Navigation::InstanceCount(), 0);
    NavMeshHit hit;
    EXPECT_FALSE(Navigation::SamplePosition({0, 0, 0}, 5.0f, hit));
    StepFrames(1);
    const Vector3 stopped = agent.transform().position();
    StepSeconds(1.0);
    EXPECT_EQ(agent.transform().position(), stopped);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // Data added again under it: the agent stands on it and walks on.
    AddAt(*level_, {0, 0, 0});
    EXPECT_TRUE(StepUntil(15.0, [&] {
        return FlatDistance(agent.transform().position(), {0, 0, 15}) < 0.1f;
    }));
}

TEST_F(InstancesTest, PlacementsAccumulateUntilEverythingIsRemoved) {
    // A level pair at start and one new next level per completion, never removed until a restart.
    for (int placed = 0; placed < 5; ++placed) {
        AddAt(*level_, {0, 0, 100.0f * placed - 14});
    }
    EXPECT_EQ(Navigation::InstanceCount(), 5);
    NavMeshHit hit;
    for (int placed = 0; placed < 5; ++placed) {
        EXPECT_TRUE(Navigation::SamplePosition({0, 0, 100.0f * placed - 14}, 0.5f, hit)) << placed;
    }
    Navigation::RemoveAllNavMeshData();
    AddAt(*level_, {0, 0, -14});
    AddAt(*level_, {0, 0, 86});
    EXPECT_EQ(Navigation::InstanceCount(), 2);
}

TEST_F(InstancesTest, ARemovedInstanceIdStaysDeadWhenItsSlotIsReused) {
    const NavMeshInstanceId old = AddAt(*level_, {});
    Navigation::RemoveNavMeshData(old);
    const NavMeshInstanceId fresh = AddAt(*level_, {});
    NavigationWorld& system = world().GetSystem<NavigationWorld>();
    EXPECT_FALSE(system.Contains(old));
    EXPECT_TRUE(system.Contains(fresh));
    Navigation::RemoveNavMeshData(old);  // ignored
    EXPECT_EQ(Navigation::InstanceCount(), 1);
}

TEST_F(InstancesTest, EmptyDataAddsNothingAndSaysWhich) {
    testing_support::LogCapture log;
    NavMeshData empty;
    empty.SetName("Level 3 mesh");
    EXPECT_TRUE(Navigation::AddNavMeshData(empty).IsNone());
    EXPECT_EQ(Navigation::InstanceCount(), 0);
    EXPECT_TRUE(log.Contains("Level 3 mesh holds no built mesh"));
}

TEST_F(InstancesTest, EachWorldHasItsOwnNavigation) {
    AddAt(*level_, {});
    RestartWorld();
    EXPECT_EQ(Navigation::InstanceCount(), 0);
}

}  // namespace
