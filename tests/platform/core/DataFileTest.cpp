// The player's files: atomic writes that leave nothing behind when a step
// fails, bounded reads that never block or read a device, and the one rule
// for keeping a damaged file aside.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/DataFile.h"
#include "support/FileAccess.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

namespace {

// The count includes the descriptor the iterator itself opens on the folder, so only the
// difference between two calls means anything.
size_t OpenDescriptors() {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Lists what lies directly in the folder, so a temporary file left beside the target shows up as
// an extra name.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no particular order, and the tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Passing error 0 asks for no fault. The destructor does it so that a test that ends early on a
// failed ASSERT, or never resets its own fault, does not leave one for the next test.
class AtomicWriteTest : public ::testing::Test {
protected:
    ~AtomicWriteTest() override { SetAtomicWriteFaultForTests(AtomicWriteStep::Create, 0); }
    TempDir dir_;
    // Declared after dir_ because its initializer calls dir_, and members are initialized in the
    // order they are declared.
    std::string file_ = dir_.File("level.dat");
};

TEST_F(AtomicWriteTest, ReplacesTheFileAndLeavesOnlyIt) {
    WriteFile(file_, "old");
    WriteFileAtomically(file_, "new");
    EXPECT_EQ(ReadFile(file_), "new");
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"level.dat"});
    WriteFileAtomically(dir_.File("made/on/the/way.json"), "{}");  // the folders are created
    EXPECT_EQ(ReadFile(dir_.File("made/on/the/way.json")), "{}");
}

// Each case makes one step of the write fail with ENOSPC. The exception has to name both the
// failed step and the system's reason, and the folder must look as if the write had never been
// tried.
TEST_F(AtomicWriteTest, AFailedStepKeepsTheOldFileAndLeavesNoTemporaryFileOrDescriptor) {
    struct Case {
        AtomicWriteStep step;
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {AtomicWriteStep::Create, "create", "cannot create"},
        {AtomicWriteStep::Write, "write", "cannot write"},
        {AtomicWriteStep::Flush, "flush", "cannot flush"},
        {AtomicWriteStep::Rename, "rename", "cannot replace"},
    };
    // Written once for all the cases: each one has to leave this text in place, and the next
    // starts from it.
    WriteFile(file_, "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the write, so a temporary file left open on the error path shows as one
        // descriptor more.
        size_t descriptors = OpenDescriptors();
        SetAtomicWriteFaultForTests(c.step, ENOSPC);
        try {
            WriteFileAtomically(file_, "new");
            // Reached only when the write returns normally; the checks after the catch still run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
        }
        SetAtomicWriteFaultForTests(c.step, 0);
        EXPECT_EQ(ReadFile(file_), "old");
        EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"level.dat"});
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

// The flush of the folder comes after the rename, when the new text is already in place. Throwing
// here would tell the caller that the old file still stands, so the problem is only logged.
TEST_F(AtomicWriteTest, AFolderThatCannotBeFlushedAfterTheRenameIsAWarningNotAFailure) {
    SetAtomicWriteFaultForTests(AtomicWriteStep::FlushFolder, EIO);
    LogCapture log;
    WriteFileAtomically(file_, "new");
    EXPECT_EQ(ReadFile(file_), "new");
    // An ASSERT, because the failure message below reads the first captured line.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(
        log.Contains(file_ + ": saved, but its folder could not be flushed to disk (Input/output error)"))
        << log.lines()[0].text;
}

TEST_F(AtomicWriteTest, WritersAtTheSameTimeEachUseTheirOwnTemporaryFile) {
    // With one shared temporary name a writer renames another's half-written file away, and the other's
    // rename then fails.
    constexpr int kWriters = 4;
    // Four writers make 800 replacements of the same file between them.
    constexpr int kWrites = 200;
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value since the loop changes it while threads run;
        // the rest is captured by reference and outlives them because of the joins below.
        writers.emplace_back([&, w] {
            // Writer 0 writes only 'a', writer 1 only 'b' and so on, so a file mixed from two
            // writers contains two letters.
            const std::string text(1000, static_cast<char>('a' + w));
            for (int i = 0; i < kWrites; ++i) {
                try {
                    WriteFileAtomically(file_, text);
                } catch (const std::exception&) {
                    // An exception that left the thread's function would end the whole program, so
                    // failures are counted and checked after the joins.
                    ++failures;
                }
            }
        });
    }
    for (auto& t : writers) {
        t.join();
    }
    EXPECT_EQ(failures.load(), 0);
    std::string last = ReadFile(file_);
    // Must stop the test on failure: the next check reads the first character.
    ASSERT_EQ(last.size(), 1000u);
    EXPECT_EQ(last, std::string(1000, last[0]));  // one writer's whole text
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"level.dat"});
}

