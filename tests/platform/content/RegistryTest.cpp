/*
 * Exercises the type registry and the callback lists on small behaviours defined here: JSON goes
 * in through ReadFields and comes out through WriteFields, and operations are run by name through
 * Invoke and CallbackList. The fixtures' constructors do the registering, so it is repeated for
 * every test in the process and the tests depend on a repeat being accepted. Objects live in the
 * fixture's world, and the tests step its time or frames before checking delayed calls and
 * destruction.
 */
#include <gtest/gtest.h>

#include "platform/content/CallbackList.h"
#include "platform/content/TypeRegistry.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::content;
using testing_support::WorldTest;

namespace {

// Fast is 7, not 2, so a reader that stored a name's position in place of its value would be
// caught. Slow is left unregistered.
enum class Mode { Off = 0, Slow = 1, Fast = 7 };

// The two defaults differ, so a partly filled record shows which member was left alone: {"from":
// 2} gives 2 and 1.
struct Span {
    float from = 0.0f;
    float to = 1.0f;
};

// Has one field for each kind of value the tests read: numbers, text, enum, vector types, lists, a
// fixed array, a record and a list of records.
class Mover : public Behaviour {
public:
    float speed = 2.0f;
    int count = 0;
    bool loop = false;
    std::string label;
    Mode mode = Mode::Off;
    Vector3 offset;
    Quaternion turn;
    Color tint;
    std::vector<float> stops;
    std::array<int, 2> pair{};
    Span span;
    std::vector<Span> spans;

    // Not registered, so it is neither read nor written and stays out of the field counts below.
    int moves = 0;
    void Move() { ++moves; }
};

class FastMover : public Mover {
public:
    float boost = 0.0f;
};

/// Reads fields without any document around them; references are refused.
class PlainContext : public ReadContext {
public:
    // The name given here comes back as ContentError::file(), which the error test compares.
    PlainContext() : ReadContext("test.json") {}
    // There is no return statement, so this depends on Fail leaving by an exception.
    Object* ResolveReference(const Json&, const RefTarget&) override { Fail("no references here"); }
};

void RegisterTestTypes() {
    Types().Enum<Mode>("Mode").Value("Off", Mode::Off).Value("Fast", Mode::Fast);
    Types().Record<Span>("Span").Field("from", &Span::from).Field("to", &Span::to);
    // Order matters in this chain: Range limits the field named just before it, here speed, and
    // WriteFields emits fields in the order they are listed.
    Types()
        .Component<Mover>("Mover")
        .Field("speed", &Mover::speed)
        .Range(0.0, 100.0)
        .Field("count", &Mover::count)
        .Field("loop", &Mover::loop)
        .Field("label", &Mover::label)
        .Field("mode", &Mover::mode)
        .Field("offset", &Mover::offset)
        .Field("turn", &Mover::turn)
        .Field("tint", &Mover::tint)
        .Field("stops", &Mover::stops)
        .Field("pair", &Mover::pair)
        .Field("span", &Mover::span)
        .Field("spans", &Mover::spans)
        .Operation("Move", &Mover::Move);
    // Lists only its own field; those of Mover are found through the base type, which makes 12 + 1
    // = 13 in all.
    Types().Component<FastMover>("FastMover").Field("boost", &FastMover::boost);
}

class RegistryTest : public WorldTest {
protected:
    RegistryTest() { RegisterTestTypes(); }
    FastMover& NewMover() { return world().CreateObject("Mover").AddComponent<FastMover>(); }
};

TEST_F(RegistryTest, ReadsEveryFieldKindIncludingBaseFields) {
    FastMover& m = NewMover();
    PlainContext context;
    ReadFields(m, Json::parse(R"({
        "speed": 4.5, "count": 3, "loop": true, "label": "go", "mode": "Fast", "offset": [1, 2, 3],
        "turn": [0, 90, 0], "tint": "#FF000080", "stops": [1, 2.5], "pair": [4, 5],
        "span": {"from": 2}, "spans": [{"to": 3}, {}], "boost": 9
    })"),
               context);
    EXPECT_FLOAT_EQ(m.speed, 4.5f);
    EXPECT_EQ(m.count, 3);
    EXPECT_TRUE(m.loop);
    EXPECT_EQ(m.label, "go");
    EXPECT_EQ(m.mode, Mode::Fast);
    EXPECT_EQ(m.offset, Vector3(1, 2, 3));
    // The three JSON numbers are angles in degrees, stored as a quaternion; converting back
    // rounds, hence the tolerance.
    EXPECT_NEAR(m.turn.EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.tint.r, 1.0f);
    // The last two hex digits are alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(m.tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m.stops, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(m.pair[1], 5);
    EXPECT_FLOAT_EQ(m.span.from, 2.0f);
    EXPECT_FLOAT_EQ(m.span.to, 1.0f);  // keeps its default
    ASSERT_EQ(m.spans.size(), 2u);
    EXPECT_FLOAT_EQ(m.spans[0].to, 3.0f);
    EXPECT_FLOAT_EQ(m.boost, 9.0f);
}

