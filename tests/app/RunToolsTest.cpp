// The pieces of the run tools that need no running game: the playtest's level list and fresh progress
// files, the level outcomes read from the app events, and the map's software picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "LevelOutcomes.h"
#include "MapPicture.h"
#include "Playtest.h"
#include "platform/core/World.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/ui/Font.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

namespace {

using app::LevelOutcomes;
using app::MapPicture;
using app::PlaytestLevel;
using engine::Color;
using testing_support::TempDir;
using testing_support::WriteFile;

// A content folder whose game scene holds a level manager (nested one level down) with these lists.
std::string ContentWithLevels(const TempDir& dir, const std::string& authored,
                              const std::string& repeatable) {
    std::filesystem::create_directories(dir.File("scenes"));
    // The object without a manager comes first and the manager sits in a child of the second, so a
    // reader has to pass over other component types and go down into children to find it. Both
    // list arguments are pasted in as raw JSON, so a caller must pass complete array text.
    WriteFile(dir.File("scenes/Game Scene.scene.json"),
              R"({"objects": [{"name": "Store", "components": [{"type": "LevelDataManager"}]},
                  {"name": "Flow", "children": [{"name": "Level Manager", "components": [
                      {"type": "LevelManager", "allLevels": )" +
                  authored + R"(, "levelsToRepeatAfterCompletion": )" + repeatable + "}]}]}]}");
    return dir.path();
}

TEST(Playtest, ListsTheAuthoredLevelsThenTheRepeatableOnesWithTheirShownNumbers) {
    TempDir dir;
    const std::string content = ContentWithLevels(
        dir, R"([{"asset": "assets/levels/Bridge.asset.json"}, {"asset": "assets/levels/Yard.asset.json"}])",
        R"([{"asset": "assets/levels/Loop A.asset.json"}])");
    auto levels = app::ReadPlaytestLevels(content);
    ASSERT_EQ(levels.size(), 3u);
    // The name is the asset's file name without its folders and the ".asset.json" ending.
    EXPECT_EQ(levels[0].name, "Bridge");
    EXPECT_EQ(levels[0].asset, "assets/levels/Bridge.asset.json");
    // Shown numbers count from 1 and run on through both lists, while the index starts again at 0
    // in the repeatable one. Yard is second, so it shows 2; Loop A has index 0 after two authored
    // levels, so it shows 2 + 0 + 1 = 3.
    EXPECT_EQ(levels[1].shown, 2);
    EXPECT_FALSE(levels[1].repeatable);
    EXPECT_EQ(levels[2].name, "Loop A");
    EXPECT_TRUE(levels[2].repeatable);
    EXPECT_EQ(levels[2].index, 0);
    EXPECT_EQ(levels[2].shown, 3);
}

TEST(Playtest, AFreshStartOfALevelIsItsIndexAndShownNumberWithNoQueue) {
    EXPECT_EQ(app::FreshProgressFor({3, 2, false, "Yard", ""}),
              R"({"currentLevelIndex":2,"currentLevelToDisplay":3,"levelIndicesToRepeat":[]})");
    // The repeatable flag leaves no trace in the progress text. Only the numbers differ: the index
    // stays the place within the level's own list, here 2, while the shown number is 8.
    EXPECT_EQ(app::FreshProgressFor({8, 2, true, "Loop C", ""}),
              R"({"currentLevelIndex":2,"currentLevelToDisplay":8,"levelIndicesToRepeat":[]})");
}

TEST(Playtest, WalkingSecondsCountEachWalkingFrameByTheGameTimeSinceTheFrameBefore) {
    struct Case {
        const char* what;
        std::string trace;
        double walking;
    };
    // The later frame of each pair decides whether the time between them counts. In the second
    // case the frame at 1.5 adds 0.5, the one at 2.5 adds 1.0 and the one at 7.25 adds 0.25, while
    // the standing and won frames add nothing. A first frame has none before it and adds 0. In the
    // last case the line without a time is not taken as the frame before, so the sum is 2.0 - 1.0.
    const Case cases[] = {
        {"nothing but the menu", R"({"time":0.5,"phase":"menu"}
{"time":1.0,"phase":"menu"})",
         0.0},
        {"walking, standing, walking again",
         R"({"time":1.0,"phase":"menu"}
{"time":1.5,"phase":"walking"}
{"time":2.5,"phase":"walking"}
{"time":3.0,"phase":"standing"}
{"time":7.0,"phase":"standing"}
{"time":7.25,"phase":"walking"}
{"time":8.0,"phase":"won"})",
         1.5 + 0.25},
        // Slowed time (a hit-stop) makes a frame count for less: it is game time that is measured.
        {"uneven frames", R"({"time":0.0,"phase":"walking"}
{"time":0.1,"phase":"walking"}
{"time":0.12,"phase":"walking"})",
         0.12},
        {"lines that are not frames are skipped", R"({"time":1.0,"phase":"standing"}
not json

{"phase":"walking"}
{"time":2.0,"phase":"walking"})",
         1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(app::WalkingSeconds(c.trace), c.walking, 1e-9) << c.what;
    }
}

TEST(Playtest, ASceneWithoutAManagerIsOneClearError) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("scenes"));
    WriteFile(dir.File("scenes/Game Scene.scene.json"), R"({"objects": []})");
    try {
        app::ReadPlaytestLevels(dir.path());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The whole message is compared, so the path has to be spelled just as the folder helper
        // builds it.
        EXPECT_EQ(std::string(e.what()),
                  dir.File("scenes/Game Scene.scene.json") + ": no LevelManager in the scene");
    }
}

class LevelOutcomesTest : public testing_support::WorldTest {
protected:
    void Send(const char* name, int level) {
        world().GetSystem<engine::sdk::SocialSdk>().LogAppEvent(name, std::nullopt, {{"level", level}});
    }
};