// Every case puts something different at the same path and compares the status and the exact
// wording. A missing file is a status of its own with no problem text, unlike one that is there
// but cannot be used.
TEST(ReadFileSafelyTest, ReadsOnlySmallRegularFiles) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        FileReadStatus status;
        const char* problem;
    };
    // The limit itself is still allowed: 1048576 bytes are read, 1048577 are refused.
    const Case cases[] = {
        {"a small file", [](const std::string& p) { WriteFile(p, "{}"); }, FileReadStatus::Read, ""},
        {"an empty file", [](const std::string& p) { WriteFile(p, ""); }, FileReadStatus::Read, ""},
        {"a file of exactly the limit",
         [](const std::string& p) { WriteFile(p, std::string(kMaxDataFileBytes, ' ')); },
         FileReadStatus::Read, ""},
        {"nothing", [](const std::string&) {}, FileReadStatus::Missing, ""},
        {"one byte over the limit",
         [](const std::string& p) { WriteFile(p, std::string(kMaxDataFileBytes + 1, ' ')); },
         FileReadStatus::Unreadable, "is larger than 1 MiB (1048577 bytes)"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         FileReadStatus::Unreadable, "is a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         FileReadStatus::Unreadable, "is a device, not a regular file"},
        {"a link to a regular file",
         [&](const std::string& p) {
             // The target has a name of its own in the folder, so the link at the tested path has
             // something to lead to.
             WriteFile(dir.File("target"), "{}");
             fs::create_symlink(dir.File("target"), p);
         },
         FileReadStatus::Read, ""},
        {"a link loop", [](const std::string& p) { fs::create_symlink(p, p); }, FileReadStatus::Unreadable,
         "cannot be opened: Too many levels of symbolic links"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, FileReadStatus::Folder,
         "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("file");
        // Clears the previous case's entry. It removes a link itself and not what the link leads
        // to, and a path with nothing there is no error.
        fs::remove_all(path);
        c.make(path);
        // An ordinary open of a FIFO without a writer would wait, and reading /dev/zero would
        // never end, so returning at all is part of the test.
        FileRead read = ReadFileSafely(path);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.problem, c.problem);
        if (c.status == FileReadStatus::Read) {
            EXPECT_EQ(read.text, ReadFile(path));
        }
    }
}

// With no permission bits even the owner is refused, but a process running as root would normally
// get past that, so the override has to be off while the read runs.
TEST(ReadFileSafelyTest, AFileWeMayNotReadIsNotPermittedNotUnreadable) {
    TempDir dir;
    WriteFile(dir.File("secret"), "{}");
    fs::permissions(dir.File("secret"), fs::perms::none);
    testing_support::NoFileAccessOverride asAnyUser;
    FileRead read = ReadFileSafely(dir.File("secret"));
    EXPECT_EQ(read.status, FileReadStatus::NotPermitted);
    EXPECT_EQ(read.problem, "cannot be read: Permission denied");
}

// The first copy gets ".bad" and the numbering then goes on from 2: ".bad", ".bad.2", ".bad.3".
// Each round damages the file differently, so the reads below show that no earlier copy was
// overwritten.
TEST(KeepAsideTest, TakesTheFirstFreeNameAndNeverOverwrites) {
    TempDir dir;
    const std::string file = dir.File("preferences.json");
    for (int n = 1; n <= 3; ++n) {
        WriteFile(file, "damage " + std::to_string(n));
        KeptAside kept = KeepAside(file);
        ASSERT_TRUE(kept) << kept.error;
        EXPECT_EQ(kept.keptAs, n == 1 ? file + ".bad" : file + ".bad." + std::to_string(n));
    }
    EXPECT_EQ(ReadFile(file + ".bad"), "damage 1");
    EXPECT_EQ(ReadFile(file + ".bad.2"), "damage 2");
    EXPECT_EQ(ReadFile(file + ".bad.3"), "damage 3");
    EXPECT_FALSE(fs::exists(file));

    // The last round moved the file away, so this call has nothing to keep: the result tests false
    // and carries the system's reason.
    KeptAside nothing = KeepAside(file);
    EXPECT_FALSE(nothing);
    EXPECT_EQ(nothing.error, "No such file or directory");
}

}  // namespace
