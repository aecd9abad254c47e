// The progress store: the file format, reading edge cases, recovery from bad
// files, saves that cannot leave a half-written file, and the progression rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/core/AtomicFile.h"
#include "save/LevelDataManager.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class LevelDataManagerTest : public testing_support::WorldTest {
protected:
    ~LevelDataManagerTest() override { SetBeforeRenameHookForTests(nullptr); }
    std::string DataFile() const { return dataDir_.File("level.dat"); }
    LevelDataManager& CreateStore() {
        return world().CreateObject("Progress").AddComponent<LevelDataManager>();
    }
    static std::string Text(int index, int shown, const std::string& queue = "") {
        return "{\"currentLevelIndex\":" + std::to_string(index) +
               ",\"currentLevelToDisplay\":" + std::to_string(shown) + ",\"levelIndicesToRepeat\":[" + queue +
               "]}";
    }
};

TEST_F(LevelDataManagerTest, NoFileMeansNewProgressAndNothingIsWritten) {
    LevelDataManager& store = CreateStore();
    EXPECT_EQ(store.currentLevelIndex(), 0);
    EXPECT_EQ(store.currentLevelToDisplay(), 1);
    EXPECT_TRUE(store.data().levelIndicesToRepeat.empty());
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
    EXPECT_EQ(LevelDataManager::Instance(), &store);
}

