// Stored preferences: reading the file, and the same keeping rule as the
// progress file for every kind of damaged or unreadable file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/core/Preferences.h"
#include "support/FileAccess.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::NoFileAccessOverride;
using testing_support::ReadFile;
using testing_support::WriteFile;
namespace fs = std::filesystem;

namespace {

// Most tests here prepare a file at File(), restart the world so that nothing is remembered from
// before, and start capturing the log. The first Prefs call then reads the file and writes any
// warning, so the capture must be in place before that call.
class PreferencesTest : public testing_support::WorldTest {
protected:
    std::string File() const { return dataDir_.File("preferences.json"); }
};

TEST(ParsePreferencesTest, ReadsIntegersAndNamesWhatIsDamaged) {
    struct Case {
        const char* name;
        const char* text;
        bool good;
        // Also checked when the text is damaged: the entries that could be read are still handed
        // back.
        std::map<std::string, int> values;
        const char* problem;
    };
    // The lower limit is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies. With several bad entries the message names one and counts the others: a,
    // b and c give "a" and "2 more", and d is still read.
    const Case cases[] = {
        {"empty object", "{}", true, {}, ""},
        {"two values", R"({"haptic":0,"volume":-3})", true, {{"haptic", 0}, {"volume", -3}}, ""},
        {"the 32-bit limits",
         R"({"a":2147483647,"b":-2147483648})",
         true,
         {{"a", 2147483647}, {"b", -2147483647 - 1}},
         ""},
        {"not JSON", "{haptic", false, {}, "not valid JSON"},
        {"a list", "[1]", false, {}, "the file holds array, not a JSON object"},
        {"a string value",
         R"({"haptic":1,"name":"x"})",
         false,
         {{"haptic", 1}},
         "preference \"name\" is not a 32-bit integer"},
        {"past the range",
         R"({"a":2147483648,"b":-2147483649,"c":18446744073709551615,"d":1})",
         false,
         {{"d", 1}},
         "preference \"a\" is not a 32-bit integer (nor are 2 more)"},
        {"a fraction", R"({"a":1.5})", false, {}, "preference \"a\" is not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, int> values;
        std::string problem;
        EXPECT_EQ(ParsePreferences(c.text, values, &problem), c.good);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(problem, c.problem);
    }
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideWithoutOverwritingAnOlderOne) {
    // The first name for a kept file is taken, so the damaged one must go to ".bad.2".
    WriteFile(File() + ".bad", "older");
    WriteFile(File(), R"({"haptic":0,"name":"x"})");
    RestartWorld();
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("haptic", 1), 0);  // what could be read stays
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(File() + ": preference \"name\" is not a 32-bit integer"))
        << log.lines()[0].text;
    EXPECT_TRUE(log.Contains("the old file is kept as " + File() + ".bad.2")) << log.lines()[0].text;
    EXPECT_EQ(ReadFile(File() + ".bad"), "older");
    EXPECT_EQ(ReadFile(File() + ".bad.2"), R"({"haptic":0,"name":"x"})");

    Prefs::SetInt("volume", 3);
    // The new file holds only what could be read plus the new value. The bad entry lives on in the
    // copy kept aside.
    EXPECT_EQ(ReadFile(File()), R"({"haptic":0,"volume":3})");
}

TEST_F(PreferencesTest, FilesThatCannotBeReadNeitherHangNorAreReadWhole) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* problem;
    };
    // Opening a FIFO with no writer would block, and /dev/zero has no end, so both must be refused
    // by their kind before any reading.
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "is a FIFO"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is a device"},
        {"a 50 MB file",
         [](const std::string& p) {
             WriteFile(p, "{}");
             // Enlarging a valid "{}" makes the big file without writing 50 MB from here.
             fs::resize_file(p, 50'000'000);
         },
         "is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the next case's file would be kept as ".bad.2" and its ".bad" would be left
        // from the case before.
        fs::remove(File() + ".bad");
        c.make(File());
        RestartWorld();
        LogCapture log;
        EXPECT_EQ(Prefs::GetInt("haptic", 1), 1);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(File() + ": " + c.problem)) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("kept as " + File() + ".bad")) << log.lines()[0].text;
        // The odd file has been moved out of the way, so saving makes an ordinary file at the old
        // path.
        Prefs::SetInt("haptic", 0);
        EXPECT_EQ(ReadFile(File()), R"({"haptic":0})");
        // The next case makes its own file here, and mkfifo and create_symlink both fail if the
        // path is taken.
        fs::remove(File());
    }
}

TEST_F(PreferencesTest, AFileWeMayNotReadIsLeftAloneAndNotWrittenOver) {
    WriteFile(File(), R"({"haptic":0})");
    fs::permissions(File(), fs::perms::none);
    RestartWorld();
    LogCapture log;
    {
        NoFileAccessOverride asAnyUser;
        EXPECT_EQ(Prefs::GetInt("haptic", 1), 1);
        Prefs::SetInt("haptic", 1);
        // The default differs from the stored value, so the 1 must come from memory.
        EXPECT_EQ(Prefs::GetInt("haptic", 7), 1);  // kept in memory for this run
    }
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(File() + ": cannot be read: Permission denied")) << log.lines()[0].text;
    // A file that cannot be opened is not known to be damaged, so it is not moved aside.
    EXPECT_FALSE(fs::exists(File() + ".bad"));
    // The test needs its rights back to see that the file still holds 0 and not the 1 set above.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(File()), R"({"haptic":0})");
}

TEST_F(PreferencesTest, AWarningNeverClaimsAFileWasKeptWhenItCouldNotBe) {
    WriteFile(File(), "{not json");
    RestartWorld();
    // Without write permission on the folder no file in it can be renamed or created, though
    // existing ones can still be read.
    fs::permissions(dataDir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    {
        NoFileAccessOverride asAnyUser;
        EXPECT_EQ(Prefs::GetInt("haptic", 1), 1);
        Prefs::SetInt("haptic", 0);
    }
    // The rights must be given back before the folder can be cleaned up.
    fs::permissions(dataDir_.path(), fs::perms::owner_all);
    // One warning covers both calls: SetInt skips the save without adding a second.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("could not be kept aside (Permission denied)")) << log.lines()[0].text;
    EXPECT_FALSE(log.Contains("kept as " + File()));
    EXPECT_EQ(ReadFile(File()), "{not json");  // the only copy, not written over
}

TEST_F(PreferencesTest, AFailedSaveIsAWarningAndTheValueStaysForThisRun) {
    RestartWorld();
    // There is no preferences file yet, so saving has to create one, which this folder now
    // refuses.
    fs::permissions(dataDir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    {
        NoFileAccessOverride asAnyUser;
        Prefs::SetInt("haptic", 0);
    }
    fs::permissions(dataDir_.path(), fs::perms::owner_all);
    // The failed save does not undo the change in memory: the result is the 0 just set and not the
    // default.
    EXPECT_EQ(Prefs::GetInt("haptic", 1), 0);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("preferences not saved: cannot create")) << log.lines()[0].text;
}

}  // namespace
