// The progress store: the file format, reading edge cases, recovery from bad
// files, saves that cannot leave a half-written file, and the progression rule.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <set>

#include "platform/core/AtomicFile.h"
#include "save/LevelDataManager.h"
#include "support/FileAccess.h"
#include "support/TestWorld.h"

using bulwark::save::JsonSerializer;
using bulwark::save::LevelData;
using bulwark::save::LevelDataManager;
using bulwark::save::ParseRecord;

using namespace engine;
using testing_support::LogCapture;
using testing_support::NoFileAccessOverride;
using testing_support::ReadFile;
using testing_support::WriteFile;
namespace fs = std::filesystem;

namespace {

// Runs the progress store against real files in a temporary data folder and compares the exact
// text it leaves there. A typical test puts a level.dat in place, creates the store, which reads
// the file at once, then calls AdvanceLevel or ResetData, which save, and checks the getters, the
// file and the logged warnings. RestartWorld plays the part of a new start of the game: the next
// CreateStore has only the file to go by. The last test drives JsonSerializer directly, without a
// world.
class LevelDataManagerTest : public testing_support::WorldTest {
protected:
    // Error 0 means no fault. The setting is made through a free function, not the world, so it is
    // put back here, where it also happens after an ASSERT has left a test early.
    ~LevelDataManagerTest() override { SetAtomicWriteFaultForTests(AtomicWriteStep::Create, 0); }
    std::string DataFile() const { return dataDir_.File("level.dat"); }
    // Creating the component already reads level.dat, and may move it aside, so the file must be
    // in place before this call, and so must a LogCapture that should see the warnings of loading.
    LevelDataManager& CreateStore() {
        return world().CreateObject("Progress").AddComponent<LevelDataManager>();
    }
    // The exact text of a saved record, with fixed key order and no spaces: Text(3, 6, "0,4") ends
    // in "levelIndicesToRepeat":[0,4]}. It serves both as input and as the expected output, so a
    // change of the format shows up in most tests here.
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
    // Loading alone creates no file; the first one comes from AdvanceLevel or ResetData.
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
    EXPECT_EQ(LevelDataManager::Instance(), &store);
}

TEST_F(LevelDataManagerTest, ReadsWhatTheFileHolds) {
    // The last three members are what the store must hold after reading `file`.
    struct Case {
        const char* name;
        std::string file;
        int index;
        int shown;
        std::vector<int> queue;
    };
    // A key that is absent, or a list that is null, keeps its default: index 0, shown number 1,
    // empty queue. So the record with just an index of 2 and coins still shows 1.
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
        // Ends the previous case's world, so the store created below reads the file just written.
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
    // The arguments are the number of authored levels and the number of repeatable ones. The save
    // writes only the record's own three fields, not the text that was read.
    CreateStore().AdvanceLevel(5, 5);
    EXPECT_EQ(ReadFile(DataFile()), Text(1, 2));
}

TEST_F(LevelDataManagerTest, ABadFileStartsNewProgressWithOneWarningAndIsKeptAside) {
    struct Case {
        const char* name;
        std::string file;
        const char* problem;
    };
    // Each problem is a fragment the warning must contain. Indices and queue entries start at 0,
    // the shown number at 1, and 99999999999 exceeds the 32-bit maximum of 2147483647. One bad
    // field rejects the whole record.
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
        {"a negative index", "{\"currentLevelIndex\":-1}", "\"currentLevelIndex\" is -1, below 0"},
        {"a negative queue entry", "{\"levelIndicesToRepeat\":[2,-4]}",
         "\"levelIndicesToRepeat\" is -4, below 0"},
        {"a shown number of 0", "{\"currentLevelToDisplay\":0}", "\"currentLevelToDisplay\" is 0, below 1"},
        {"a negative shown number", "{\"currentLevelToDisplay\":-7}",
         "\"currentLevelToDisplay\" is -7, below 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the name: with the previous case's file still there, this one would be set aside
        // as ".bad.2".
        std::filesystem::remove(DataFile() + ".bad");
        WriteFile(DataFile(), c.file);
        RestartWorld();
        LogCapture log;
        LevelDataManager& store = CreateStore();
        EXPECT_EQ(store.currentLevelIndex(), 0);
        EXPECT_EQ(store.currentLevelToDisplay(), 1);
        // An ASSERT, since the next checks take the first log line.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_NE(log.lines()[0].text.find(DataFile()), std::string::npos);
        EXPECT_NE(log.lines()[0].text.find(c.problem), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(ReadFile(DataFile() + ".bad"), c.file);
        // The bad file is moved, not copied, so nothing stands at its old place until the next
        // save.
        EXPECT_FALSE(std::filesystem::exists(DataFile()));

        store.AdvanceLevel(5, 5);  // the next save writes a good file again
        EXPECT_EQ(ReadFile(DataFile()), Text(1, 2));
    }
}

// Things that are not a small regular file stand where "level.dat" should be: none is read whole, none hangs.
TEST_F(LevelDataManagerTest, AFileThatCannotBeReadIsKeptAsideWithOneWarning) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* problem;
    };
    // Reading from a FIFO can wait forever for a writer, and /dev/zero has no end, so the kind of
    // file must be settled before its content is read. The last link points nowhere, yet it is
    // reported and set aside instead of passing for a missing file.
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "is a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is a device, not a regular file"},
        {"a 50 MB file",
         [](const std::string& p) {
             WriteFile(p, "{}");
             // Grows the valid "{}" with zero bytes, so it is the size that gets the file refused
             // and the test need not write 50 MB itself.
             fs::resize_file(p, 50'000'000);
         },
         "is larger than 1 MiB (50000000 bytes)"},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink("nowhere.dat", p); },
         "is a link to a file that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(DataFile() + ".bad");
        c.make(DataFile());
        RestartWorld();
        LogCapture log;
        LevelDataManager& store = CreateStore();
        EXPECT_EQ(store.currentLevelToDisplay(), 1);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_NE(log.lines()[0].text.find(DataFile() + ": " + c.problem), std::string::npos)
            << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("the old file is kept as " + DataFile() + ".bad")) << log.lines()[0].text;
        // symlink_status looks at the link itself. Following it would report the link to nothing
        // as missing even though it was kept.
        EXPECT_TRUE(fs::exists(fs::symlink_status(DataFile() + ".bad")));

        store.AdvanceLevel(5, 5);  // a regular file takes its place
        EXPECT_EQ(ReadFile(DataFile()), Text(1, 2));
        // mkfifo and create_symlink fail when the name is taken, so the saved file must go before
        // the next case.
        fs::remove(DataFile());
    }
}

