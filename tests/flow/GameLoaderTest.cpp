// The boot loader: it survives the scene load it starts, and a second boot
// registers the new loader while keeping both.

#include <gtest/gtest.h>

#include "flow/GameLoader.h"
#include "support/TestWorld.h"

using bulwark::flow::GameLoader;

using namespace engine;

namespace {

class GameLoaderTest : public testing_support::WorldTest {
protected:
    GameLoaderTest() {
        world().RegisterScene("Boot", [](World& w) { w.CreateObject("Loader").AddComponent<GameLoader>(); });
        world().RegisterScene("Game Scene", [this](World& w) {
            ++gameSceneLoads;
            w.CreateObject("Level");
        });
    }
    int gameSceneLoads = 0;
};

TEST_F(GameLoaderTest, BootLoadsTheGameSceneBeforeTheFirstFrameEnds) {
    world().LoadScene("Boot");
    EXPECT_EQ(gameSceneLoads, 0);  // the load waits for the loader's start
    GameLoader* loader = GameLoader::Instance();
    ASSERT_NE(loader, nullptr);
    StepFrames(1);
    EXPECT_EQ(gameSceneLoads, 1);
    EXPECT_EQ(world().activeScene().name(), "Game Scene");
    EXPECT_EQ(GameLoader::Instance(), loader);  // it lives on in the game scene
    EXPECT_NE(world().FindByName("Level"), nullptr);
    StepFrames(10);
    EXPECT_EQ(gameSceneLoads, 1);  // and does no further work
}

TEST_F(GameLoaderTest, LoadingBootAgainRegistersTheNewLoaderAndKeepsBoth) {
    world().LoadScene("Boot");
    StepFrames(1);
    Ref<GameLoader> first(GameLoader::Instance());
    world().LoadScene("Boot");
    StepFrames(1);
    EXPECT_TRUE(first);
    EXPECT_NE(Ref<GameLoader>(GameLoader::Instance()), first);
    EXPECT_EQ(world().FindAll<GameLoader>().size(), 2u);
    EXPECT_EQ(gameSceneLoads, 2);
}

}  // namespace
