// Replays: the file format, its errors (file and line named), and playback
// at the recorded frames.

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::WorldTest;
using testing_support::WriteFile;

namespace {

TEST(ReplayParse, ReadsEventsAndSkipsBlankLines) {
    // The input also covers a line ending in \r\n, a last line with no line end, and keys in
    // another order. Two events share frame 2, which is allowed: frames may repeat but not go
    // back.
    auto events = ParseReplay(
        "{\"frame\":2,\"type\":\"down\",\"x\":270,\"y\":480}\n"
        "\n"
        "{\"frame\":2,\"type\":\"move\",\"x\":271.5,\"y\":480}\r\n"
        "{\"y\":1,\"x\":2,\"type\":\"up\",\"frame\":9}",
        "r.jsonl");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 2u);
    EXPECT_EQ(events[0].event.type, PointerEventType::Down);
    EXPECT_EQ(events[0].event.position, Vector2(270, 480));
    EXPECT_EQ(events[1].event.type, PointerEventType::Move);
    EXPECT_FLOAT_EQ(events[1].event.position.x, 271.5f);
    EXPECT_EQ(events[2].frame, 9u);
    EXPECT_EQ(events[2].event.type, PointerEventType::Up);
    // This line gives y before x, so the values must be taken by key and not by position.
    EXPECT_EQ(events[2].event.position, Vector2(2, 1));
}

TEST(ReplayParse, BadLinesNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Each line is tried after a good event at frame 5. The last one is well formed by itself and
    // fails only because its frame 4 is lower than that 5; the others fail on their own content,
    // so their lower frame numbers must not be what gets reported.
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
    };
    for (const auto& c : cases) {
        // The bad line is the third, after a blank line and a good one at frame 5.
        std::string text = std::string("\n{\"frame\":5,\"type\":\"move\",\"x\":0,\"y\":0}\n") + c.line + "\n";
        try {
            ParseReplay(text, "input/tap.jsonl");
            // Records a failure without leaving the test, so the remaining cases are still tried.
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const ReplayError& e) {
            // The blank first line is skipped as an event but still counted, which makes the bad
            // line number 3, as an editor would show it.
            EXPECT_EQ(std::string(e.what()).rfind("input/tap.jsonl:3: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(ReplayParse, MissingFileIsAReplayErrorNamingIt) {
    TempDir dir;
    try {
        ReadReplayFile(dir.File("none.jsonl"));
        FAIL() << "no error";
    } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find("none.jsonl: cannot open"), std::string::npos) << e.what();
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
    // Loading only queues the events. It comes before the first step, so the first pass of the
    // loop below is frame 1, ahead of the earliest event.
    input.LoadReplay(dataDir_.File("r.jsonl"));

    // down and up are true only in the frame of the change, while held lasts from the press until
    // the release.
    struct Expect {
        bool down, held, up;
        Vector2 position;
    };
    // In frame 3 the position goes straight to 310, as only the last of the samples taken together
    // is visible. The press held back to frame 4 keeps its position back too, so (20, 30) does not
    // show during the release. Frame 7 shows that the position stays after the pointer is up.
    const Expect frames[] = {
        {false, false, false, {0, 0}},     // frame 1
        {true, true, false, {270, 480}},   // frame 2
        {false, false, true, {310, 480}},  // frame 3: the move and the release
        {true, true, false, {20, 30}},     // frame 4: the second press of frame 3 waits one frame
        {false, true, false, {20, 30}},    // frame 5
        {false, false, true, {20, 30}},    // frame 6
        {false, false, false, {20, 30}},   // frame 7
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        StepFrames(1);
        SCOPED_TRACE(testing::Message() << "frame " << world().frameCount());
        EXPECT_EQ(Input::GetPointerDown(), frames[i].down);
        EXPECT_EQ(Input::GetPointer(), frames[i].held);
        EXPECT_EQ(Input::GetPointerUp(), frames[i].up);
        EXPECT_EQ(Input::pointerPosition(), frames[i].position);
    }
    // The delayed press must leave the queue as well; an event delivered twice or never would show
    // in the frames above or here.
    EXPECT_EQ(input.pendingReplayEvents(), 0u);
}

}  // namespace
