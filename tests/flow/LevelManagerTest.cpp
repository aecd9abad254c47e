// The level manager on small test levels: the first pair, completions, the
// next-level rule in both phases, restarts, the navigation data it keeps, and
// the content it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "flow/FlowTestSupport.h"
#include "platform/content/ContentError.h"
#include "platform/navigation/Navigation.h"
#include "ui/PanelScreen.h"
#include "ui/ScreenTypes.h"

using bulwark::flow::LevelContent;
using bulwark::flow::LevelManager;
using bulwark::save::LevelDataManager;
using bulwark::ui::PanelScreen;
using bulwark::ui::RegisterScreenTypes;

using namespace engine;
using flow_test::FlowContentTest;
using flow_test::LevelAsset;
using flow_test::SceneOptions;
using flow_test::TemplatePosition;
using testing_support::LogCapture;

namespace {

using Events = std::vector<std::pair<std::string, int>>;

class LevelManagerTest : public FlowContentTest {
protected:
    // Names a standing instance; a reference whose object has been destroyed gives "none".
    static std::string Name(const Ref<SceneObject>& level) { return level ? level->name() : "none"; }
    // Reads the name from the template's JSON, the same "Level k" that its instances carry, so
    // both overloads can be compared with the same strings.
    static std::string Name(const Ref<LevelContent>& content) {
        return content ? content->prefab->document()["name"].get<std::string>() : "none";
    }
    // Order: level label, win banner, fail banner.
    static std::string Labels(const LevelManager& m) {
        return m.levelT->text + " | " + m.bannerTwin->text + " | " + m.bannerTfail->text;
    }
    static void ExpectNear(Vector3 actual, Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
    // Reads the branch's own flag, which the templates store as false; true therefore means that
    // the manager switched it on.
    static bool CharactersActive(const Ref<SceneObject>& level) {
        return level->transform().Find("Characters")->sceneObject().activeSelf();
    }
};

// Covers what the load alone does. The playing level takes place and rotation from its template,
// while the next one is placed relative to it and turned with the manager.
TEST_F(LevelManagerTest, FreshProgressPlaysAuthoredLevelZeroWithLevelOneNext) {
    LevelManager& m = LoadGame();

    EXPECT_EQ(Name(m.levelGO), "Level 0");
    ExpectNear(m.levelGO->transform().position(), TemplatePosition(0));
    EXPECT_NEAR(m.levelGO->transform().eulerAngles().y, 0.0f, 1e-3f);  // the template's own rotation
    EXPECT_EQ(Name(m.levelGO2), "Level 1");
    // Measured from the playing level and not from template 1: level 0 stands at z 3, so the next
    // one stands at z 103, not at z 4.
    ExpectNear(m.levelGO2->transform().position(), TemplatePosition(0) + Vector3{0, 0, 100});
    EXPECT_NEAR(m.levelGO2->transform().eulerAngles().y, kManagerHeading, 1e-3f);

    EXPECT_EQ(Labels(m), "LEVEL 1 | LEVEL 1 COMPLETED! | LEVEL 1 FAILED!");
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}}));
    EXPECT_TRUE(CharactersActive(m.levelGO));
    EXPECT_FALSE(CharactersActive(m.levelGO2));  // the next instance keeps its template's state
    EXPECT_EQ(m.GameCam->follow->name(), "Player");
    EXPECT_TRUE(m.GameCam->follow->transform().IsChildOf(m.levelGO->transform()));
    EXPECT_EQ(m.UIcam->follow, m.GameCam->follow);

    // Level-ready came once, after the cameras had their target and before any navigation data was added.
    ASSERT_EQ(Probe().readies.size(), 1u);
    EXPECT_EQ(Probe().readies[0].gameCamTarget, "Player of Level 0");
    EXPECT_EQ(Probe().readies[0].uiCamTarget, "Player of Level 0");
    // Zero here and two after the load show that both copies are added after the raise.
    EXPECT_EQ(Probe().readies[0].navMeshInstances, 0);
    // "Level Started" is sent after level-ready, so the probe has not seen it yet.
    EXPECT_EQ(Probe().readies[0].appEventsSent, 0u);
    EXPECT_EQ(Navigation::InstanceCount(), 2);
    // Starting a level saves nothing; the file first appears with a completion.
    EXPECT_FALSE(std::filesystem::exists(ProgressFile()));
}

