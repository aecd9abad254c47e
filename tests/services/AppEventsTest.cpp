// App events: what reaches the social SDK and the event file.

#include <gtest/gtest.h>

#include "services/AppEvents.h"
#include "support/TestWorld.h"

using bulwark::services::Consts;
using bulwark::services::FacebookEventHandler;

using namespace engine;
using testing_support::ReadFile;

namespace {

using AppEventsTest = testing_support::WorldTest;

// Sends events through the handler and checks both places they arrive: the list kept by the social
// SDK and the JSON lines file in the test's data folder. No test creates the handler itself, since
// asking for the instance does that. Events are checked straight after sending, with no frame
// stepped in between.
TEST_F(AppEventsTest, FirstSendCreatesTheHandlerAndDeliversTheEvent) {
    EXPECT_EQ(world().FindByName("FacebookEventHandler"), nullptr);
    FacebookEventHandler::Instance()->SendEvent(Consts::EventNames::LEVEL_START,
                                                {{Consts::EventParameters::LEVEL, 1}});
    ASSERT_NE(world().FindByName("FacebookEventHandler"), nullptr);

    const auto& sent = sdk::Social().sentEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Level Started");
    EXPECT_FALSE(sent[0].valueToSum.has_value());
    // std::get throws when the variant holds another type, so this also checks that the level is
    // stored as a 32-bit integer.
    EXPECT_EQ(std::get<int32_t>(sent[0].parameters.at("level")), 1);
}

TEST_F(AppEventsTest, EachEventIsOneJsonLineInTheEventFile) {
    // Three steps of 1/60 s give frame 3 and time 0.05. Both events carry the same values because
    // no frame runs between them.
    StepFrames(3);
    FacebookEventHandler::Instance()->SendEvent(Consts::EventNames::LEVEL_COMPLETE, {{"level", 3}});
    FacebookEventHandler::Instance()->SendEvent(Consts::EventNames::LEVEL_FAILED, {{"level", 4}});
    std::string text = ReadFile(dataDir_.File("app-events.jsonl"));
    EXPECT_EQ(text,
              "{\"event\":\"Level Completed\",\"params\":{\"level\":3},\"frame\":3,\"time\":0.05}\n"
              "{\"event\":\"Level Failed\",\"params\":{\"level\":4},\"frame\":3,\"time\":0.05}\n");
}

TEST_F(AppEventsTest, TheEventFileCanBeNamedElsewhere) {
    testing_support::TempDir other;
    sdk::Social().SetEventFile(other.File("events.jsonl"));
    FacebookEventHandler::Instance()->SendEvent("Level Started", {{"level", 2}});
    EXPECT_NE(ReadFile(other.File("events.jsonl")).find("\"level\":2"), std::string::npos);
    EXPECT_EQ(ReadFile(dataDir_.File("app-events.jsonl")), "");
}

}  // namespace
