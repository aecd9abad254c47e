// Replays: the file format, its errors (file and line named), and playback
// at the recorded frames.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::WorldTest;
using testing_support::WriteFile;

namespace {

// Follows replays from text to the pointer state a game sees. ParseReplay turns lines of JSON into
// events with frame numbers, ReadReplayFile refuses paths that are not plain files of bounded
// size, and LoadReplay or SetReplay hands the events to an input system, which plays them as the
// world is stepped. Faults arrive as ReplayError, whose text starts with the path and, for a bad
// line, its number, so the tests compare those strings. Positions are either pixels with y up or
// view fractions with y down.
TEST(ReplayParse, ReadsEventsAndSkipsBlankLines) {
    // Mixes what a file may hold: a blank line, a \r\n ending, keys in another order and a last
    // line without a newline.
    auto events = ParseReplay(
        "{\"frame\":2,\"type\":\"down\",\"x\":270,\"y\":480}\n"
        "\n"
        "{\"frame\":2,\"type\":\"move\",\"x\":271.5,\"y\":480}\r\n"
        "{\"y\":1,\"x\":2,\"type\":\"up\",\"frame\":9}",
        "r.jsonl");
    // Four lines give three events, as the blank one yields none.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 2u);
    EXPECT_EQ(events[0].event.type, PointerEventType::Down);
    EXPECT_EQ(events[0].event.position, Vector2(270, 480));
    EXPECT_EQ(events[1].event.type, PointerEventType::Move);
    EXPECT_FLOAT_EQ(events[1].event.position.x, 271.5f);
    EXPECT_EQ(events[2].frame, 9u);
    EXPECT_EQ(events[2].event.type, PointerEventType::Up);
    EXPECT_EQ(events[2].event.position, Vector2(2, 1));
}

TEST(ReplayParse, BadLinesNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* line;
        // Part of the expected message, not all of it, so a case can stop before wording it
        // doesn't care about.
        const char* error;
    };
    // Several cases use frame 1, which is also below the good line's frame 5, yet expect a fault
    // in another field. Such faults must therefore be reported ahead of the frame order, which has
    // its own case with frame 4.
    const Case cases[] = {
        {"{\"frame\":1,\"type\":\"down\",\"x\":1", "not valid JSON"},
        {"[1,2]", "expected a JSON object"},
        {"{\"type\":\"down\",\"x\":1,\"y\":1}", "\"frame\" must be a whole number >= 1"},
        {"{\"frame\":0,\"type\":\"down\",\"x\":1,\"y\":1}", "\"frame\" must be a whole number >= 1"},
        {"{\"frame\":1.5,\"type\":\"down\",\"x\":1,\"y\":1}", "\"frame\" must be a whole number >= 1"},
        {"{\"frame\":-3,\"type\":\"down\",\"x\":1,\"y\":1}", "\"frame\" must be a whole number >= 1"},
        {"{\"frame\":1,\"type\":\"tap\",\"x\":1,\"y\":1}", "\"type\" must be \"down\", \"move\" or \"up\""},
        {"{\"frame\":1,\"x\":1,\"y\":1}", "\"type\" must be"},
        {"{\"frame\":1,\"type\":\"down\",\"y\":1}", "\"x\" must be a number"},
        {"{\"frame\":1,\"type\":\"down\",\"x\":1,\"y\":\"1\"}", "\"y\" must be a number"},
        {"{\"frame\":1,\"type\":\"down\",\"x\":1,\"y\":1,\"finger\":2}", "unknown key \"finger\""},
        {"{\"frame\":4,\"type\":\"down\",\"x\":1,\"y\":1}", "frame 4 comes after frame 5"},
        {"{\"frame\":18446744073709551615,\"type\":\"down\",\"x\":1e300,\"y\":1}",
         "\"x\" is too far outside any view"},
        {"{\"frame\":6,\"type\":\"down\",\"view\":[0.5]}", "\"view\" must be [x, y] with each a fraction"},
        {"{\"frame\":6,\"type\":\"down\",\"view\":[0.5,1.5]}",
         "\"view\" must be [x, y] with each a fraction"},
        {"{\"frame\":6,\"type\":\"down\",\"view\":[-0.1,0.5]}",
         "\"view\" must be [x, y] with each a fraction"},
        {"{\"frame\":6,\"type\":\"down\",\"view\":{\"x\":0.5}}", "\"view\" must be [x, y]"},
        {"{\"frame\":6,\"type\":\"down\",\"view\":[0.5,0.5],\"x\":1,\"y\":1}",
         "give either \"view\" or \"x\" and \"y\", not both"},
    };
    for (const auto& c : cases) {
        // The bad line is the third, after a blank line and a good one at frame 5.
        std::string text = std::string("\n{\"frame\":5,\"type\":\"move\",\"x\":0,\"y\":0}\n") + c.line + "\n";
        try {
            // No view size is passed, so the 1e300 case shows that a limit on coordinates holds
            // even when the view is unknown. The blank line still counts, which makes the bad line
            // number 3.
            ParseReplay(text, "input/tap.jsonl");
            // Reached when nothing was thrown. It marks the test as failed but lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const ReplayError& e) {
            // rfind with a start of 0 can match only at the beginning, so 0 means that the message
            // starts with the path and line.
            EXPECT_EQ(std::string(e.what()).rfind("input/tap.jsonl:3: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(ReplayParse, PixelsOutsideTheViewAreRefusedAsFractionsOutsideZeroToOneAre) {
    // Both ends of the range are allowed: x = 540 and y = 960 pass in a 540x960 view, while 541
    // and -0.5 fail.
    const struct {
        const char* position;
        const char* error;  // empty: accepted
    } cases[] = {
        {"\"x\":0,\"y\":0", ""},
        {"\"x\":540,\"y\":960", ""},
        {"\"x\":270.5,\"y\":12", ""},
        {"\"x\":541,\"y\":480", "\"x\" must be a view pixel from 0 to 540 (the view is 540x960)"},
        {"\"x\":-0.5,\"y\":480", "\"x\" must be a view pixel from 0 to 540 (the view is 540x960)"},
        {"\"x\":270,\"y\":1e5", "\"y\" must be a view pixel from 0 to 960 (the view is 540x960)"},
        {"\"x\":270,\"y\":-1", "\"y\" must be a view pixel from 0 to 960 (the view is 540x960)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const std::string text = std::string("\n{\"frame\":1,\"type\":\"down\",") + c.position + "}\n";
        try {
            auto events = ParseReplay(text, "input/tap.jsonl", Vector2(540, 960));
            // Getting here means the line was accepted, so this fails for a case that expected an
            // error. A case that expected none but throws fails in the handler, where the message
            // is longer than the bare prefix.
            EXPECT_EQ(std::string(c.error), "") << "accepted";
            EXPECT_EQ(events.size(), 1u);
        } catch (const ReplayError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("input/tap.jsonl:2: ") + c.error);
        }
    }
}

TEST(ReplayParse, ViewFractionsCountFromTheTopLeft) {
    auto events = ParseReplay("{\"frame\":3,\"type\":\"down\",\"view\":[0.25,0.1]}\n", "r.jsonl");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].inViewFractions);
    // x is 0.25 * 540 = 135; y is 0.1 * 960 = 96 from the top, so 864 from the bottom.
    EXPECT_EQ(events[0].At({540, 960}).position, Vector2(135, 864));
    // The same event gives another pixel in a larger view, (270, 1920 - 192), so fractions are
    // turned into pixels by At and not while parsing.
    EXPECT_EQ(events[0].At({1080, 1920}).position, Vector2(270, 1728));
    EXPECT_EQ(events[0].At({540, 960}).type, PointerEventType::Down);
    auto pixels = ParseReplay("{\"frame\":3,\"type\":\"up\",\"x\":5,\"y\":6}", "r.jsonl");
    EXPECT_EQ(pixels[0].At({1080, 1920}).position, Vector2(5, 6));  // pixels stay pixels
}

// Whatever stands at the path, reading it neither hangs nor reads without end; each is one error naming it.
TEST(ReplayFile, OnlyARegularFileOfBoundedSizeIsRead) {
    TempDir dir;
    struct Case {
        const char* name;
        // Puts the case's object at the given path, or nothing at all for the missing file.
        std::function<void(const std::string&)> make;
        const char* error;
    };
    // The kind of file has to be known before reading: opening a FIFO with no writer normally
    // blocks, and /dev/zero never comes to an end.
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, ": there is no such replay file"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         ": is a folder, not a file"},
        {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         ": is a device, not a regular file"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         ": is a FIFO, not a regular file"},
        {"a file over 16 MiB",
         [](const std::string& p) {
             WriteFile(p, "");
             // Growing an empty file sets its size without writing the data. One byte over the
             // limit is 16 * 1024 * 1024 + 1 = 16777217, the number in the message.
             std::filesystem::resize_file(p, kMaxReplayBytes + 1);
         },
         ": is larger than 16 MiB (16777217 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("replay.jsonl");
        // All cases share one path, so what the last one left must go first. remove_all deletes a
        // symlink itself and does not follow it to /dev/zero.
        std::filesystem::remove_all(path);
        c.make(path);
        try {
            ReadReplayFile(path);
            ADD_FAILURE() << "no error";
        } catch (const ReplayError& e) {
            // The whole message is compared: the path, then the reason, with no line number
            // because no line was read.
            EXPECT_EQ(std::string(e.what()), path + c.error);
        }
    }
}

class ReplayPlayback : public WorldTest {};

TEST_F(ReplayPlayback, EventsArriveAtTheSampleOfTheirFrame) {
    WriteFile(dataDir_.File("r.jsonl"),
              "{\"frame\":2,\"type\":\"down\",\"x\":270,\"y\":480}\n"
              "{\"frame\":3,\"type\":\"move\",\"x\":300,\"y\":480}\n"
              "{\"frame\":3,\"type\":\"up\",\"x\":310,\"y\":480}\n"
              "{\"frame\":3,\"type\":\"down\",\"x\":20,\"y\":30}\n"
              "{\"frame\":6,\"type\":\"up\",\"x\":20,\"y\":30}\n");
    auto& input = world().GetSystem<InputSystem>();
    // Loaded before the first step, so the events of frame 2 are still ahead.
    input.LoadReplay(dataDir_.File("r.jsonl"));

    struct Expect {
        bool down, held, up;
        Vector2 position;
    };
    // In frame 3 the move to x = 300 and the release at 310 are both taken, so 310 is what shows.
    // The press at (20, 30) cannot share a frame with that release and moves to frame 4, where its
    // position first appears.
    const Expect frames[] = {
        {false, false, false, {0, 0}},     // frame 1
        {true, true, false, {270, 480}},   // frame 2
        {false, false, true, {310, 480}},  // frame 3: the move and the release
        {true, true, false, {20, 30}},     // frame 4: the second press of frame 3 waits one frame
        {false, true, false, {20, 30}},    // frame 5
        {false, false, true, {20, 30}},    // frame 6
        {false, false, false, {20, 30}},   // frame 7
    };
    // Entry i describes frame i + 1, as the world's first step is frame 1.
    for (size_t i = 0; i < std::size(frames); ++i) {
        StepFrames(1);
        SCOPED_TRACE(testing::Message() << "frame " << world().frameCount());
        EXPECT_EQ(Input::GetPointerDown(), frames[i].down);
        EXPECT_EQ(Input::GetPointer(), frames[i].held);
        EXPECT_EQ(Input::GetPointerUp(), frames[i].up);
        EXPECT_EQ(Input::pointerPosition(), frames[i].position);
    }
    // The last event belongs to frame 6, so nothing may be left in the queue after seven frames.
    EXPECT_EQ(input.pendingReplayEvents(), 0u);
}

TEST_F(ReplayPlayback, ALoadedReplayIsCheckedAgainstTheViewSizeSetBeforeIt) {
    WriteFile(dataDir_.File("r.jsonl"), "{\"frame\":2,\"type\":\"down\",\"x\":400,\"y\":100}\n");
    auto& input = world().GetSystem<InputSystem>();
    // Must come before LoadReplay, which checks pixels against the size known at that moment: x =
    // 400 lies outside a width of 300, while y = 100 fits in 200.
    input.SetViewSize({300, 200}, {300, 200});
    try {
        input.LoadReplay(dataDir_.File("r.jsonl"));
        ADD_FAILURE() << "a pixel outside a 300x200 view was accepted";
    } catch (const ReplayError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            dataDir_.File("r.jsonl") + ":1: \"x\" must be a view pixel from 0 to 300 (the view is 300x200)");
    }
    // A replay that fails to load must leave nothing queued to play later.
    EXPECT_EQ(input.pendingReplayEvents(), 0u);
}