TEST_F(LevelManagerTest, NavigationDataIsPlacedFourteenUnitsBehindEachInstance) {
    LevelManager& m = LoadGame();
    // With level 0 at z 3 the data goes to z -11, and for the next level at z 103 to z 89.
    ExpectNear(m.currentLevelContent->levelNavMesh->position,
               {0, 0, m.levelGO->transform().position().z - 14.0f});
    ExpectNear(m.currentLevelContent2->levelNavMesh->position,
               {0, 0, m.levelGO2->transform().position().z - 14.0f});
    // The data's origin (0, 0, -14) makes the placed data line up with each instance's 30-unit floor.
    for (const Ref<SceneObject>* level : {&m.levelGO, &m.levelGO2}) {
        NavMeshHit hit;
        Vector3 centre = (*level)->transform().position();
        EXPECT_TRUE(Navigation::SamplePosition({0, 0, centre.z}, 0.5f, hit)) << Name(*level);
        // The floor ends 15 units from the centre, so 13 is still on it, while 20 is further out
        // than the 0.5 search distance can bridge.
        EXPECT_TRUE(Navigation::SamplePosition({0, 0, centre.z + 13.0f}, 0.5f, hit)) << Name(*level);
        EXPECT_FALSE(Navigation::SamplePosition({0, 0, centre.z + 20.0f}, 0.5f, hit)) << Name(*level);
    }
}

// On a win the instance already standing ahead becomes the playing level without being rebuilt,
// and one new instance is placed beyond it.
TEST_F(LevelManagerTest, CompletingLevelOneMovesOnToTheFormerNextInstance) {
    LevelManager& m = LoadGame();
    Ref<SceneObject> won = m.levelGO;
    Ref<SceneObject> next = m.levelGO2;
    // Copied before the completion, because levelGO2 refers to another instance afterwards.
    const Vector3 nextPosition = next->transform().position();

    m.LevelCompleted();

    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}, {"Level Completed", 1}, {"Level Started", 2}}));
    // The index counts from 0 and the displayed number from 1, so both move up by one and stay one
    // apart in the authored phase.
    EXPECT_EQ(ProgressText(),
              R"({"currentLevelIndex":1,"currentLevelToDisplay":2,"levelIndicesToRepeat":[]})");
    EXPECT_EQ(m.levelGO, next);
    ExpectNear(m.levelGO->transform().position(), nextPosition);  // it stays where it was placed
    EXPECT_TRUE(CharactersActive(m.levelGO));
    EXPECT_EQ(Name(m.levelGO2), "Level 2");
    // The distance is counted from the level now playing, so the row keeps growing: z 3, 103, 203.
    ExpectNear(m.levelGO2->transform().position(), nextPosition + Vector3{0, 0, 100});
    EXPECT_NEAR(m.levelGO2->transform().eulerAngles().y, kManagerHeading, 1e-3f);
    EXPECT_EQ(Labels(m), "LEVEL 2 | LEVEL 2 COMPLETED! | LEVEL 2 FAILED!");
    EXPECT_TRUE(m.GameCam->follow->transform().IsChildOf(next->transform()));

    ASSERT_EQ(Probe().readies.size(), 2u);
    EXPECT_EQ(Probe().readies[1].gameCamTarget, "Player of Level 1");
    EXPECT_EQ(Probe().readies[1].navMeshInstances, 2);  // the new next's data comes after the raise
    EXPECT_EQ(Navigation::InstanceCount(), 2);          // and the won level's data has gone

    EXPECT_TRUE(won);  // destroyed at the end of the frame
    StepFrames(1);
    EXPECT_FALSE(won);
    EXPECT_TRUE(next);
}

TEST_F(LevelManagerTest, ABannerOnAScreenKeepsItsTextUntilTheScreenIsHidden) {
    RegisterScreenTypes();
    flow_test::Json scene = SceneJson();
    // The win banner is a screen of its own, off until a win, as the success panel is in the game.
    flow_test::Json& win = scene["objects"][3]["children"][1];
    win["active"] = false;
    win["components"] = {
        {{"type", "RectTransform"}},
        {{"type", "TextLabel"}},
        {{"type", "PanelScreen"}, {"_parentPanel", {{"ref", "Labels/Win"}, {"component", "RectTransform"}}}}};
    // Loads the edited JSON directly, since LoadGame builds its own from options.
    content::LoadSceneJson(world(), scene.dump(), kSceneFile);
    LevelManager& m = *LevelManager::Instance();
    SceneObject& banner = m.bannerTwin->sceneObject();
    PanelScreen& screen = *banner.GetComponent<PanelScreen>();

    banner.SetActive(true);  // level 1 is won
    StepFrames(1);
    screen.Hide();  // NEXT: the panel fades out while the next level begins
    m.LevelCompleted();
    EXPECT_EQ(m.levelT->text, "LEVEL 2");
    EXPECT_EQ(m.bannerTfail->text, "LEVEL 2 FAILED!");  // on no screen: at once
    // Several frames are stepped because a text that is held back for one frame only would still
    // change in view.
    for (int frame = 0; frame < 3; ++frame) {
        StepFrames(1);
        EXPECT_EQ(m.bannerTwin->text, "LEVEL 1 COMPLETED!") << "frame " << frame << " of the fade";
    }
    // Ends the fade by hand, so the test does not depend on how long it lasts. The held text is
    // written by the frame that follows.
    screen.SetHidden();
    StepFrames(1);
    EXPECT_EQ(m.bannerTwin->text, "LEVEL 2 COMPLETED!");

    banner.SetActive(true);  // level 2 is won: the banner shows its own number
    // No frame is stepped between switching the banner on and reading it: the new number must
    // already be there when the screen appears.
    EXPECT_EQ(m.bannerTwin->text, "LEVEL 2 COMPLETED!");
}