TEST_F(RegistryTest, WrongValuesNameTheirPlaceAndProblem) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* problem;
    };
    // The pointer must match exactly, while the problem need only occur within the message. List
    // positions in a pointer count from zero, so "/stops/1" is the second stop. 3000000000 is a
    // whole number but exceeds the largest 32-bit int, 2147483647.
    const Case cases[] = {
        {R"({"speed": "fast"})", "/speed", "expected a number, got a string"},
        {R"({"count": 2.5})", "/count", "expected a whole number"},
        {R"({"count": 3000000000})", "/count", "out of range"},
        {R"({"loop": 1})", "/loop", "expected true or false"},
        {R"({"mode": "Medium"})", "/mode", "unknown value 'Medium' of Mode (known: Off, Fast)"},
        {R"({"offset": [1, 2]})", "/offset", "expected a list of 3 numbers"},
        {R"({"stops": [1, "x"]})", "/stops/1", "expected a number"},
        {R"({"pair": [1, 2, 3]})", "/pair", "expected a list of 2 values"},
        {R"({"tint": "red"})", "/tint", "expected a colour"},
        {R"({"spans": [{}, {"form": 1}]})", "/spans/1/form", "unknown field 'form' of Span"},
        {R"({"sped": 1})", "/sped", "unknown field 'sped' of FastMover"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so values stored before one failure cannot affect the next.
        FastMover& m = NewMover();
        PlainContext context;
        try {
            ReadFields(m, Json::parse(c.json), context);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "test.json");
            EXPECT_EQ(e.location(), c.pointer) << c.json;
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST_F(RegistryTest, WritesDefaultsInDeclarationOrder) {
    FastMover& m = NewMover();
    Json out = WriteFields(m);
    std::vector<std::string> keys;
    for (const auto& [key, value] : out.items()) {
        keys.push_back(key);
    }
    // Stops the test here on a mismatch, since front() and back() need a non-empty list. Sorted
    // keys would put "boost" first, so the next two checks also prove the order.
    ASSERT_EQ(keys.size(), 13u);
    EXPECT_EQ(keys.front(), "speed");  // the base type's fields first
    EXPECT_EQ(keys.back(), "boost");
    EXPECT_EQ(out["span"], Json::parse(R"({"from": 0.0, "to": 1.0})"));
    EXPECT_EQ(out["turn"], Json::parse("[0.0, 0.0, 0.0]"));
}

TEST_F(RegistryTest, ParameterlessOperationsAreFoundByInvoke) {
    FastMover& m = NewMover();
    // Runs after half a second; stepping 0.6 passes that point, and a count of 1 shows it ran just
    // once.
    m.Invoke("Move", 0.5f);
    StepSeconds(0.6);
    EXPECT_EQ(m.moves, 1);
    ASSERT_NE(Types().FindOperation(m, "Move"), nullptr);
    EXPECT_EQ(Types().FindOperation(m, "Moov"), nullptr);
}

// One family of types per registration order, since registrations last for the whole process.
template <int Family>
class Bell : public Behaviour {
public:
    std::vector<std::string> rung;
};
// Inherits rung, so both "Ring" operations write to one list and the word found there tells which
// of them ran.
template <int Family>
class Chime : public Bell<Family> {};
/// Not registered itself: it finds what its registered bases have.
template <int Family>
class WindChime : public Chime<Family> {};

class OperationLookupTest : public RegistryTest {
protected:
    /// Registers Bell and Chime, each with its own "Ring", in the order asked; then rings a WindChime
    /// through Invoke(name, seconds) and through a callback list, and says which operations answered.
    template <int Family>
    std::vector<std::string> Ring(bool baseFirst) {
        // Keeps names unique per family: Family 1 registers "Bell1" and "Chime1".
        std::string family = std::to_string(Family);
        auto base = [&] {
            Types().Component<Bell<Family>>("Bell" + family).Operation("Ring", [](Bell<Family>& b) {
                b.rung.push_back("bell");
            });
        };
        auto derived = [&] {
            Types().Component<Chime<Family>>("Chime" + family).Operation("Ring", [](Chime<Family>& c) {
                c.rung.push_back("chime");
            });
        };
        if (baseFirst) {
            base();
            derived();
        } else {
            derived();
            base();
        }
        auto& chime = world().CreateObject("Wind Chime").AddComponent<WindChime<Family>>();
        chime.Invoke("Ring", 0.0f);
        // Lets the delayed call run before the list is invoked, so each route adds one entry.
        StepFrames(2);
        CallbackList<> list;
        list.Add(chime, "Ring");
        list.Invoke();
        return chime.rung;
    }
};

TEST_F(OperationLookupTest, InvokeAndCallbackListsBothPickTheMostDerivedOperation) {
    const std::vector<std::string> chimes{"chime", "chime"};
    EXPECT_EQ(Ring<1>(true), chimes) << "base registered first";
    // Needs its own family: with 1 again, both types would already be registered and the order
    // would no longer matter.
    EXPECT_EQ(Ring<2>(false), chimes) << "derived registered first";
}

TEST_F(RegistryTest, RegisteringAgainIsHarmlessButNamesAreUnique) {
    RegisterTestTypes();
    // Still 12, not 24: a repeated Field call does not add a second entry.
    EXPECT_EQ(Types().Find("Mover")->fields.size(), 12u);
    EXPECT_EQ(Types().Find("Mode")->enumValues.size(), 2u);
    // The range still limits the field it was given for, not the last one in the list.
    FastMover& m = NewMover();
    PlainContext context;
    EXPECT_THROW(ReadFields(m, Json::parse(R"({"speed": -1})"), context), ContentError);
    // On a repeat, speed already has its entry and spans is the last one, so a Range applied to
    // the end of the list would land on spans.
    EXPECT_NO_THROW(ReadFields(m, Json::parse(R"({"spans": [{}]})"), context));
    // A type cannot take a second name, nor, in the next line, can a second type take a name in
    // use.
    EXPECT_THROW(Types().Component<Mover>("Walker"), std::logic_error);
    EXPECT_THROW(Types().Component<FastMover>("Mover"), std::logic_error);
}

// ------------------------------------------------------------------ callback lists built in code

// Registered names are shared by the whole process: each test file names its own types.
struct Knock {
    int damage = 0;
};

// Writes each call down as text, so one comparison checks which operations ran, their order and
// their arguments.
class Target : public Behaviour {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void SetLevel(int level) { calls.push_back("SetLevel " + std::to_string(level)); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }
    void TakeKnock(const Knock& knock) { calls.push_back("TakeKnock " + std::to_string(knock.damage)); }
    void Follow(Mover* mover) { calls.push_back(std::string("Follow ") + (mover ? "mover" : "none")); }
};

class CallbackListTest : public RegistryTest {
protected:
    CallbackListTest() {
        Types().Record<Knock>("Knock").Field("damage", &Knock::damage);
        Types()
            .Component<Target>("Target")
            .Operation("Ping", &Target::Ping)
            .Operation("SetLevel", &Target::SetLevel)
            .Operation("Say", &Target::Say)
            .Operation("TakeKnock", &Target::TakeKnock)
            .Operation("Follow", &Target::Follow);
    }
    // Initialised before the constructor body registers Target; that works because the operations
    // are looked up later, when a test adds them to a list.
    Target& target_ = world().CreateObject("Target").AddComponent<Target>();
};

TEST_F(CallbackListTest, CallsInOrderWithFixedArgumentsAndPayload) {
    FastMover& mover = NewMover();
    CallbackList<Knock> list;
    list.Add(target_, "Ping");
    // Gets the payload of Invoke, giving "TakeKnock 5"; Ping above takes no parameter and ignores
    // it, and the entries below use the argument fixed at Add.
    list.Add(target_, "TakeKnock");
    list.Add(target_, "SetLevel", 3);
    list.Add(target_, "Say", std::string("hi"));
    list.Add(target_, "Follow", Ref<Object>(&mover));
    // Through the scene object, the operation is named with its component's type first.
    list.Add(target_.sceneObject(), "Target.Ping");
    list.Invoke(Knock{5});
    EXPECT_EQ(target_.calls, (std::vector<std::string>{"Ping", "TakeKnock 5", "SetLevel 3", "Say hi",
                                                       "Follow mover", "Ping"}));
}

TEST_F(CallbackListTest, RefusesCallsItCannotMake) {
    CallbackList<> plain;
    EXPECT_THROW(plain.Add(target_, "TakeKnock"), std::invalid_argument);  // no payload to pass
    EXPECT_THROW(plain.Add(target_, "SetLevel"), std::invalid_argument);   // needs an argument
    EXPECT_THROW(plain.Add(target_, "Ping", 1), std::invalid_argument);    // takes none
    // A bool is refused for an int parameter, although C++ itself would convert it.
    EXPECT_THROW(plain.Add(target_, "SetLevel", true), std::invalid_argument);
    EXPECT_THROW(plain.Add(target_, "Pong"), std::invalid_argument);
    // Calls are checked in Add, not in Invoke, and a refused one leaves nothing in the list.
    EXPECT_TRUE(plain.empty());
}

TEST_F(CallbackListTest, SkipsDestroyedTargets) {
    CallbackList<> list;
    SceneObject& other = world().CreateObject("Other");
    Target& gone = other.AddComponent<Target>();
    list.Add(gone, "Ping");
    list.Add(target_, "Ping");
    world().Destroy(other);
    // Lets the destruction take effect; gone must not be used after this, while the list still
    // holds its entry.
    StepFrames(1);
    list.Invoke();
    EXPECT_EQ(target_.calls, std::vector<std::string>{"Ping"});
}

TEST_F(CallbackListTest, SceneObjectAndBehaviourOperations) {
    CallbackList<> list;
    // SetActive and SetEnabled work without being registered by these tests.
    list.Add(target_.sceneObject(), "SetActive", false);
    list.Invoke();
    EXPECT_FALSE(target_.sceneObject().activeSelf());
    CallbackList<> disable;
    disable.Add(target_, "SetEnabled", false);
    disable.Invoke();
    EXPECT_FALSE(target_.enabled());
}

}  // namespace