TEST_F(LevelDataManagerTest, AFileWeMayNotReadIsNotDamagedAndIsNeverSavedOver) {
    WriteFile(DataFile(), Text(4, 5));
    fs::permissions(DataFile(), fs::perms::none);
    LogCapture log;
    {
        // Permission bits do not hold back a process running as root, and this test depends on
        // them. The guard covers just this block and ends before the permissions are given back.
        NoFileAccessOverride asAnyUser;
        LevelDataManager& store = CreateStore();
        EXPECT_EQ(store.currentLevelToDisplay(), 1);  // plays on from new progress
        store.AdvanceLevel(5, 5);
        // Takes the shown number from 2 back to 1 in memory; this save must spare the file too.
        store.ResetData();
        EXPECT_EQ(store.currentLevelToDisplay(), 1);
    }
    // One warning covers the failed read and both skipped saves.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(DataFile() + ": cannot be read: Permission denied")) << log.lines()[0].text;
    EXPECT_TRUE(log.Contains("will not be saved")) << log.lines()[0].text;
    EXPECT_FALSE(log.Contains("kept as"));
    EXPECT_FALSE(fs::exists(DataFile() + ".bad"));
    // Reading is allowed again so that the check below can look at the content.
    fs::permissions(DataFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(DataFile()), Text(4, 5));  // neither renamed nor written over
}

TEST_F(LevelDataManagerTest, AFolderNamedLevelDatIsSaidAndLeftAlone) {
    // The folder exists before the store is created, so it is found while loading. Unlike a
    // damaged file it is not moved to ".bad": the file inside must still be reachable under the
    // old path.
    fs::create_directory(DataFile());
    WriteFile(DataFile() + "/inside.txt", "the player's");
    LogCapture log;
    LevelDataManager& store = CreateStore();
    store.AdvanceLevel(5, 5);
    EXPECT_EQ(store.currentLevelToDisplay(), 2);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);  // said once, not at every save
    EXPECT_TRUE(log.Contains(DataFile() + ": is a folder, not a file")) << log.lines()[0].text;
    EXPECT_EQ(ReadFile(DataFile() + "/inside.txt"), "the player's");
}