// One stored progress record with the pair of levels it must lead to. The displayed number selects
// the phase (up to 5 authored, from 6 on repeatable), and the index selects the entry in that
// phase's list.
struct RuleCase {
    const char* name;
    int storedIndex;
    int storedShown;
    const char* playing;  // the content chosen for the playing level
    const char* next;
};

// Google Test prints a parameter through this overload, so a failure shows the case's name instead
// of raw bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class NextLevelRuleTest : public LevelManagerTest, public ::testing::WithParamInterface<RuleCase> {};

// Levels 0-4 are the authored list, 5-9 the repeatable one (repeatable index r is level 5 + r).
INSTANTIATE_TEST_SUITE_P(Cases, NextLevelRuleTest,
                         ::testing::Values(RuleCase{"AuthoredIndex0", 0, 1, "Level 0", "Level 1"},
                                           RuleCase{"AuthoredIndex3", 3, 4, "Level 3", "Level 4"},
                                           RuleCase{"AuthoredIndex4StepsBackToOne", 4, 5, "Level 4",
                                                    "Level 1"},
                                           RuleCase{"RepeatIndex1", 1, 6, "Level 6", "Level 7"},
                                           RuleCase{"RepeatIndex2", 2, 9, "Level 7", "Level 8"},
                                           RuleCase{"RepeatIndex3", 3, 12, "Level 8", "Level 9"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Index 1 with displayed level 6 is in the repeat phase and plays level 5 + 1 = 6, with 7 next. In
// the authored phase index 4 has no successor and the next level goes back to index 1.
TEST_P(NextLevelRuleTest, ChoosesThePlayingAndTheNextContent) {
    const RuleCase& c = GetParam();
    WriteProgress(c.storedIndex, c.storedShown);
    // Taken before the load, because choosing the next level happens inside it.
    const uint64_t drawsBefore = world().random().drawCount();
    LevelManager& m = LoadGame();
    EXPECT_EQ(Name(m.levelGO), c.playing);
    EXPECT_EQ(Name(m.levelGO2), c.next);
    EXPECT_EQ(world().random().drawCount(),
              drawsBefore);  // no draw outside indices 0 and 4 of the repeat phase
    // The event carries the displayed number, not the index: the case with index 3 and displayed
    // level 12 reports 12.
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", c.storedShown}}));
}

// At these two indices the next level is drawn at random. The test repeats the draw with a
// generator of its own that has the same seed, and expects the manager to have used exactly one
// draw.
TEST_F(LevelManagerTest, RepeatIndicesZeroAndFourDrawTwoOrThreeFromTheSharedGenerator) {
    std::set<std::string> seen;
    for (int index : {0, 4}) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("index " + std::to_string(index) + ", seed " + std::to_string(seed));
            RestartWorld();
            // The restarted world comes with a new asset store, which has to be pointed at the
            // test's content again.
            store().SetContentRoot(contentDir_.path());
            // Must come before LoadGame, since the draw is made during the load.
            world().random().Seed(seed);
            // Displayed level 7 puts index 0 and index 4 in the repeat phase; in the authored
            // phase they would involve no draw.
            WriteProgress(index, 7);
            LevelManager& m = LoadGame();
            // The upper bound is exclusive, so the result is 2 or 3, which stands for level 7 or
            // level 8.
            const int drawn = RandomGenerator(seed).Range(2, 4);
            EXPECT_EQ(world().random().drawCount(), 1u);
            EXPECT_EQ(Name(m.levelGO), "Level " + std::to_string(5 + index));
            EXPECT_EQ(Name(m.levelGO2), "Level " + std::to_string(5 + drawn));
            seen.insert(Name(m.levelGO2));
        }
    }
    // Over the 24 loads both outcomes must turn up, which a choice that ignored the generator
    // would not achieve.
    EXPECT_EQ(seen, (std::set<std::string>{"Level 7", "Level 8"}));
}

TEST_F(LevelManagerTest, RestartAfterACompletionRebuildsBothWithoutTouchingTheProgress) {
    LevelManager& m = LoadGame();
    // Moves on to level 1 first, so that the playing level no longer stands at its template's
    // position and the restart has something to put back.
    m.LevelCompleted();
    const std::string saved = ProgressText();
    // The text alone would not reveal a file that was saved again with the same content; the write
    // time does.
    const auto savedTime = std::filesystem::last_write_time(ProgressFile());
    Ref<SceneObject> lostLevel = m.levelGO;
    Ref<SceneObject> lostNext = m.levelGO2;

    m.RestartGame();

    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1},
                                   {"Level Completed", 1},
                                   {"Level Started", 2},
                                   {"Level Failed", 2},
                                   {"Level Started", 2}}));
    // The four events are the first start, the completion, the second start and the failure; the
    // fifth, the new start, follows the raise.
    ASSERT_EQ(Probe().restartsAtAppEvent, (std::vector<size_t>{4}));  // right after "Level Failed"
    EXPECT_EQ(ProgressText(), saved);
    EXPECT_EQ(std::filesystem::last_write_time(ProgressFile()), savedTime);
    EXPECT_EQ(Name(m.levelGO), "Level 1");
    // The lost level stood at z 103, where it had been placed as the next one; the rebuilt one
    // returns to its template's (0.5, 0, 4).
    ExpectNear(m.levelGO->transform().position(), TemplatePosition(1));  // not where the lost level stood
    EXPECT_EQ(Name(m.levelGO2), "Level 2");
    ExpectNear(m.levelGO2->transform().position(), TemplatePosition(1) + Vector3{0, 0, 100});
    EXPECT_NE(m.levelGO, lostLevel);
    EXPECT_EQ(Labels(m), "LEVEL 2 | LEVEL 2 COMPLETED! | LEVEL 2 FAILED!");
    EXPECT_TRUE(m.GameCam->follow->transform().IsChildOf(m.levelGO->transform()));
    // One raise each for the load, the completion and the restart.
    ASSERT_EQ(Probe().readies.size(), 3u);
    EXPECT_EQ(Probe().readies[2].navMeshInstances, 0);  // cleared, and the new pair's data comes after

    StepFrames(1);
    EXPECT_FALSE(lostLevel);
    EXPECT_FALSE(lostNext);
}