TEST_F(ReplayPlayback, ViewFractionsPlayAtTheSameSpotOfAnyViewSize) {
    const std::string replay =
        "{\"frame\":1,\"type\":\"down\",\"view\":[0.5,0.25]}\n"
        "{\"frame\":2,\"type\":\"up\",\"view\":[1,1]}\n";
    // The third view has a different shape from the first two, so a mix-up of width and height, or
    // one scale used for both axes, would show.
    for (Vector2 view : {Vector2(540, 960), Vector2(1080, 1920), Vector2(300, 200)}) {
        SCOPED_TRACE(testing::Message() << view.x << "x" << view.y);
        // The replay starts at frame 1, so each view needs a new world whose count starts over.
        // The input system is fetched again because it comes from that world.
        RestartWorld();
        auto& input = world().GetSystem<InputSystem>();
        input.SetViewSize(view, view);
        input.SetReplay(ParseReplay(replay, "r.jsonl"));
        StepFrames(1);
        EXPECT_TRUE(Input::GetPointerDown());
        // A quarter of the way down is three quarters of the way up: (270, 720) for 540x960 and
        // (150, 150) for 300x200.
        EXPECT_EQ(Input::pointerPosition(), Vector2(view.x * 0.5f, view.y * 0.75f));
        StepFrames(1);
        EXPECT_TRUE(Input::GetPointerUp());
        EXPECT_EQ(Input::pointerPosition(), Vector2(view.x, 0));  // the bottom-right corner
    }
}

}  // namespace