TEST_F(LevelDataManagerTest, ReadsWhatTheFileHolds) {
    struct Case {
        const char* name;
        std::string file;
        int index;
        int shown;
        std::vector<int> queue;
    };
    const Case cases[] = {
        {"only the shown number", "{\"currentLevelToDisplay\":4}", 0, 4, {}},
        {"a full record", Text(3, 6, "0,4,1,2"), 3, 6, {0, 4, 1, 2}},
        {"an extra key", "{\"currentLevelIndex\":2,\"coins\":50}", 2, 1, {}},
        {"a byte-order mark", "\xEF\xBB\xBF" + Text(1, 2), 1, 2, {}},
        {"a null list", "{\"currentLevelIndex\":2,\"levelIndicesToRepeat\":null}", 2, 1, {}},
        {"spaces and a line break", "{ \"currentLevelIndex\" : 1 }\n", 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(DataFile(), c.file);
        RestartWorld();
        LogCapture log;
        LevelDataManager& store = CreateStore();
        EXPECT_EQ(store.currentLevelIndex(), c.index);
        EXPECT_EQ(store.currentLevelToDisplay(), c.shown);
        EXPECT_EQ(store.data().levelIndicesToRepeat, c.queue);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

TEST_F(LevelDataManagerTest, AnExtraKeyDisappearsAtTheNextSave) {
    WriteFile(DataFile(), "{\"currentLevelIndex\":0,\"currentLevelToDisplay\":1,\"coins\":50}");
    CreateStore().AdvanceLevel(5, 5);
    EXPECT_EQ(ReadFile(DataFile()), Text(1, 2));
}

TEST_F(LevelDataManagerTest, ABadFileStartsNewProgressWithOneWarningAndIsKeptAside) {
    struct Case {
        const char* name;
        std::string file;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"blank", "  \n", "empty"},
        {"not JSON", "{\"currentLevelIndex\":", "not valid JSON"},
        {"JSON null", "null", "not a JSON object"},
        {"a list", "[1,2]", "not a JSON object"},
        {"a string index", "{\"currentLevelIndex\":\"3\"}", "\"currentLevelIndex\" is not an integer"},
        {"a fractional number", "{\"currentLevelToDisplay\":2.5}",
         "\"currentLevelToDisplay\" is not an integer"},
        {"a huge number", "{\"currentLevelToDisplay\":99999999999}", "out of the 32-bit range"},
        {"a list of strings", "{\"levelIndicesToRepeat\":[\"a\"]}",
         "\"levelIndicesToRepeat\" is not an integer"},
        {"a list that is a number", "{\"levelIndicesToRepeat\":3}", "\"levelIndicesToRepeat\" is not a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(DataFile() + ".bad");
        WriteFile(DataFile(), c.file);
        RestartWorld();
        LogCapture log;
        LevelDataManager& store = CreateStore();
        EXPECT_EQ(store.currentLevelIndex(), 0);
        EXPECT_EQ(store.currentLevelToDisplay(), 1);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_NE(log.lines()[0].text.find(DataFile()), std::string::npos);
        EXPECT_NE(log.lines()[0].text.find(c.problem), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(ReadFile(DataFile() + ".bad"), c.file);
        EXPECT_FALSE(std::filesystem::exists(DataFile()));

        store.AdvanceLevel(5, 5);  // the next save writes a good file again
        EXPECT_EQ(ReadFile(DataFile()), Text(1, 2));
    }
}

TEST_F(LevelDataManagerTest, AnOlderSetAsideFileIsNotOverwritten) {
    WriteFile(DataFile() + ".bad", "older");
    WriteFile(DataFile(), "garbage");
    CreateStore();
    EXPECT_EQ(ReadFile(DataFile() + ".bad"), "older");
    EXPECT_EQ(ReadFile(DataFile() + ".bad.2"), "garbage");
}

TEST_F(LevelDataManagerTest, AuthoredLevelsThenAShuffledLoopOfRepeatableOnes) {
    LevelDataManager& store = CreateStore();
    const std::pair<int, int> authored[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    for (auto [index, shown] : authored) {
        store.AdvanceLevel(5, 5);
        EXPECT_EQ(store.currentLevelIndex(), index);
        EXPECT_EQ(store.currentLevelToDisplay(), shown);
        EXPECT_EQ(ReadFile(DataFile()), Text(index, shown));
    }

    uint64_t draws = Random::DrawCount();
    store.AdvanceLevel(5, 5);  // shown 5 is not less than 5: the repeat phase begins
    EXPECT_EQ(Random::DrawCount() - draws, 4u);
    std::vector<int> loop = store.data().levelIndicesToRepeat;
    loop.insert(loop.begin(), store.currentLevelIndex());
    EXPECT_EQ(std::set<int>(loop.begin(), loop.end()), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(store.data().levelIndicesToRepeat.size(), 4u);
    EXPECT_EQ(store.currentLevelToDisplay(), 6);
    std::string queue;
    for (int i : store.data().levelIndicesToRepeat) {
        queue += (queue.empty() ? "" : ",") + std::to_string(i);
    }
    EXPECT_EQ(ReadFile(DataFile()), Text(store.currentLevelIndex(), 6, queue));

    // Four more take the rest of the queue in order; the one after makes a new loop.
    for (int i = 1; i <= 4; ++i) {
        store.AdvanceLevel(5, 5);
        EXPECT_EQ(store.currentLevelIndex(), loop[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(store.data().levelIndicesToRepeat.empty());
    store.AdvanceLevel(5, 5);
    EXPECT_EQ(store.data().levelIndicesToRepeat.size(), 4u);
    EXPECT_EQ(store.currentLevelToDisplay(), 11);
}

TEST_F(LevelDataManagerTest, ProgressSurvivesARestart) {
    CreateStore().AdvanceLevel(5, 5);
    RestartWorld();
    EXPECT_EQ(CreateStore().currentLevelToDisplay(), 2);
}

TEST_F(LevelDataManagerTest, ResetWritesANewRecord) {
    WriteFile(DataFile(), Text(3, 6, "0,4,1,2"));
    LevelDataManager& store = CreateStore();
    store.ResetData();
    EXPECT_EQ(ReadFile(DataFile()),
              "{\"currentLevelIndex\":0,\"currentLevelToDisplay\":1,\"levelIndicesToRepeat\":[]}");
    EXPECT_EQ(store.currentLevelToDisplay(), 1);
}

TEST_F(LevelDataManagerTest, RepeatPhaseWithoutRepeatableLevelsWarnsAndStillCounts) {
    WriteFile(DataFile(), Text(4, 5));
    LevelDataManager& store = CreateStore();
    LogCapture log;
    store.AdvanceLevel(5, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(store.currentLevelToDisplay(), 6);
    EXPECT_EQ(ReadFile(DataFile()), Text(4, 6));
}

TEST_F(LevelDataManagerTest, ASaveInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    WriteFile(DataFile(), Text(2, 3));
    LevelDataManager& store = CreateStore();
    SetBeforeRenameHookForTests([](const std::string&) { throw std::runtime_error("power cut"); });
    LogCapture log;
    store.AdvanceLevel(5, 5);
    EXPECT_EQ(ReadFile(DataFile()), Text(2, 3));  // untouched
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("power cut"));
    EXPECT_EQ(store.currentLevelToDisplay(), 4);  // still counted in memory

    SetBeforeRenameHookForTests(nullptr);
    RestartWorld();
    EXPECT_EQ(CreateStore().currentLevelToDisplay(), 3);  // the last complete save
}

TEST_F(LevelDataManagerTest, ASaveIntoAnUnwritableFolderWarnsAndKeepsPlaying) {
    LevelDataManager& store = CreateStore();
    std::filesystem::create_directory(DataFile());  // a folder where the file should be: rename fails
    LogCapture log;
    store.AdvanceLevel(5, 5);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(store.currentLevelToDisplay(), 2);
}

TEST(JsonSerializerTest, WritesCompactKeysInOrderWithoutBom) {
    testing_support::TempDir dir;
    JsonSerializer<LevelData> store(dir.File("level.dat"));
    store.Data().currentLevelIndex = 3;
    store.Data().currentLevelToDisplay = 6;
    store.Data().levelIndicesToRepeat = {0, 4, 1, 2};
    store.SaveData();
    EXPECT_EQ(ReadFile(dir.File("level.dat")),
              "{\"currentLevelIndex\":3,\"currentLevelToDisplay\":6,\"levelIndicesToRepeat\":[0,4,1,2]}");
    store.ClearData();
    EXPECT_EQ(ReadFile(dir.File("level.dat")),
              "{\"currentLevelIndex\":0,\"currentLevelToDisplay\":1,\"levelIndicesToRepeat\":[]}");
}

}  // namespace