// Where the phases meet, the instance placed ahead is not the level the progress goes on to. The
// manager has to put the recorded level in its place, so that what is played and what is saved
// agree.
TEST_F(LevelManagerTest, AfterTheLastAuthoredLevelTheRecordedLevelTakesThePlaceOfTheNextInstance) {
    WriteProgress(4, 5);
    // Fixes the random choices, so a failure can be repeated.
    world().random().Seed(3);
    LevelManager& m = LoadGame();
    Ref<SceneObject> placedNext = m.levelGO2;  // authored level 1, by the next-level rule
    ASSERT_EQ(Name(placedNext), "Level 1");
    const Vector3 nextPosition = placedNext->transform().position();

    m.LevelCompleted();  // shown 5 was the last authored level: the repeat phase begins
    // Which repeatable level comes first is up to the progress store, so the test reads the index
    // instead of expecting a particular one.
    const int index = LevelDataManager::Instance()->currentLevelIndex();
    const std::string recorded = "Level " + std::to_string(5 + index);
    EXPECT_EQ(Name(m.levelGO), recorded) << "the level played is the one the progress records";
    EXPECT_NE(m.levelGO, placedNext);
    // The replacement takes over the spot and heading of the instance it replaces, not those of
    // its own template.
    ExpectNear(m.levelGO->transform().position(), nextPosition);
    EXPECT_NEAR(m.levelGO->transform().eulerAngles().y, kManagerHeading, 1e-3f);
    EXPECT_TRUE(CharactersActive(m.levelGO));
    EXPECT_TRUE(m.GameCam->follow->transform().IsChildOf(m.levelGO->transform()));
    ExpectNear(m.levelGO2->transform().position(), nextPosition + Vector3{0, 0, 100});
    // Already two before the frame ends: the replaced instance's data is removed at once, although
    // the object itself goes later.
    EXPECT_EQ(Navigation::InstanceCount(), 2);
    NavMeshHit hit;
    EXPECT_TRUE(Navigation::SamplePosition({0, 0, nextPosition.z}, 0.5f, hit));
    StepFrames(1);
    EXPECT_FALSE(placedNext) << "the instance it replaced stayed";
    EXPECT_EQ(Navigation::InstanceCount(), 2);

    // RETRY rebuilds the level that was lost, and keeps the drawn next content without drawing again.
    const std::string chosenNext = Name(m.currentLevelContent2);
    const uint64_t draws = world().random().drawCount();
    m.RestartGame();
    EXPECT_EQ(Name(m.levelGO), recorded);
    ExpectNear(m.levelGO->transform().position(), TemplatePosition(5 + index));
    EXPECT_EQ(Name(m.levelGO2), chosenNext);
    EXPECT_EQ(world().random().drawCount(), draws);
}