TEST_F(LevelDataManagerTest, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
    WriteFile(DataFile(), "garbage");
    // A rename needs write permission on the folder, not on the file, so the store can still read
    // level.dat but cannot move it.
    fs::permissions(dataDir_.path(), fs::perms::owner_read | fs::perms::owner_exec);  // no renames here
    LogCapture log;
    {
        NoFileAccessOverride asAnyUser;
        LevelDataManager& store = CreateStore();
        // The damaged file is the only copy of the player's data, so this save must not replace
        // it.
        store.AdvanceLevel(5, 5);
    }
    // Given back before the first ASSERT, which could otherwise leave the folder unwritable for
    // the clean-up.
    fs::permissions(dataDir_.path(), fs::perms::owner_all);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1) << log.lines()[0].text;
    EXPECT_TRUE(log.Contains("could not be kept aside (Permission denied)")) << log.lines()[0].text;
    EXPECT_FALSE(log.Contains("kept as " + DataFile()));
    EXPECT_EQ(ReadFile(DataFile()), "garbage");
}

// A record padded to the 1 MiB limit with some 100,000 extra keys is read like any other, not in minutes (the
// keys used to be looked up one by one in a list). The generous budget only tells a stall from a read.
TEST_F(LevelDataManagerTest, ARecordOfManyKeysIsReadWithoutStalling) {
    std::string text = "{\"currentLevelToDisplay\":7";
    // A late entry such as ,"k90000":1 adds 11 bytes and the closing brace one more, so stopping
    // 16 bytes short keeps the text within the limit.
    for (int key = 0; text.size() < kMaxDataFileBytes - 16; ++key) {
        text += ",\"k" + std::to_string(key) + "\":1";
    }
    text += "}";
    WriteFile(DataFile(), text);
    // Parsing on a second thread lets the wait below give up after its budget. The future of
    // std::async waits in its destructor, so `text`, captured by reference, outlives the thread,
    // and a stalled test still ends only when the parse does.
    auto read = std::async(std::launch::async, [&] {
        std::string problem;
        return ParseRecord<LevelData>(text, &problem);
    });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "reading stalled";
    ASSERT_TRUE(read.get());
    // The same text then goes through the store, which also applies the size limit.
    RestartWorld();
    EXPECT_EQ(CreateStore().currentLevelToDisplay(), 7);
}

TEST_F(LevelDataManagerTest, AnOlderSetAsideFileIsNotOverwritten) {
    WriteFile(DataFile() + ".bad", "older");
    WriteFile(DataFile(), "garbage");
    CreateStore();
    EXPECT_EQ(ReadFile(DataFile() + ".bad"), "older");
    // The older file keeps its name and the new one gets the next free number.
    EXPECT_EQ(ReadFile(DataFile() + ".bad.2"), "garbage");
}