TEST_F(LevelOutcomesTest, CountsCompletionsAndFailuresWithTheTimesOfTheirLevels) {
    auto& social = world().GetSystem<engine::sdk::SocialSdk>();
    social.SetEventFile("");
    LevelOutcomes outcomes;
    // Three events pile up before the first AfterFrame, which has to work through them in order.
    // The two seconds must come from the times of the events themselves: taken when AfterFrame
    // runs, start and end would be the same moment.
    Send("Level Started", 1);
    StepSeconds(2.0);
    Send("Level Completed", 1);
    Send("Level Started", 2);
    outcomes.AfterFrame(world());
    // Level 2 has started but not ended, so it is the current level and not yet an outcome.
    ASSERT_EQ(outcomes.outcomes().size(), 1u);
    EXPECT_TRUE(outcomes.outcomes()[0].won);
    EXPECT_EQ(outcomes.outcomes()[0].level, 1);
    EXPECT_NEAR(outcomes.outcomes()[0].endTime - outcomes.outcomes()[0].startTime, 2.0, 0.02);
    EXPECT_EQ(outcomes.currentLevel(), 2);

    // The failure closes level 2 as the second outcome, and the restart after it opens the level
    // again without adding a third.
    Send("Level Failed", 2);
    Send("Level Started", 2);
    outcomes.AfterFrame(world());
    outcomes.AfterFrame(world());  // nothing new: nothing counted twice
    EXPECT_EQ(outcomes.won(), 1);
    EXPECT_EQ(outcomes.lost(), 1);
    EXPECT_FALSE(outcomes.outcomes()[1].won);
}

TEST(MapPicture, TheHigherSurfaceShowsWhateverTheOrderOfDrawing) {
    MapPicture picture(40, 40, Color{0, 0, 0});
    const Color low{1, 0, 0};
    const Color high{0, 0, 1};
    // The blue triangle at height 2 is drawn first and the red one at height 1 covers the same
    // pixels afterwards, so plain painting order would leave red at (5, 5).
    picture.Surface({0, 0}, {40, 0}, {0, 40}, 2, 2, 2, high);
    picture.Surface({0, 0}, {40, 0}, {0, 40}, 1, 1, 1, low);  // under the first: hidden
    picture.Surface({20, 0}, {40, 0}, {40, 40}, 0, 0, 0, low);
    EXPECT_EQ(picture.At(5, 5).b, 1.0f);
    // The first two triangles hold only points with x + y up to 40, and 35 + 20 is 55, so just the
    // third one, at height 0, reaches this pixel.
    EXPECT_EQ(picture.At(35, 20).r, 1.0f) << "where only the low one lies, it shows";
    // This pixel lies just outside the slanted edge from (20, 0) to (40, 40): at the pixel's
    // middle, y 39.5, the edge is at x 39.75 and the middle at 39.5, so the background stays.
    EXPECT_EQ(picture.At(39, 39).r, 0.0f);
}

TEST(MapPicture, PolygonsBlendAndTheFileIsAPng) {
    TempDir dir;
    MapPicture picture(20, 10, Color{0, 0, 0});
    picture.Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Color{1, 1, 1, 0.5f});
    // Half-covering white over black gives 1 * 0.5 + 0 * 0.5 = 0.5. The square ends at x 10, so
    // the pixel at x 15 keeps the background.
    EXPECT_NEAR(picture.At(5, 5).r, 0.5f, 1e-6f);
    EXPECT_EQ(picture.At(15, 5).r, 0.0f);
    std::string error;
    ASSERT_TRUE(picture.WritePng(dir.File("p.png"), &error)) << error;
    const std::string bytes = testing_support::ReadFile(dir.File("p.png"));
    // A PNG file starts with one byte that is not text, then these three letters, so the
    // comparison begins at offset 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // The folder "missing" is not created, so the file cannot be opened; the call reports that by
    // its result and the message instead of throwing.
    EXPECT_FALSE(picture.WritePng(dir.File("missing/p.png"), &error));
    EXPECT_EQ(error, "cannot write " + dir.File("missing/p.png"));
}

TEST(MapPicture, LabelsOfMarksCloseTogetherNeitherOverlapNorLeaveThePicture) {
    engine::World world;
    engine::Font font(testing_support::ShippedFont());
    MapPicture picture(300, 200, Color{0, 0, 0});
    const Color white{1, 1, 1};
    // A stop with a trigger at the same place and two more a few pixels on, as on a path where a stop
    // also switches the cameras; then a mark at the right edge, whose label has no room on its right.
    picture.Label({100, 100}, 8, "stop 1", font, 15, white);
    picture.Label({100, 100}, 4, "BackGameCamForScene", font, 12, white);
    picture.Label({100, 104}, 4, "ChangeCamForScene", font, 12, white);
    picture.Label({102, 96}, 4, "SetEnabled", font, 12, white);
    picture.Label({296, 20}, 8, "finish", font, 15, white);
    const auto& boxes = picture.labels();
    ASSERT_EQ(boxes.size(), 5u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].x0, 0) << i;
        EXPECT_GE(boxes[i].y0, 0) << i;
        EXPECT_LE(boxes[i].x1, 300) << i;
        EXPECT_LE(boxes[i].y1, 200) << i;
        // Comparing each label only with earlier ones covers each of the ten pairs once and keeps
        // a label from being compared with itself.
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << "label " << i << " over label " << j;
        }
    }
    EXPECT_GT(boxes[0].x0, 100) << "the first label takes the spot on the right of its mark";
    EXPECT_LT(boxes[4].x1, 296) << "no room on the right: the label goes to the left";
}

}  // namespace