// A long run over both phases. After each win the playing level must match the progress record and
// stand where the next one stood, and in the repeat phase each run of five wins must bring up all
// five repeatable levels.
TEST_F(LevelManagerTest, FortyWinsAndRestartsPlayTheRecordedLevelAndEveryRepeatableLevelOnceALoop) {
    world().random().Seed(7);
    LevelManager& m = LoadGame();
    std::vector<std::string> repeatPhase;  // the levels played from shown level 6 on
    for (int win = 1; win <= 40; ++win) {
        SCOPED_TRACE("win " + std::to_string(win));
        const Vector3 nextPosition = m.levelGO2->transform().position();
        m.LevelCompleted();
        StepFrames(1);
        const LevelDataManager& store = *LevelDataManager::Instance();
        // The same test of the phase as in the rule cases: displayed level 5 gives 4 < 5 and is
        // authored, displayed level 6 gives 5 < 5 and is not.
        const bool authored = store.currentLevelToDisplay() - 1 < 5;
        const int level = (authored ? 0 : 5) + store.currentLevelIndex();
        const std::string recorded = "Level " + std::to_string(level);
        ASSERT_EQ(Name(m.levelGO), recorded);
        ExpectNear(m.levelGO->transform().position(), nextPosition);
        ExpectNear(m.levelGO2->transform().position(), nextPosition + Vector3{0, 0, 100});
        EXPECT_EQ(Navigation::InstanceCount(), 2);
        for (const Ref<SceneObject>* instance : {&m.levelGO, &m.levelGO2}) {
            NavMeshHit hit;
            EXPECT_TRUE(Navigation::SamplePosition({0, 0, (*instance)->transform().position().z}, 0.5f, hit))
                << Name(*instance);
        }
        // A restart moves the pair back to the template's position, so the positions compared
        // after the next win start from there.
        if (win % 3 == 0) {  // lost once, then won
            m.RestartGame();
            EXPECT_EQ(Name(m.levelGO), recorded) << "RETRY rebuilt another level than the one lost";
            ExpectNear(m.levelGO->transform().position(), TemplatePosition(level));
        }
        if (!authored) {
            repeatPhase.push_back(recorded);
        }
    }
    // The first four wins lead to authored levels 2 to 5 as displayed; wins 5 to 40 lead into the
    // repeat phase, which makes 36.
    ASSERT_EQ(repeatPhase.size(), 36u);
    const std::set<std::string> everyRepeatable = {"Level 5", "Level 6", "Level 7", "Level 8", "Level 9"};
    // Checks the seven full loops; the 36th level begins an eighth and is left out by the bound.
    for (size_t first = 0; first + 5 <= repeatPhase.size(); first += 5) {
        auto loop = repeatPhase.begin() + static_cast<std::ptrdiff_t>(first);
        // Five entries that form a set of five different names can hold no level twice.
        EXPECT_EQ(std::set<std::string>(loop, loop + 5), everyRepeatable) << "loop " << first / 5 + 1;
    }
}

TEST_F(LevelManagerTest, OnlyTheTwoStandingLevelsKeepNavigationData) {
    LevelManager& m = LoadGame();
    EXPECT_EQ(Navigation::InstanceCount(), 2);
    for (int i = 0; i < 3; ++i) {
        // Noted before the win. The next level stands 100 units further on and its floor reaches
        // only 15 units back, so a hit at this spot could come only from data that was left
        // behind.
        const float wonZ = m.levelGO->transform().position().z;
        m.LevelCompleted();
        StepFrames(1);
        EXPECT_EQ(Navigation::InstanceCount(), 2) << "after completion " << i + 1;
        NavMeshHit gone;
        EXPECT_FALSE(Navigation::SamplePosition({0, 0, wonZ}, 0.5f, gone)) << "the won level's data stayed";
        // The copies are those of the playing and the next instance, 14 units behind each.
        for (const Ref<SceneObject>* level : {&m.levelGO, &m.levelGO2}) {
            NavMeshHit hit;
            EXPECT_TRUE(Navigation::SamplePosition({0, 0, (*level)->transform().position().z}, 0.5f, hit))
                << Name(*level);
        }
    }
    m.RestartGame();
    EXPECT_EQ(Navigation::InstanceCount(), 2);
    // A reset takes away the navigation data and, unlike a restart, builds no new pair.
    m.Reset();
    EXPECT_EQ(Navigation::InstanceCount(), 0);
}

