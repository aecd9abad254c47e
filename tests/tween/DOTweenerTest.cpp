// Sequence assets and the tweener component: placement through assets, the self-containing
// guard, the kill, complete and replay rules, the automatic plays, and type registration.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"
#include "tween/DOSteps.h"
#include "tween/DOTweener.h"
#include "tween/TweenTypes.h"

using bulwark::tween::DOBase;
using bulwark::tween::DOer;
using bulwark::tween::DOerSequence;
using bulwark::tween::DOerType;
using bulwark::tween::DOMover;
using bulwark::tween::DOSequence;
using bulwark::tween::DOTimed;
using bulwark::tween::DOTweener;
using bulwark::tween::KillOptions;
using bulwark::tween::NamedDOer;
using bulwark::tween::PlayOptions;
using bulwark::tween::RegisterTweenTypes;
using bulwark::tween::ToType;
using bulwark::tween::TweenTarget;

using namespace engine;
using testing_support::LogCapture;
using testing_support::WorldTest;

namespace {

/// Writes down every callback-list call it receives.
class Recorder : public Behaviour {
public:
    // Kept in call order, one word per call, and never trimmed here; a test that plays several
    // rounds clears it itself so that each round is counted from zero.
    std::vector<std::string> calls;
    void Started() { calls.push_back("start"); }
    void Completed() { calls.push_back("complete"); }
    void Inner() { calls.push_back("inner"); }
    void InnerCompleted() { calls.push_back("inner complete"); }
    // Whole strings are compared, so counting "complete" leaves out "inner complete", and "inner"
    // does not count it either. The completion tests depend on that difference.
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
};

// The caller owns the result. Each new asset is entered in the object table before its pointer is
// handed out, so no step made here is referred to while unregistered.
template <class T>
std::unique_ptr<T> MakeAsset() {
    auto asset = std::make_unique<T>();
    ObjectTable::Register(*asset);
    return asset;
}

// The world is made by the base constructor, so the member initialisers below can already create
// objects in it. Destruction runs the other way: the step assets go first, and the world follows
// with the base.
class DOTweenerTest : public WorldTest {
protected:
    // GoogleTest calls this before each test, after the members are built. The operation names are
    // the link between the lists and the recorder: Doer and Entry add them as plain strings, so a
    // renamed operation must be changed there too.
    void SetUp() override {
        RegisterTweenTypes();
        content::Types()
            .Component<Recorder>("Recorder")
            .Operation("Started", &Recorder::Started)
            .Operation("Completed", &Recorder::Completed)
            .Operation("Inner", &Recorder::Inner)
            .Operation("InnerCompleted", &Recorder::InnerCompleted);
    }

    // Both members are references to objects owned by the world. RestartWorld destroys that world,
    // so a test of this fixture that calls it must not use them afterwards.
    SceneObject& target = world().CreateObject("Target");
    Recorder& recorder = world().CreateObject("Recorder").AddComponent<Recorder>();
    // Owns the steps that the helpers return as raw pointers. Growth of the vector moves only the
    // owning pointers, not the steps, so pointers handed out earlier stay valid until the test
    // ends.
    std::vector<std::unique_ptr<DOBase>> assets;

