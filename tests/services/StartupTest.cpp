// The social SDK start-up callbacks: activation, the failure line, and the
// game clock stopping while the game is hidden.

#include <gtest/gtest.h>

#include "platform/sdk/Attribution.h"
#include "platform/sdk/SocialSdk.h"
#include "services/FacebookInit.h"
#include "support/TestWorld.h"

using bulwark::services::FacebookInit;

using namespace engine;

namespace {

using StartupTest = testing_support::WorldTest;

// Adds the start-up component to an object and checks what the social SDK was asked to do and how
// the world's clock responds. Initialisation and activation both finish while the component is
// being added, so no frame is stepped before the checks.
TEST_F(StartupTest, FirstStartInitialisesThenActivates) {
    world().CreateObject("FacebookInit").AddComponent<FacebookInit>();
    EXPECT_TRUE(sdk::Social().IsInitialized());
    EXPECT_EQ(world().GetSystem<sdk::SdkJournal>().calls(),
              (std::vector<std::string>{"social init", "social activate"}));
    // A second start on an initialised SDK only activates.
    world().CreateObject("FacebookInit").AddComponent<FacebookInit>();
    EXPECT_EQ(sdk::Social().initCalls(), 1);
    EXPECT_EQ(sdk::Social().activationCount(), 2);
}

TEST_F(StartupTest, AFailedInitialisationLeavesOneLogLineAndNoActivation) {
    // Has to be set before the component is added, because that call already runs the
    // initialisation.
    sdk::Social().SetInitWillFail(true);
    testing_support::LogCapture log;
    world().CreateObject("FacebookInit").AddComponent<FacebookInit>();
    EXPECT_TRUE(log.Contains("Failed to Initialize the Facebook SDK"));
    EXPECT_EQ(sdk::Social().activationCount(), 0);
}

TEST_F(StartupTest, HidingStopsTheClockAndShowingRestartsItAtNormalSpeed) {
    world().CreateObject("FacebookInit").AddComponent<FacebookInit>();
    // Starting from 0.5 shows that being shown again sets the scale to 1 rather than restoring the
    // earlier value.
    world().SetTimeScale(0.5f);
    sdk::Social().AnnounceGameShown(false);
    EXPECT_EQ(world().timeScale(), 0.0f);
    // Thirty frames would be half a second at normal speed, but at scale 0 they add nothing.
    StepFrames(30);
    EXPECT_EQ(world().time(), 0.0);
    sdk::Social().AnnounceGameShown(true);
    EXPECT_EQ(world().timeScale(), 1.0f);
}

}  // namespace