struct PairCase {
    const char* name;
    // Both instances then use the same navigation asset, including its one stored position.
    bool sharedContent;  // the playing and the next level are one level asset
    bool afterRestart;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

class LevelPairNavigationTest : public LevelManagerTest, public ::testing::WithParamInterface<PairCase> {};

// The four combinations of distinct or shared content, at the start and after a restart.
INSTANTIATE_TEST_SUITE_P(Cases, LevelPairNavigationTest,
                         ::testing::Values(PairCase{"DistinctAtStart", false, false},
                                           PairCase{"DistinctAfterRestart", false, true},
                                           PairCase{"SharedAtStart", true, false},
                                           PairCase{"SharedAfterRestart", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With shared content the position stored in the asset can describe just one of the two places.
// Both levels must still have data where they stand, so each placement has to leave a copy of its
// own.
TEST_P(LevelPairNavigationTest, BothStandingLevelsHaveTheirNavigationData) {
    const PairCase& c = GetParam();
    flow_test::Json scene = SceneJson();
    if (c.sharedContent) {
        // Object 7 is the manager. Its second authored entry is pointed at level 0, so the playing
        // and the next level have the same content.
        scene["objects"][7]["components"][0]["allLevels"][1] = {{"asset", LevelAsset(0)}};
    }
    content::LoadSceneJson(world(), scene.dump(), kSceneFile);
    LevelManager& m = *LevelManager::Instance();
    // Makes sure that the case is what its name says before the navigation checks rely on it.
    ASSERT_EQ(m.currentLevelContent == m.currentLevelContent2, c.sharedContent);
    if (c.afterRestart) {
        m.RestartGame();
        // Lets the frame end, so the instances replaced by the restart are gone before the data is
        // sampled.
        StepFrames(1);
    }
    EXPECT_EQ(Navigation::InstanceCount(), 2);
    for (const Ref<SceneObject>* level : {&m.levelGO, &m.levelGO2}) {
        NavMeshHit hit;
        EXPECT_TRUE(Navigation::SamplePosition({0, 0, (*level)->transform().position().z}, 0.5f, hit))
            << Name(*level) << " at z " << (*level)->transform().position().z << " has no navigation data";
    }
}

// The manager outlives the scene that created it, but its levels, cameras and labels do not. A
// second load must leave the first manager registered, and that manager must then refuse each
// operation before it has any effect.
TEST_F(LevelManagerTest, ASecondGameSceneIsRefusedAndNothingReachesWhatWentWithTheFirst) {
    // The lambda needs nothing from the fixture's object: SceneJson and kSceneFile are static.
    world().RegisterScene("Game",
                          [](World& w) { content::LoadSceneJson(w, SceneJson().dump(), kSceneFile); });
    world().LoadScene("Game");
    Ref<LevelManager> running(LevelManager::Instance());
    ASSERT_TRUE(running);
    StepFrames(1);

    try {
        world().LoadScene("Game");
        FAIL() << "a second game scene was loaded";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "LevelManager on 'Level Manager': another level manager already runs (on 'Level "
                  "Manager'); the game scene is loaded once a run");
    }
    EXPECT_EQ(LevelManager::Instance(), running.get());
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}})) << "the second manager built levels";

    // The first scene's levels and labels are gone: the running manager refuses to go on instead of
    // reaching them.
    struct Refusal {
        const char* operation;
        void (LevelManager::*call)();
        // The reference that the operation finds missing first. A completion goes on to the next
        // instance and so needs it, while a restart builds new levels and stops at the camera.
        const char* gone;
    };
    for (const Refusal& r :
         {Refusal{"LevelCompleted", &LevelManager::LevelCompleted, "the next level (\"levelGO2\")"},
          Refusal{"RestartGame", &LevelManager::RestartGame, "\"GameCam\""}}) {
        SCOPED_TRACE(r.operation);
        try {
            (running.get()->*r.call)();
            // Does not leave the test as FAIL would, so the second operation is still tried when
            // the first one goes on.
            ADD_FAILURE() << "went on";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("LevelManager on 'Level Manager': ") + r.operation +
                                                 ": " + r.gone + " is gone with the scene that held it");
        }
    }
    // Still just the event from the first load: the refusals come before "Level Completed" or
    // "Level Failed" is sent, and the missing file shows that they also come before any save.
    EXPECT_EQ(AppEvents(), (Events{{"Level Started", 1}}));
    EXPECT_FALSE(std::filesystem::exists(ProgressFile()));
}

// ---- the sound behaviours for what the rule cannot handle

struct StoredIndexCase {
    // A stored index beyond the end of its list. The displayed number decides which list that is:
    // 3 leads to the authored levels, 8 to the repeatable ones.
    const char* name;
    int storedIndex;
    int storedShown;
    const char* listName;
    int listLength;
    const char* playing;
};