TEST_F(LevelDataManagerTest, AuthoredLevelsThenAShuffledLoopOfRepeatableOnes) {
    LevelDataManager& store = CreateStore();
    // From index 0 and shown number 1, both rise by one for as long as the shown number is below
    // the 5 authored levels.
    const std::pair<int, int> authored[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    for (auto [index, shown] : authored) {
        store.AdvanceLevel(5, 5);
        EXPECT_EQ(store.currentLevelIndex(), index);
        EXPECT_EQ(store.currentLevelToDisplay(), shown);
        EXPECT_EQ(ReadFile(DataFile()), Text(index, shown));
    }

    uint64_t draws = Random::DrawCount();
    store.AdvanceLevel(5, 5);  // shown 5 is not less than 5: the repeat phase begins
    // Shuffling five entries takes four draws, since the last one left has no choice. Counting
    // them pins how much of the random sequence a new loop uses up.
    EXPECT_EQ(Random::DrawCount() - draws, 4u);
    std::vector<int> loop = store.data().levelIndicesToRepeat;
    // The first level of the shuffled loop is played at once and leaves the queue, so it is put
    // back in front to get all five. The set then shows that none is missing or repeated.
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
    // 6 after the loop began, 10 after the four queued levels, 11 with the new loop.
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
    // Written at once, with the old queue emptied as well.
    EXPECT_EQ(ReadFile(DataFile()),
              "{\"currentLevelIndex\":0,\"currentLevelToDisplay\":1,\"levelIndicesToRepeat\":[]}");
    EXPECT_EQ(store.currentLevelToDisplay(), 1);
}

TEST_F(LevelDataManagerTest, RepeatPhaseWithoutRepeatableLevelsWarnsAndStillCounts) {
    WriteFile(DataFile(), Text(4, 5));
    LevelDataManager& store = CreateStore();
    // Starts after loading, so the one warning counted below comes from AdvanceLevel.
    LogCapture log;
    // Shown number 5 is not below 5, so the repeat phase is due, but there are 0 levels to draw
    // from. The index stays at 4 and only the shown number goes up, to 6.
    store.AdvanceLevel(5, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(store.currentLevelToDisplay(), 6);
    EXPECT_EQ(ReadFile(DataFile()), Text(4, 6));
}

TEST_F(LevelDataManagerTest, AWinAtTheLargestShownNumberKeepsItAndTheNextStartReadsTheFile) {
    constexpr int kLargest = std::numeric_limits<int32_t>::max();
    WriteFile(DataFile(), Text(2, kLargest, "3,1"));
    CreateStore().AdvanceLevel(5, 5);
    // One more than 2147483647 would overflow, and a wrapped or larger number would be refused at
    // the next start. So the shown number stays, while the queue moves on: 3 is taken and 1 is
    // left.
    EXPECT_EQ(ReadFile(DataFile()), Text(3, kLargest, "1"));

    RestartWorld();
    LogCapture log;
    LevelDataManager& store = CreateStore();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "the file of our own save was refused";
    EXPECT_EQ(store.currentLevelIndex(), 3);
    EXPECT_EQ(store.currentLevelToDisplay(), kLargest);
    EXPECT_FALSE(fs::exists(DataFile() + ".bad"));
}

TEST_F(LevelDataManagerTest, AnIndexOutsideItsListIsSavedAsTheIndexThatIsPlayed) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> saves;  // the file after each completion
        const char* warning;             // the warning of the first completion
    };
    // Valid indices are 0 to 4. In the first case 99 and 5 are each played and saved as 0, then 2
    // is taken as it is. In the second the shown number 2 is still below 5, so the authored order
    // applies: 4 + 1 = 5 lies outside and becomes 0, and the next completion goes on from there to
    // 1.
    const Case cases[] = {
        {"queued entries past the repeatable levels",
         Text(1, 8, "99,5,2"),
         {Text(0, 9, "5,2"), Text(0, 10, "2"), Text(2, 11)},
         "the queued level index 99 lies outside the repeatable levels (5 levels); playing index 0"},
        {"the authored level after the last one",
         Text(4, 2),
         {Text(0, 3), Text(1, 4)},
         "the level index 5 lies outside the authored levels (5 levels); playing index 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(DataFile(), c.file);
        RestartWorld();
        LevelDataManager& store = CreateStore();
        LogCapture log;
        for (size_t i = 0; i < c.saves.size(); ++i) {
            store.AdvanceLevel(5, 5);
            EXPECT_EQ(ReadFile(DataFile()), c.saves[i]) << "completion " << i + 1;
        }
        // Only a lower bound, because a later completion may warn as well.
        ASSERT_GE(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.warning)) << log.lines()[0].text;
    }
}

TEST_F(LevelDataManagerTest, ASaveInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    WriteFile(DataFile(), Text(2, 3));
    LevelDataManager& store = CreateStore();
    // The rename is the step that puts the new content in place of the old file, so a failure
    // there must leave the old record complete.
    SetAtomicWriteFaultForTests(AtomicWriteStep::Rename, EIO);
    LogCapture log;
    store.AdvanceLevel(5, 5);
    EXPECT_EQ(ReadFile(DataFile()), Text(2, 3));  // untouched
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("cannot replace " + DataFile() + ": Input/output error")) << log.lines()[0].text;
    EXPECT_EQ(store.currentLevelToDisplay(), 4);  // still counted in memory

    // Ends the fault before the restart; the restarted store then goes back to 3, as the win
    // counted in memory never reached the file.
    SetAtomicWriteFaultForTests(AtomicWriteStep::Rename, 0);
    RestartWorld();
    EXPECT_EQ(CreateStore().currentLevelToDisplay(), 3);  // the last complete save
}

TEST_F(LevelDataManagerTest, ASaveIntoAnUnwritableFolderWarnsAndKeepsPlaying) {
    LevelDataManager& store = CreateStore();
    // Made after the store has loaded, so unlike the folder found while loading, this one is first
    // met by the save itself.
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
    // Resets the record and writes it in one call; no SaveData follows. Comparing the whole text
    // would also reveal a byte-order mark in front.
    store.ClearData();
    EXPECT_EQ(ReadFile(dir.File("level.dat")),
              "{\"currentLevelIndex\":0,\"currentLevelToDisplay\":1,\"levelIndicesToRepeat\":[]}");
}

}  // namespace