    /// A linear move along x to `x` over `seconds`.
    DOMover* Mover(float x, float seconds, float delay = 0.0f) {
        auto m = MakeAsset<DOMover>();
        m->Duration = seconds;
        m->Delay = delay;
        // Linear easing makes intermediate values easy to work out: a move from 0 to 10 over 1 s
        // stands at 5 after 30 frames.
        m->Ease = Ease::Linear;
        // x is the one axis whose flag is not set here, and it is the axis the step moves; the
        // zeros for y and z are not destinations.
        m->TargetPosition = {ToType::ToY | ToType::ToZ, x, 0, 0};
        assets.push_back(std::move(m));
        return static_cast<DOMover*>(assets.back().get());
    }
    // A null `on` means the shared target, so this helper cannot make an entry without a target; a
    // test that needs one overwrites Target afterwards. Every step built here also reports its own
    // start and completion, which is why steps inside a sequence add to the same counts as the
    // entry that plays it.
    DOer Doer(DOBase* step, Object* on = nullptr) {
        DOer d;
        d.Target = on ? on : &target;
        d.Tween = step;
        d.OnStart.Add(recorder, "Started");
        d.OnComplete.Add(recorder, "Completed");
        return d;
    }
    // The entries are moved into the asset, but they only point to their steps. Those steps must
    // live as long as the sequence is played, which holds for steps made by Mover or by this
    // helper.
    DOSequence* Sequence(std::vector<DOerSequence> entries) {
        auto s = MakeAsset<DOSequence>();
        s->DOers = std::move(entries);
        assets.push_back(std::move(s));
        return static_cast<DOSequence*>(assets.back().get());
    }
    // Without a step the entry becomes a callback that records "inner"; with one it becomes a
    // tween entry wired through Doer. The time is stored for every kind, though the tests pass one
    // only for an inserted callback.
    DOerSequence Entry(DOerType kind, DOBase* step, float at = 0.0f) {
        DOerSequence e;
        e.DOerType = kind;
        e.insertTime = at;
        if (step) {
            e.DOer = Doer(step);
        } else {
            e.callback.Add(recorder, "Inner");
        }
        return e;
    }
    /// A tweener on a new, inactive object (so that nothing plays before its entries are in).
    DOTweener& Tweener(std::vector<NamedDOer> entries) {
        auto& o = world().CreateObject("Tweener");
        o.SetActive(false);
        auto& tw = o.AddComponent<DOTweener>();
        tw._baseDOers = std::move(entries);
        return tw;
    }
    // The default of DontPlay means that activating the tweener starts nothing, so a test decides
    // itself when the entry plays.
    NamedDOer Named(std::string name, DOBase* step, PlayOptions when = PlayOptions::DontPlay) {
        return NamedDOer{std::move(name), Doer(step), when, KillOptions::Default};
    }
    float x() const { return target.transform().position().x; }
};

TEST_F(DOTweenerTest, SequenceAssetPlacesItsEntries) {
    auto& other = world().CreateObject("Other");
    DOerSequence joined = Entry(DOerType::Join, Mover(3, 0.5f));
    joined.DOer.Target = &other;  // each entry has its own target
    // The join follows the delayed step's start (1.5 s), not its placement (1 s).
    DOSequence* seq =
        Sequence({Entry(DOerType::Append, Mover(1, 1)), Entry(DOerType::Append, Mover(2, 1, 0.5f)), joined,
                  Entry(DOerType::InsertCallback, nullptr, 0.25f)});
    // No target is passed because each tween entry brings its own. The first move fills 0 to 1 s,
    // the second is placed at 1 s, starts at 1.5 s after its delay and ends at 2.5 s, and the
    // joined move runs from 1.5 s to 2 s.
    TweenPtr tween = seq->PlayTween(nullptr);
    EXPECT_FLOAT_EQ(tween->duration(), 2.5f);
    StepSeconds(0.3);
    EXPECT_EQ(recorder.Count("inner"), 1);
    StepSeconds(1.1);  // 1.4 s: the delayed step has not started yet
    EXPECT_FLOAT_EQ(x(), 1.0f);
    EXPECT_FLOAT_EQ(other.transform().position().x, 0.0f);
    StepSeconds(0.35);  // 1.75 s
    // A quarter of the second move is done: 1 + (2 - 1) * 0.25 = 1.25. The joined move is half
    // done: 3 * 0.25 / 0.5 = 1.5. Its tolerance is wider because it covers 0.1 units in one frame,
    // and stepping goes by whole frames.
    EXPECT_NEAR(x(), 1.25f, 0.03f);
    EXPECT_NEAR(other.transform().position().x, 1.5f, 0.1f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(x(), 2.0f);
    // Three steps give three starts and three completions; the inserted callback adds only to the
    // "inner" count.
    EXPECT_EQ(recorder.Count("start"), 3);
    EXPECT_EQ(recorder.Count("complete"), 3);
}

// A sequence asset cannot name scene objects, so its entries without a target of their own play on the
// target the sequence itself was played on; an entry whose own target is gone does not borrow it.
TEST_F(DOTweenerTest, SequenceEntriesWithoutATargetPlayOnTheSequencesTarget) {
    LogCapture capture;
    auto& other = world().CreateObject("Other");
    auto& gone = world().CreateObject("Gone");
    DOerSequence own = Entry(DOerType::Append, Mover(1, 1));
    own.DOer.Target = &other;
    DOerSequence none = Entry(DOerType::Join, Mover(2, 1));
    // An empty target is a different case from a target that has been destroyed: this entry falls
    // back to the holder, while the next one must not.
    none.DOer.Target = TweenTarget();
    DOerSequence lost = Entry(DOerType::Join, Mover(3, 1));
    lost.DOer.Target = &gone;
    // The object is destroyed only after the entry has taken it as its target, so the entry holds
    // a target that was once valid.
    world().DestroyImmediate(gone);
    auto& holder = world().CreateObject("Holder");
    TweenPtr tween = Sequence({own, none, lost})->PlayTween(&holder);
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(other.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(holder.transform().position().x, 2.0f);
    // None of the three entries uses the shared target, so any movement here would mean that an
    // entry had been played on the wrong object.
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);  // the lost entry builds nothing
}

TEST_F(DOTweenerTest, SequenceThatContainsItselfIsRefused) {
    LogCapture capture;
    DOSequence* outer = Sequence({Entry(DOerType::Append, Mover(1, 0.5f))});
    DOSequence* inner = Sequence({Entry(DOerType::Append, outer), Entry(DOerType::Append, Mover(2, 0.5f))});
    // The cycle can be closed only now, since each sequence needs the other's pointer. Playing the
    // outer one gives the move to 1, then the inner one, where the nested outer entry is refused
    // and the move to 2 remains: 0.5 s + 0.5 s, finished before the 1.1 s stepped below.
    outer->DOers.push_back(Entry(DOerType::Append, inner));
    TweenPtr tween = outer->PlayTween(nullptr);
    ASSERT_TRUE(tween);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("contains itself"));
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(x(), 2.0f);  // the rest still plays
}

TEST_F(DOTweenerTest, PlayAllTwiceStopsTheFirstWithoutCompleting) {
    DOTweener& tw =
        Tweener({Named("a", Mover(10, 1)), Named("b", Sequence({Entry(DOerType::Append, Mover(5, 1))}))});
    tw.sceneObject().SetActive(true);
    tw.PlayAll();
    // Held by the test so that the old tween can still be questioned after the second play has
    // replaced it in the record.
    TweenPtr first = tw.Played("a");
    StepFrames(30);
    tw.PlayAll();
    // Inactive but not complete is what tells a killed tween from a finished one. After 30 frames
    // the 1 s moves were only half done, so they could not have ended by themselves.
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(first->IsComplete());
    EXPECT_EQ(recorder.Count("complete"), 0);
    // The record has one place per name, so playing both entries again leaves two and not four.
    EXPECT_EQ(tw.playedCount(), 2u);
    EXPECT_NE(tw.Played("a"), first);
}

TEST_F(DOTweenerTest, PlayNamedRestartsFromTheCurrentValue) {
    DOTweener& tw = Tweener({Named("move", Mover(10, 1))});
    tw.sceneObject().SetActive(true);
    tw.PlayNamed({"move"});
    StepFrames(30);
    EXPECT_NEAR(x(), 5.0f, 0.1f);
    tw.PlayNamed({"move"});
    StepFrames(30);
    EXPECT_NEAR(x(), 7.5f, 0.1f);  // half-way from 5 to 10
    EXPECT_EQ(recorder.Count("complete"), 0);
}

TEST_F(DOTweenerTest, KillNamedCompletingRunsTheCompletionList) {
    DOTweener& tw = Tweener({Named("move", Mover(10, 1)), Named("other", Mover(3, 1))});
    tw.sceneObject().SetActive(true);
    tw.PlayNamed({"move"});
    StepFrames(10);
    // Only "move" was played, so "missing" has nothing to end and must not keep the other name
    // from being handled. After 10 of 60 frames x is about 1.7; the value of 10 therefore comes
    // from the completion.
    tw.KillNamed(true, {"move", "missing"});
    EXPECT_FLOAT_EQ(x(), 10.0f);
    EXPECT_EQ(recorder.Count("complete"), 1);
    EXPECT_EQ(tw.playedCount(), 0u);
    tw.KillAll();  // empty record: nothing happens
    EXPECT_EQ(tw.playedCount(), 0u);
}

TEST_F(DOTweenerTest, AuthoredNamedKillsAndCompletionsCarryTheirFlag) {
    struct Case {
        const char* operation;
        float endX;     // where the target is left
        int completes;  // completion lists run: the played entry's, and the inner step's with callbacks
        int inner;      // callbacks placed inside the played sequence
    };
    const Case cases[] = {
        {"KillNamed", 1.0f, 0, 0},
        {"KillNamedAndComplete", 4.0f, 1, 0},
        {"CompleteNamed", 4.0f, 1, 0},
        {"CompleteNamedWithCallbacks", 4.0f, 2, 1},
    };
    for (const Case& c : cases) {
        recorder.calls.clear();
        // Each case starts again at x = 0, so a quarter of the move to 4 leaves the target at 1
        // when the operation only kills.
        target.transform().SetPosition({});
        DOSequence* seq =
            Sequence({Entry(DOerType::Append, Mover(4, 1)), Entry(DOerType::AppendCallback, nullptr)});
        DOTweener& tw = Tweener({Named("seq", seq)});
        tw.sceneObject().SetActive(true);
        tw.PlayNamed({"seq"});
        StepSeconds(0.25);  // a quarter of the way
        // Cleared a second time so that the counts below cover only what the operation itself
        // causes.
        recorder.calls.clear();
        const content::OperationInfo* op = content::Types().FindOperation(tw, c.operation);
        ASSERT_NE(op, nullptr) << c.operation;
        // Called by its registered name with a single string argument, the way an authored list
        // calls it, instead of through the C++ method with its list of names.
        op->call(tw, content::CallArg{std::string("seq")}, nullptr);
        EXPECT_NEAR(x(), c.endX, 0.05f) << c.operation;
        EXPECT_EQ(recorder.Count("complete"), c.completes) << c.operation;
        EXPECT_EQ(recorder.Count("inner"), c.inner) << c.operation;
        EXPECT_EQ(tw.playedCount(), 0u) << c.operation;
        tw.KillAll();
    }
}

TEST_F(DOTweenerTest, CompleteAllWithAndWithoutInnerCallbacks) {
    for (bool withCallbacks : {false, true}) {
        recorder.calls.clear();
        DOerSequence step = Entry(DOerType::Append, Mover(4, 1));
        // The inner step gets a completion word of its own, so that its list can be told apart
        // from that of the entry that plays the sequence.
        step.DOer.OnComplete.Clear();
        step.DOer.OnComplete.Add(recorder, "InnerCompleted");
        DOSequence* seq = Sequence({step, Entry(DOerType::AppendCallback, nullptr)});
        DOTweener& tw = Tweener({Named("seq", seq)});
        tw.sceneObject().SetActive(true);
        tw.PlayAll();
        // Five frames are less than a tenth of the 1 s move, so nothing inside the sequence has
        // ended before CompleteAll is called.
        StepFrames(5);
        tw.CompleteAll(withCallbacks);
        EXPECT_FLOAT_EQ(x(), 4.0f);
        EXPECT_EQ(recorder.Count("inner"), withCallbacks ? 1 : 0);
        // The played entry's own completion list always runs; the inner step's only with callbacks.
        EXPECT_EQ(recorder.Count("complete"), 1);
        EXPECT_EQ(recorder.Count("inner complete"), withCallbacks ? 1 : 0);
        EXPECT_EQ(tw.playedCount(), 0u);
        target.transform().SetPosition({});
    }
}

TEST_F(DOTweenerTest, AutomaticPlaysRunInLifecycleOrder) {
    // One step serves all four entries. The test asks only which entries are recorded and whether
    // their tweens were replaced, so it does not matter that they move the same target.
    DOMover* m = Mover(1, 0.5f);
    DOTweener& tw =
        Tweener({Named("start", m, PlayOptions::PlayOnStart), Named("enabled", m, PlayOptions::PlayOnEnabled),
                 Named("awake", m, PlayOptions::PlayOnAwake), Named("never", m)});
    // Start lists that note which entry started.
    for (NamedDOer& e : tw._baseDOers) {
        e.tween.OnStart.Clear();
    }
    tw.sceneObject().SetActive(true);  // creation, then enabling
    EXPECT_TRUE(tw.Played("awake"));
    EXPECT_TRUE(tw.Played("enabled"));
    EXPECT_FALSE(tw.Played("start"));
    StepFrames(1);
    TweenPtr started = tw.Played("start");
    TweenPtr awake = tw.Played("awake");
    TweenPtr enabled = tw.Played("enabled");
    EXPECT_TRUE(started);
    EXPECT_FALSE(tw.Played("never"));

    // Re-enabling replays only the PlayOnEnabled entry, stopping the old tween first.
    tw.SetEnabled(false);
    tw.SetEnabled(true);
    // The same pointer proves that the entry was not replayed, and a different one that it was.
    // Only one frame of the 0.5 s move has run, so the old enabled tween is inactive because it
    // was stopped, not because it ended.
    EXPECT_EQ(tw.Played("awake"), awake);
    EXPECT_EQ(tw.Played("start"), started);
    EXPECT_NE(tw.Played("enabled"), enabled);
    EXPECT_FALSE(enabled->IsActive());
    tw.sceneObject().SetActive(false);
    tw.sceneObject().SetActive(true);
    EXPECT_EQ(tw.Played("awake"), awake);
}

TEST_F(DOTweenerTest, NamesAreExactAndUnknownNamesWarnOnce) {
    LogCapture capture;
    DOTweener& tw = Tweener({Named("Pop", Mover(1, 1)), Named("pop", Mover(2, 1))});
    tw.sceneObject().SetActive(true);
    // The known name comes first and must still play although the second one is unknown. The end
    // value tells the two spellings apart: "pop" moves to 2 and "Pop" to 1.
    tw.PlayNamed({"pop", "nothing"});
    EXPECT_TRUE(tw.Played("pop"));
    EXPECT_FALSE(tw.Played("Pop"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("nothing"));
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(x(), 2.0f);
}

TEST_F(DOTweenerTest, DuplicateNamesFailAfterRecordingTheFirst) {
    DOTweener& tw = Tweener({Named("a", Mover(1, 1)), Named("b", Mover(1, 1)), Named("a", Mover(2, 1))});
    tw.sceneObject().SetActive(true);
    EXPECT_THROW(tw.PlayAll(), std::runtime_error);
    // "a" and "b" were recorded before the second "a" threw, and they stay recorded.
    EXPECT_EQ(tw.playedCount(), 2u);
    // "b" is already in the record from the failed play, but replaying a name is allowed; the
    // exception comes from naming it twice in one call.
    EXPECT_THROW(tw.PlayNamed({"b", "b"}), std::runtime_error);
}

TEST_F(DOTweenerTest, TimedStepEntryStopsThePlay) {
    // Owned by the test itself, not by the fixture's list, so it must outlive the tweener calls
    // below that reach it through a raw pointer.
    auto timed = MakeAsset<DOTimed>();
    DOTweener& tw = Tweener({Named("a", Mover(1, 1)), Named("timed", timed.get()), Named("c", Mover(1, 1))});
    tw.sceneObject().SetActive(true);
    // A logic_error here, unlike the runtime_error for duplicate names. Entries play in list
    // order, so "a" before the timed step stays recorded and "c" after it is never reached.
    EXPECT_THROW(tw.PlayAll(), std::logic_error);
    EXPECT_TRUE(tw.Played("a"));
    EXPECT_FALSE(tw.Played("c"));
}

TEST_F(DOTweenerTest, RegisteredAssetKindsAndOperations) {
    struct Case {
        const char* menu;
        const char* type;
        const char* file;
    };
    const Case cases[] = {
        {"DOTweeners/Transform/Mover", "DOMover", "DOMover"},
        {"DOTweeners/Transform/Rotator", "DORotator", "DORotator"},
        {"DOTweeners/Transform/Scaler", "DOScaler", "DOScaler"},
        {"DOTweeners/Transform/Jumper", "DOJumper", "DOJumper"},
        {"DOTweeners/Transform/LookAt", "DOLookAt", "DOLookAt"},
        {"DOTweeners/Transform/Pather", "DOPather", "DOPather"},
        {"DOTweeners/RectTransform/AnchorMover", "DOAnchorMover", "DOAnchorMover"},
        {"DOTweeners/RectTransform/SizeDelta", "DOSizeDelta", "DOSizeDelta"},
        {"DOTweeners/DOSequence", "DOSequence", "DOSequence"},
    };
    for (const Case& c : cases) {
        const content::TypeInfo* info = content::Types().FindByMenuPath(c.menu);
        ASSERT_NE(info, nullptr) << c.menu;
        EXPECT_EQ(info->name, c.type);
        EXPECT_EQ(info->defaultFileName, c.file);
        ASSERT_TRUE(info->makeAsset);
        // A new asset's defaults, fields of the base included.
        auto asset = info->makeAsset();
        content::Json fields = content::WriteFields(*asset);
        // The fallback of 99 is returned when the field is missing, so reading 0 shows both that
        // the field was written and that its default is right.
        EXPECT_EQ(fields.value("LoopCount", 99), 0) << c.type;
        if (std::string(c.type) == "DOMover") {
            EXPECT_EQ(fields["Vibrato"], 10);
            EXPECT_EQ(fields["Fadeout"], true);
            EXPECT_EQ(fields["Randomness"], 90.0);
        }
    }
    // No entries are needed: an operation is looked up on the object by name, and nothing is
    // played.
    DOTweener& tw = Tweener({});
    for (const char* op : {"PlayAll", "PlayNamed", "KillAll", "KillNamed", "KillNamedAndComplete",
                           "CompleteAll", "CompleteNamed", "CompleteNamedWithCallbacks"}) {
        EXPECT_NE(content::Types().FindOperation(tw, op), nullptr) << op;
    }
}

}  // namespace
