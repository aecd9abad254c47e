/*
 * Checks event channels, which are assets that listeners subscribe to and senders raise, first
 * through small scenes written as JSON and then through the shipped demo scene. A raise goes from
 * the channel to its registered listeners, whose response lists call operations by name on a
 * recording component. That component appends text to one record shared by the process, and the
 * tests compare the record with the expected order. Types must be registered and channel files
 * written before a scene naming them is loaded. Delayed responses arrive only as a test steps the
 * world's time forward.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "events/EventTypes.h"
#include "events/GameEventListener.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "support/ContentFolderTest.h"
#include "support/ShippedContent.h"

using bulwark::events::BaseGameEvent;
using bulwark::events::EnemyKilledData;
using bulwark::events::EnemyKilledGameEvent;
using bulwark::events::EnemyKilledGameEventListener;
using bulwark::events::FinishLineTouchData;
using bulwark::events::FinishLineTouchGameEvent;
using bulwark::events::FinishLineTouchGameEventListener;
using bulwark::events::GameEvent;
using bulwark::events::GameEventListener;
using bulwark::events::RaiseScope;
using bulwark::events::RegisterEventTypes;

using namespace engine;
using namespace engine::content;
using testing_support::ContentFolderTest;
using testing_support::WorldTest;

namespace {

// The static lives as long as the process, so entries outlast the test that made them; tests that
// raise more than once clear it in between to compare one raise at a time.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

/// The answering side: records what it was called with, and can change listeners mid-raise.
class Recorder : public Behaviour {
public:
    Ref<SceneObject> other;
    void Note(const std::string& text) { Log().push_back(text); }
    void NoteTime(const std::string& text) {
        // Time is stored as whole hundredths of a second, so a note "kept" at 0.5 s reads
        // "kept@50". Rounding moves it by at most 0.005 s, which the time comparisons must allow
        // for.
        Log().push_back(text + "@" + std::to_string(static_cast<int>(std::lround(Time::time() * 100))));
    }
    void Killed(const EnemyKilledData& d) { Log().push_back("killed " + std::to_string(d.packCount)); }
    void KilledAt(const EnemyKilledData& d) { NoteTime("killed " + std::to_string(d.packCount)); }
    void Finish(const FinishLineTouchData& d) { Log().push_back(d.finishLineTouched ? "won" : "not won"); }
    // The exception type matters: the test of failing responses expects exactly this
    // std::runtime_error to come out of Invoke.
    void Fail() { throw std::runtime_error("response failed"); }
};

// Gives each test a content folder with three channels and a Recorder type that scenes can name.
// The helpers build listener JSON, load it and look up the results.
class EventsTest : public ContentFolderTest {
protected:
    EventsTest() {
        Log().clear();  // the record is shared by every test in this process
        RegisterEventTypes();
        // The scenes call these operations by the strings given here, so renaming one breaks the
        // JSON in the tests below, not the build.
        Types()
            .Component<Recorder>("Recorder")
            .Field("other", &Recorder::other)
            .Operation("Note", &Recorder::Note)
            .Operation("NoteTime", &Recorder::NoteTime)
            .Operation("Killed", &Recorder::Killed)
            .Operation("KilledAt", &Recorder::KilledAt)
            .Operation("Finish", &Recorder::Finish)
            .Operation("Fail", &Recorder::Fail);
        Write("assets/events/Play.asset.json", R"({"type": "GameEvent"})");
        Write("assets/events/EnemyKilled.asset.json", R"({"type": "EnemyKilledGameEvent"})");
        Write("assets/events/FinishLine.asset.json", R"({"type": "FinishLineTouchGameEvent"})");
    }

    // Loads by path on each call, and the tests rely on getting the same channel back: a listener
    // bound by a scene must answer a raise made through this reference.
    GameEvent& play() { return store().Load<GameEvent>("assets/events/Play.asset.json"); }
    EnemyKilledGameEvent& killed() {
        return store().Load<EnemyKilledGameEvent>("assets/events/EnemyKilled.asset.json");
    }

    /// A listener object `name` on the play channel whose response notes each of `notes`.
    static std::string PlayListener(const std::string& name, std::vector<std::string> notes,
                                    float delay = 0.0f, const std::string& extra = "") {
        std::string response;
        // A positive delay switches the call to NoteTime, so delayed notes carry an "@time" suffix
        // and must be compared by prefix. Without a delay, {"A1", "A2"} becomes two Note calls in
        // that order and the record holds the bare texts.
        for (const auto& n : notes) {
            response += std::string(response.empty() ? "" : ", ") +
                        R"({"target": {"ref": "Recorder"}, "call": ")" + (delay > 0 ? "NoteTime" : "Note") +
                        R"(", "arg": ")" + n + R"("})";
        }
        // The extra entries go after the notes, so a listener has already left its note when an
        // extra call throws, raises a channel or toggles other listeners.
        if (!extra.empty()) {
            response += (response.empty() ? "" : ", ") + extra;
        }
        return R"({"name": ")" + name + R"(", "components": [{"type": "GameEventListener",
                   "_event": {"asset": "assets/events/Play.asset.json"}, "_delay": )" +
               std::to_string(delay) + R"(, "Response": [)" + response + "]}]}";
    }
    // The Recorder is put in as object 0, so the first object a test passes is /objects/1 in error
    // locations. `objects` must hold at least one object, or the comma before it leaves invalid
    // JSON.
    std::vector<SceneObject*> Load(const std::string& objects) {
        return LoadSceneJson(
            world(),
            R"({"objects": [{"name": "Recorder", "components": [{"type": "Recorder"}]}, )" + objects + "]}",
            "events.scene.json");
    }
    // Dereferences the lookup unchecked, so the name must exist. An inactive object is not found
    // by name, so keep the reference if the object is to be switched off and on again.
    SceneObject& Object(const std::string& name) { return *world().FindByName(name); }
    GameEventListener& ListenerOf(const std::string& name) {
        return *world().FindByName(name)->GetComponent<GameEventListener>();
    }
};

TEST_F(EventsTest, ChannelsCarryTheirMenuEntries) {
    struct Case {
        const char* menu;
        const char* type;
        const char* defaultName;
    };
    for (const Case& c :
         {Case{"BraskCore/Events/GameEvent", "GameEvent", "Game Event"},
          Case{"BraskCore/Events/EnemyKilledEvent", "EnemyKilledGameEvent", "EnemyKilledEvent"},
          Case{"BraskCore/Events/FinishLineTouchEvent", "FinishLineTouchGameEvent",
               "FinishLineTouchEvent"}}) {
        const TypeInfo* t = Types().FindByMenuPath(c.menu);
        // Stops here on a missing entry, since the next lines dereference it; the menu path in the
        // message tells which case failed.
        ASSERT_NE(t, nullptr) << c.menu;
        EXPECT_EQ(t->name, c.type);
        EXPECT_EQ(t->defaultFileName, c.defaultName);
    }
}

TEST_F(EventsTest, RaisingWithoutListenersOrRemovingStrangersChangesNothing) {
    play().Invoke();
    killed().Invoke({3});
    EXPECT_EQ(play().listenerCount(), 1u);  // the shared do-nothing entry
    auto& stranger = world().CreateObject("Stranger").AddComponent<Recorder>();
    // Fail was never added to this channel, so the removal has nothing to match; the count of 1
    // shows that the built-in entry was not taken in its place.
    play().RemoveListener(GameEvent::Action::Of<&Recorder::Fail>(stranger));
    EXPECT_EQ(play().listenerCount(), 1u);
}

TEST_F(EventsTest, RemovingTakesTheLastEqualEntry) {
    // Equal means the same object and the same operation.
    auto& x = world().CreateObject("X").AddComponent<Recorder>();
    auto& y = world().CreateObject("Y").AddComponent<Recorder>();
    BaseGameEvent<EnemyKilledData>& channel = killed();
    using Action = EnemyKilledGameEvent::Action;
    channel.AddListener(Action::Of<&Recorder::Killed>(x));
    channel.AddListener(Action::Of<&Recorder::KilledAt>(x));
    channel.AddListener(Action::Of<&Recorder::Killed>(y));
    channel.AddListener(Action::Of<&Recorder::Killed>(x));
    // Before this the channel holds five entries: the do-nothing one, x.Killed, x.KilledAt,
    // y.Killed and x.Killed. Removing the last match leaves x.Killed in front of x.KilledAt.
    channel.RemoveListener(Action::Of<&Recorder::Killed>(x));
    channel.Invoke({1});
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0], "killed 1");
    // The timed note in second place tells which entry went: had the first x.Killed been removed,
    // "killed 1@..." would come first. The time itself varies, so only the nine characters up to
    // "@" are compared.
    EXPECT_EQ(Log()[1].substr(0, 9), "killed 1@");
    EXPECT_EQ(Log()[2], "killed 1");
    EXPECT_EQ(channel.listenerCount(), 4u);
}

TEST_F(EventsTest, ListenersAnswerInTheOrderTheyWereEnabled) {
    Load(PlayListener("A", {"A1", "A2"}) + ", " + PlayListener("B", {"B1"}));
    play().Invoke();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A1", "A2", "B1"}));  // A's whole response before B's

    // Enabling again puts a listener at the end of the list. B was already last, so the order
    // stays A, B.
    ListenerOf("B").SetEnabled(false);
    ListenerOf("B").SetEnabled(true);
    Log().clear();
    play().Invoke();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A1", "A2", "B1"}));

    // Toggling the whole object registers its listener anew as well, so A now moves behind B.
    SceneObject& a = Object("A");
    a.SetActive(false);
    a.SetActive(true);
    Log().clear();
    play().Invoke();
    EXPECT_EQ(Log(), (std::vector<std::string>{"B1", "A1", "A2"}));
}

TEST_F(EventsTest, ARaiseUsesTheListAsItStoodWhenItBegan) {
    // A's response disables B and enables C: this raise still reaches B and not C; the next one is A, C.
    std::string toggles =
        R"({"target": {"ref": "B", "component": "GameEventListener"}, "call": "SetEnabled", "arg": false},
                             {"target": {"ref": "C", "component": "GameEventListener"}, "call": "SetEnabled", "arg": true})";
    // C is written out by hand because PlayListener has no way to start a listener disabled.
    Load(PlayListener("A", {"A"}, 0.0f, toggles) + ", " + PlayListener("B", {"B"}) + ", " +
         R"({"name": "C", "components": [{"type": "GameEventListener", "enabled": false,
             "_event": {"asset": "assets/events/Play.asset.json"},
             "Response": [{"target": {"ref": "Recorder"}, "call": "Note", "arg": "C"}]}]})");
    play().Invoke();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A", "B"}));
    Log().clear();
    play().Invoke();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(EventsTest, AnErrorInAResponseEndsTheRaiseAndReachesTheSender) {
    Load(PlayListener("A", {"A"}, 0.0f, R"({"target": {"ref": "Recorder"}, "call": "Fail"})") + ", " +
         PlayListener("B", {"B"}));
    EXPECT_THROW(play().Invoke(), std::runtime_error);
    // A's note precedes its failing call and stays in the record; B, next in the list, is never
    // reached.
    EXPECT_EQ(Log(), std::vector<std::string>{"A"});
}

TEST_F(EventsTest, AResponseThatRaisesItsOwnChannelIsCutShortWithOneErrorLine) {
    // Each raise notes "self" and raises the channel again: it would recurse until the stack overflows.
    Load(PlayListener("Self", {"self"}, 0.0f,
                      R"({"target": {"asset": "assets/events/Play.asset.json"}, "call": "Invoke"})") +
         ", " + PlayListener("After", {"after"}));
    // Captures the engine's log lines, which are separate from the Log() record of responses.
    testing_support::LogCapture log;
    // The second round shows that the nesting depth is back to zero after a refusal, and that a
    // new outermost raise reports its own error line.
    for (int raise = 1; raise <= 2; ++raise) {
        SCOPED_TRACE("raise " + std::to_string(raise));
        Log().clear();
        log.Clear();
        EXPECT_NO_THROW(play().Invoke());
        EXPECT_EQ(std::count(Log().begin(), Log().end(), "self"), RaiseScope::kLimit);
        // The refused raise returns without throwing, so each of the 32 raises that did run goes
        // on to its next listener while the nesting unwinds. That is why "after" appears as often
        // as "self".
        EXPECT_EQ(std::count(Log().begin(), Log().end(), "after"), RaiseScope::kLimit);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text,
                  "the channel 'assets/events/Play.asset.json' was raised inside 32 nested raises; refused "
                  "(does a response raise its own channel?)");
    }
    StepFrames(1);  // the game goes on
}

TEST_F(EventsTest, ChannelsRaisingEachOtherInARingAreCutShortToo) {
    Write("assets/events/Echo.asset.json", R"({"type": "GameEvent"})");
    Load(PlayListener("Ping", {"ping"}, 0.0f,
                      R"({"target": {"asset": "assets/events/Echo.asset.json"}, "call": "Invoke"})") +
         R"(, {"name": "Pong", "components": [{"type": "GameEventListener",
               "_event": {"asset": "assets/events/Echo.asset.json"},
               "Response": [{"target": {"asset": "assets/events/Play.asset.json"}, "call": "Invoke"}]}]})");
    testing_support::LogCapture log;
    play().Invoke();
    // Depth is counted across channels, not per channel. Play takes the odd levels 1 to 31 and
    // Echo the even ones 2 to 32, so "ping" is noted 16 times before the next Play raise is
    // refused.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "ping"), RaiseScope::kLimit / 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(EventsTest, EachRaiseWithinADelayGetsItsOwnDelayedResponse) {
    Load(R"({"name": "L", "components": [{"type": "EnemyKilledGameEventListener",
             "_event": {"asset": "assets/events/EnemyKilled.asset.json"}, "_delay": 1.5,
             "Response": [{"target": {"ref": "Recorder"}, "call": "KilledAt"}]}]})");
    StepFrames(1);
    double start = Time::time();
    killed().Invoke({2});
    StepSeconds(1.0);
    double second = Time::time();
    // Raised while the first response still has 0.5 s to wait; a shared timer would lose or
    // postpone one of the two. Nothing is due yet, so the record must be empty here.
    killed().Invoke({1});
    EXPECT_TRUE(Log().empty());
    // Brings the time to about 3 s after the first raise, past both due moments at 1.5 s and 2.5
    // s.
    StepSeconds(2.0);
    ASSERT_EQ(Log().size(), 2u);
    // Reads the time back from a note: "killed 2@152" gives 1.52.
    auto at = [](const std::string& line) { return std::stoi(line.substr(line.find('@') + 1)) / 100.0; };
    EXPECT_EQ(Log()[0].substr(0, 8), "killed 2");
    EXPECT_EQ(Log()[1].substr(0, 8), "killed 1");
    // A response can only run on a frame, so it may come up to one frame (1/60 s) late; the extra
    // 0.01 covers the rounding to hundredths.
    EXPECT_NEAR(at(Log()[0]), start + 1.5, 1.0 / 60 + 0.01);
    EXPECT_NEAR(at(Log()[1]), second + 1.5, 1.0 / 60 + 0.01);
}

TEST_F(EventsTest, DeactivationCancelsAPendingResponseButDisablingDoesNot) {
    Load(PlayListener("Gone", {"gone"}, 0.5f) + ", " + PlayListener("Kept", {"kept"}, 0.5f));
    play().Invoke();
    // Both responses are pending with 0.5 s to go. Switching the object off drops its response,
    // while disabling just the component only stops it from hearing later raises.
    Object("Gone").SetActive(false);
    ListenerOf("Kept").SetEnabled(false);
    StepSeconds(1.0);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].substr(0, 4), "kept");
    Log().clear();
    play().Invoke();  // neither is registered now
    StepSeconds(1.0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(EventsTest, PayloadsArriveInOrderAndReachPayloadOperations) {
    // An entry without "arg" receives the raise's payload, while one with "arg" gets that fixed
    // value instead, so Note can sit in a list that passes EnemyKilledData.
    Load(R"({"name": "L", "components": [{"type": "EnemyKilledGameEventListener",
             "_event": {"asset": "assets/events/EnemyKilled.asset.json"},
             "Response": [{"target": {"ref": "Recorder"}, "call": "Killed"},
                          {"target": {"ref": "Recorder"}, "call": "Note", "arg": "fixed"}]}]},
         {"name": "F", "components": [{"type": "FinishLineTouchGameEventListener",
             "_event": {"asset": "assets/events/FinishLine.asset.json"},
             "Response": [{"target": {"ref": "Recorder"}, "call": "Finish"}]}]})");
    // Zero is included to show that an empty count is delivered like any other payload.
    for (int count : {2, 1, 0}) {
        killed().Invoke({count});
    }
    store().Load<FinishLineTouchGameEvent>("assets/events/FinishLine.asset.json").Invoke({true});
    EXPECT_EQ(Log(), (std::vector<std::string>{"killed 2", "fixed", "killed 1", "fixed", "killed 0", "fixed",
                                               "won"}));
}

TEST_F(EventsTest, AResponseCanRaiseAnotherChannelPassingThePayloadOn) {
    Write("assets/events/Relay.asset.json", R"({"type": "EnemyKilledGameEvent"})");
    // The Relay entry has no "arg", so the payload {4} travels on to the second channel. Play
    // takes no payload, and its operation is named here together with its type.
    Load(R"({"name": "In", "components": [{"type": "EnemyKilledGameEventListener",
             "_event": {"asset": "assets/events/EnemyKilled.asset.json"},
             "Response": [{"target": {"asset": "assets/events/Relay.asset.json"}, "call": "Invoke"},
                          {"target": {"asset": "assets/events/Play.asset.json"}, "call": "GameEvent.Invoke"}]}]},
         {"name": "Out", "components": [{"type": "EnemyKilledGameEventListener",
             "_event": {"asset": "assets/events/Relay.asset.json"},
             "Response": [{"target": {"ref": "Recorder"}, "call": "Killed"}]}]},
         {"name": "Play", "components": [{"type": "GameEventListener",
             "_event": {"asset": "assets/events/Play.asset.json"},
             "Response": [{"target": {"ref": "Recorder"}, "call": "Note", "arg": "play"}]}]})");
    killed().Invoke({4});
    // "killed 4" comes first because the relayed raise runs to its end inside the first entry,
    // before the second entry raises Play.
    EXPECT_EQ(Log(), (std::vector<std::string>{"killed 4", "play"}));
}

TEST_F(EventsTest, ListenersWithoutAChannel) {
    // The plain listener is silently inactive; a payload listener without one is an authoring error.
    auto roots = Load(R"({"name": "Quiet", "components": [{"type": "GameEventListener"}]})");
    // Toggling would register the listener if it had a channel; the count stays at the one
    // do-nothing entry.
    ListenerOf("Quiet").SetEnabled(false);
    ListenerOf("Quiet").SetEnabled(true);
    EXPECT_EQ(play().listenerCount(), 1u);
    try {
        Load(R"({"name": "Loud", "components": [{"type": "EnemyKilledGameEventListener"}]})");
        // Records a failure without throwing, so a scene that loads by mistake fails the test here
        // and skips the catch block.
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.location(), "/objects/1/components/0");
        EXPECT_EQ(e.problem(), "EnemyKilledGameEventListener._event: the reference is empty");
    }
    // A refused scene leaves nothing behind: the object whose component was at fault must not be
    // in the world.
    EXPECT_EQ(world().FindByName("Loud"), nullptr);
    // Built in code, it refuses to be enabled.
    SceneObject& inCode = world().CreateObject("In Code");
    // The object is switched off first so that adding the component does not enable it yet; the
    // refusal then comes from SetActive(true), the call being tested.
    inCode.SetActive(false);
    inCode.AddComponent<EnemyKilledGameEventListener>();
    EXPECT_THROW(inCode.SetActive(true), std::logic_error);
}

TEST_F(EventsTest, ContentRefusesNegativeDelaysAndWrongChannels) {
    // Each case is one component's JSON, with the exact path at which loading must stop and a part
    // of the message. The path is as deep as the fault: the field itself, the asset inside a
    // reference, or the call of one response entry.
    struct Case {
        const char* listener;
        const char* location;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"type": "GameEventListener", "_delay": -1})", "/objects/1/components/0/_delay",
         "the value -1 is below the least allowed, 0"},
        {R"({"type": "GameEventListener", "_event": {"asset": "assets/events/EnemyKilled.asset.json"}})",
         "/objects/1/components/0/_event/asset", "expected a GameEvent asset"},
        {R"({"type": "FinishLineTouchGameEventListener", "_event": {"asset": "assets/events/FinishLine.asset.json"},
             "Response": [{"target": {"ref": "Recorder"}, "call": "Killed"}]})",
         "/objects/1/components/0/Response/0/call",
         "takes a EnemyKilledData, but this list passes a FinishLineTouchData"},
    };
    for (const Case& c : cases) {
        try {
            Load(std::string(R"({"name": "L", "components": [)") + c.listener + "]}");
            ADD_FAILURE() << c.listener;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.location(), c.location);
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

/// The repository's own sample content, loaded the way the game loads scenes.
class SampleContentTest : public WorldTest {
protected:
    SampleContentTest() {
        testing_support::UseShippedContent(world());
        RegisterEventTypes();
        InstallSceneSource(world());
    }
    AssetStore& store() { return world().GetSystem<AssetStore>(); }
    // Null stands for hidden as well as for missing, since inactive objects are not found. The
    // test below uses this to watch panels and children appear and disappear.
    SceneObject* Find(const std::string& path) { return world().FindByName(path); }
};

TEST_F(SampleContentTest, TheChannelDemoSceneAnswersItsChannels) {
    // Loads each file in the folder, so a newly added channel is covered without a change here.
    // The path is rebuilt from the file name because the store takes paths relative to the content
    // root.
    for (const auto& entry : std::filesystem::directory_iterator(store().FullPath("assets/events"))) {
        EXPECT_NO_THROW(store().Load("assets/events/" + entry.path().filename().string())) << entry.path();
    }
    world().LoadScene("Channel Demo");
    AssetStore& events = store();
    events.Load<GameEvent>("assets/events/Play.asset.json").Invoke();
    EXPECT_EQ(Find("UI/In Game Panel"), nullptr);  // hidden at once

    events.Load<FinishLineTouchGameEvent>("assets/events/Finish Line Touch.asset.json").Invoke({true});
    events.Load<GameEvent>("assets/events/Restart.asset.json").Invoke();
    // The checks from here on fall at about 0.6, 1.1 and 2.1 s after these raises. Reveal A must
    // open between the first two and Reveal B, with its 2 s delay, between the last two.
    StepSeconds(0.6);
    EXPECT_NE(Find("UI/Success Panel"), nullptr);
    EXPECT_EQ(Find("Reveal A/Content"), nullptr);
    StepSeconds(0.5);
    EXPECT_NE(Find("Reveal A/Content"), nullptr);  // each instance reveals its own child
    EXPECT_EQ(Find("Reveal B/Content"), nullptr);  // its override waits 2 s
    StepSeconds(1.0);
    EXPECT_NE(Find("Reveal B/Content"), nullptr);
    EXPECT_EQ(Find("Reveal A")->transform().position(), Vector3(0, 0, 10));
}

}  // namespace