void PrintTo(const StoredIndexCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredIndexOutsideTest : public LevelManagerTest,
                               public ::testing::WithParamInterface<StoredIndexCase> {};

// Index 5 is the first one outside a list of five, and index 9 lies well beyond it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredIndexOutsideTest,
    // A negative index never gets this far: the progress store treats it as a damaged record.
    ::testing::Values(StoredIndexCase{"AuthoredTooLarge", 9, 3, "allLevels", 5, "Level 0"},
                      StoredIndexCase{"RepeatTooLarge", 5, 8, "levelsToRepeatAfterCompletion", 5, "Level 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoredIndexOutsideTest, PlaysIndexZeroWithOneWarningAndCarriesOnFromThere) {
    const StoredIndexCase& c = GetParam();
    WriteProgress(c.storedIndex, c.storedShown);
    const std::string before = ProgressText();
    // Begins before LoadGame, because the warning is given during the load.
    LogCapture log;
    LevelManager& m = LoadGame();

    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("the stored level index " + std::to_string(c.storedIndex) + " lies outside \"" +
                             c.listName + "\" (" + std::to_string(c.listLength) +
                             " levels); playing index 0"))
        << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_EQ(Name(m.levelGO), c.playing);
    EXPECT_EQ(LevelDataManager::Instance()->currentLevelIndex(), 0);
    EXPECT_EQ(ProgressText(), before);  // corrected in memory only

    log.Clear();
    m.LevelCompleted();
    // The index in memory is 0 by now, so the completion starts from a valid value and has nothing
    // to warn about.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(LevelDataManager::Instance()->currentLevelToDisplay(), c.storedShown + 1);
    EXPECT_NE(ProgressText(), before);  // the completion saves as usual
}

// The corrected 0 counts as the level just won, so the completion saves index 1, while the
// displayed number goes on from the stored 3 to 4.
TEST_F(LevelManagerTest, AuthoredPhaseCorrectionCarriesOnWithIndexOne) {
    WriteProgress(9, 3);
    LevelManager& m = LoadGame();
    m.LevelCompleted();
    EXPECT_EQ(ProgressText(),
              R"({"currentLevelIndex":1,"currentLevelToDisplay":4,"levelIndicesToRepeat":[]})");
}

// The completion takes 99 from the front of the queue. No repeatable level has that index, so
// index 0 is played, and it is this 0 that must be saved, or the next start would meet the same
// bad index. The 3 stays queued.
TEST_F(LevelManagerTest, AQueuedIndexOutsideTheRepeatableLevelsIsSavedAsTheLevelPlayed) {
    WriteProgress(1, 8, "99,3");
    LevelManager& m = LoadGame();
    // Begins after the load, so the single warning counted below belongs to the completion.
    LogCapture log;
    m.LevelCompleted();
    EXPECT_EQ(Name(m.levelGO), "Level 5");  // repeatable index 0
    EXPECT_EQ(ProgressText(),
              R"({"currentLevelIndex":0,"currentLevelToDisplay":9,"levelIndicesToRepeat":[3]})");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    RestartWorld();  // the next start plays what was saved, without a warning
    store().SetContentRoot(contentDir_.path());
    log.Clear();
    LevelManager& again = LoadGame();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(Name(again.levelGO), "Level 5");
}

// `problem` is the message without its location, which the test puts in front: the scene's name
// when loading, the full path when checking content.
struct RefusedCase {
    const char* name;
    SceneOptions options;
    const char* problem;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedManagerTest : public LevelManagerTest, public ::testing::WithParamInterface<RefusedCase> {};

// The authored list may be longer than five but not shorter; the repeatable one must have exactly
// five, so it is tried with four and with six.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedManagerTest,
    ::testing::Values(
        RefusedCase{"FourAuthoredLevels", SceneOptions::AuthoredLevels(4),
                    "LevelManager.allLevels: holds 4 entries; at least 5 are needed"},
        RefusedCase{"FourRepeatableLevels", SceneOptions::RepeatableLevels(4),
                    "LevelManager.levelsToRepeatAfterCompletion: holds 4 entries; exactly 5 are needed"},
        RefusedCase{"SixRepeatableLevels", SceneOptions::RepeatableLevels(6),
                    "LevelManager.levelsToRepeatAfterCompletion: holds 6 entries; exactly 5 are needed"},
        RefusedCase{"NoGameCam", SceneOptions::Without("GameCam"),
                    "LevelManager.GameCam: the reference is empty"},
        RefusedCase{"NoUIcam", SceneOptions::Without("UIcam"), "LevelManager.UIcam: the reference is empty"},
        RefusedCase{"NoLevelReady", SceneOptions::Without("gameEvent"),
                    "LevelManager.gameEvent: the reference is empty"},
        RefusedCase{"NoRestart", SceneOptions::Without("gameRestartGameEvent"),
                    "LevelManager.gameRestartGameEvent: the reference is empty"},
        RefusedCase{"NoLevelLabel", SceneOptions::Without("levelT"),
                    "LevelManager.levelT: the reference is empty"},
        RefusedCase{"NoWinBanner", SceneOptions::Without("bannerTwin"),
                    "LevelManager.bannerTwin: the reference is empty"},
        RefusedCase{"NoFailBanner", SceneOptions::Without("bannerTfail"),
                    "LevelManager.bannerTfail: the reference is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RefusedManagerTest, IsAContentErrorAtLoadNamingFileLocationAndField) {
    const RefusedCase& c = GetParam();
    // The location is a path into the scene's JSON: the manager is object 7 and its only component
    // has index 0.
    const std::string expected = std::string(kSceneFile) + ": /objects/7/components/0: " + c.problem;
    try {
        LoadGame(c.options);
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
    EXPECT_EQ(LevelManager::Instance(), nullptr);  // nothing of the refused scene ran
    EXPECT_TRUE(AppEvents().empty());

    // The content check reports the same line for the scene file.
    Write(kSceneFile, SceneJson(c.options).dump(2));
    std::vector<std::string> errors = content::ValidateContent(world());
    // Exactly one line: the single wrong field must not bring further errors with it. The
    // assertion also protects the access to errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], store().FullPath(kSceneFile) + ": /objects/7/components/0: " + c.problem);
}

TEST_F(LevelManagerTest, AnEmptyEntryInALevelListIsAContentError) {
    flow_test::Json scene = SceneJson();
    // A JSON null keeps the list at five entries, so the length check passes and the empty entry
    // itself is what gets reported, with its index.
    scene["objects"][7]["components"][0]["allLevels"][2] = nullptr;
    try {
        content::LoadSceneJson(world(), scene.dump(), kSceneFile);
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string(kSceneFile) +
                      ": /objects/7/components/0: LevelManager.allLevels[2]: the reference is empty");
    }
}

// The manager reads the progress while it is being created, so the store has to exist by then. The
// refusal must leave no event, navigation data or file behind.
TEST_F(LevelManagerTest, TheProgressStoreMustComeBeforeTheManager) {
    try {
        LoadGame(SceneOptions::StoreAfterManager());
        FAIL() << "the manager started without a progress store";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "LevelManager on 'Level Manager': the progress store (LevelDataManager) must come before the "
            "level manager in the scene");
    }
    EXPECT_TRUE(AppEvents().empty());
    EXPECT_EQ(Navigation::InstanceCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(ProgressFile()));
}

// ---- level templates

struct TemplateCase {
    // One shape of level template and whether it is acceptable. `children` is JSON text that is
    // inserted into the root node as it stands.
    const char* name;
    const char* children;  // the children of the level's root node
    bool accepted;
};

void PrintTo(const TemplateCase& c, std::ostream* out) {
    *out << c.name;
}

class LevelTemplateTest : public LevelManagerTest, public ::testing::WithParamInterface<TemplateCase> {};

// "Characters" must be a child of the root and "Player" a child of "Characters". One level more in
// between is refused, whereas a branch that comes from a nested template counts like one written
// in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTemplateTest,
    ::testing::Values(
        TemplateCase{"CharactersAndPlayer", R"([{"name": "Characters", "children": [{"name": "Player"}]}])",
                     true},
        TemplateCase{"CharactersFromANestedTemplate",
                     R"([{"template": "templates/Characters.template.json"}])", true},
        TemplateCase{"NoCharacters", R"([{"name": "Ground"}])", false},
        TemplateCase{"CharactersWithoutPlayer",
                     R"([{"name": "Characters", "children": [{"name": "Enemy"}]}])", false},
        TemplateCase{
            "PlayerTooDeep",
            R"([{"name": "Characters", "children": [{"name": "Rig", "children": [{"name": "Player"}]}]}])",
            false},
        TemplateCase{
            "CharactersTooDeep",
            R"([{"name": "World", "children": [{"name": "Characters", "children": [{"name": "Player"}]}]}])",
            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LevelTemplateTest, NeedsADirectCharactersChildHoldingADirectPlayerChild) {
    const TemplateCase& c = GetParam();
    Write("templates/Characters.template.json",
          R"({"name": "Characters", "children": [{"name": "Player"}]})");
    Write("templates/Odd.template.json", std::string(R"({"name": "Odd", "children": )") + c.children + "}");
    // Borrows level 0's navigation data, so the asset is complete and the shape of the template
    // alone decides the outcome.
    Write("assets/Odd Level.asset.json",
          R"({"type": "LevelContent", "prefab": {"asset": "templates/Odd.template.json"},
              "levelNavMesh": {"asset": "assets/nav/Level 0.asset.json"}})");
    try {
        store().Load<LevelContent>("assets/Odd Level.asset.json");
        // Reached when the load did not throw, so a case that should be refused fails here; the
        // handler below catches the opposite mistake.
        EXPECT_TRUE(c.accepted) << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_FALSE(c.accepted) << e.what();
        EXPECT_EQ(std::string(e.what()),
                  store().FullPath("assets/Odd Level.asset.json") +
                      ": the level template 'templates/Odd.template.json' has no direct "
                      "child \"Characters\" holding a direct child \"Player\"");
    }
    EXPECT_EQ(world().AllObjects().size(), 0u);  // the check built the template without leaving anything
}

TEST_F(LevelManagerTest, ALevelListedWithoutItsTemplateOrNavigationDataIsAContentError) {
    // `field` names the one left out of the JSON beside it, which is the one the error has to
    // mention.
    for (auto [field, text] : {std::pair{"prefab", R"({"type": "LevelContent",
                                   "levelNavMesh": {"asset": "assets/nav/Level 0.asset.json"}})"},
                               std::pair{"levelNavMesh", R"({"type": "LevelContent",
                                   "prefab": {"asset": "templates/levels/Level 0.template.json"}})"}}) {
        SCOPED_TRACE(field);
        // Replaces the whole asset in each round, so the field missing in the first round is
        // present again in the second.
        Write(LevelAsset(3), text);
        RestartWorld();  // a new asset store, which reads the changed asset
        store().SetContentRoot(contentDir_.path());
        // The asset loads on its own while a reference is empty. It is refused once a manager
        // lists it, and the error then names the manager's list entry as well as the asset's
        // field.
        EXPECT_NO_THROW(store().Load<LevelContent>(LevelAsset(3)));  // a new asset may still be empty
        try {
            LoadGame();
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string(kSceneFile) +
                          ": /objects/7/components/0: LevelManager.allLevels[3]: the asset '" +
                          LevelAsset(3) + "' is incomplete: LevelContent." + field +
                          ": the reference is empty");
        }
    }
}

}  // namespace
