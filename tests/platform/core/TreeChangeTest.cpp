// Changing the object tree from inside every callback. Each case makes one behaviour act once, from one
// callback, and then runs a fixed script that reaches every callback. Whatever the act, the world stays
// consistent: each creation step is matched by one OnDestroy and each OnEnable by one OnDisable, nothing
// is called after its OnDestroy, a change to a dying object is refused with one warning, nothing stays
// registered once the world is gone, and AddressSanitizer stays quiet (nothing that a walk of the tree
// holds is freed under it).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/content/AssetStore.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Operations.h"
#include "platform/core/World.h"
#include "support/ContentFolderTest.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::LogCapture;

namespace {

/// The callback the meddling behaviour acts from.
enum class When {
    OnCreate,
    OnCreateInConstruction,  // its creation step runs when a construction scope closes
    OnEnable,
    OnStart,
    OnPhysicsStep,
    OnFrame,
    Routine,
    // Reached by name through the "Meddle" operation, not through a virtual callback.
    Invoke,
    OnLateFrame,
    OnDisableDeactivated,
    OnDisableDestroyed,
    // This case and the next two arrive in the same OnDestroy. What tells them apart is how the
    // script destroys the object.
    OnDestroyAtEndOfFrame,
    OnDestroyImmediate,
    OnDestroyInSceneLoad,
};

/// What it does there, once.
enum class Act {
    DestroyOther,
    DestroyOtherImmediately,
    DestroySelf,
    DestroySelfImmediately,
    CreateObject,
    CreateChild,
    InstantiateTemplate,
    ReparentChildOut,
    ReparentOtherIn,
    AddComponent,
};

const char* Name(When w) {
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator without a name. The names become part of the test names and must stay distinct.
    switch (w) {
        case When::OnCreate:
            return "OnCreate";
        case When::OnCreateInConstruction:
            return "OnCreateInConstruction";
        case When::OnEnable:
            return "OnEnable";
        case When::OnStart:
            return "OnStart";
        case When::OnPhysicsStep:
            return "OnPhysicsStep";
        case When::OnFrame:
            return "OnFrame";
        case When::Routine:
            return "Routine";
        case When::Invoke:
            return "Invoke";
        case When::OnLateFrame:
            return "OnLateFrame";
        case When::OnDisableDeactivated:
            return "OnDisableDeactivated";
        case When::OnDisableDestroyed:
            return "OnDisableDestroyed";
        case When::OnDestroyAtEndOfFrame:
            return "OnDestroyAtEndOfFrame";
        case When::OnDestroyImmediate:
            return "OnDestroyImmediate";
        case When::OnDestroyInSceneLoad:
            return "OnDestroyInSceneLoad";
    }
    return "?";
}

const char* Name(Act a) {
    switch (a) {
        case Act::DestroyOther:
            return "DestroyOther";
        case Act::DestroyOtherImmediately:
            return "DestroyOtherImmediately";
        case Act::DestroySelf:
            return "DestroySelf";
        case Act::DestroySelfImmediately:
            return "DestroySelfImmediately";
        case Act::CreateObject:
            return "CreateObject";
        case Act::CreateChild:
            return "CreateChild";
        case Act::InstantiateTemplate:
            return "InstantiateTemplate";
        case Act::ReparentChildOut:
            return "ReparentChildOut";
        case Act::ReparentOtherIn:
            return "ReparentOtherIn";
        case Act::AddComponent:
            return "AddComponent";
    }
    return "?";
}

// Readable case names in test listings, instead of the bytes of the enums.
void PrintTo(When w, std::ostream* out) {
    *out << Name(w);
}
void PrintTo(Act a, std::ostream* out) {
    *out << Name(a);
}

// True where the object is already being destroyed when the callback runs. OnDisableDeactivated is
// not among them: that object is only inactive and can still be changed.
bool Dying(When w) {
    return w == When::OnDisableDestroyed || w == When::OnDestroyAtEndOfFrame ||
           w == When::OnDestroyImmediate || w == When::OnDestroyInSceneLoad;
}

/// What one behaviour instance received.
struct Entry {
    // Filled in by OnCreate, so it stays empty for an instance that never got its creation step.
    std::string name;
    int creates = 0;
    int enables = 0;
    int disables = 0;
    int destroys = 0;
    bool calledAfterDestroy = false;
};

// The ledger and the case are globals because the behaviours are built without arguments, by
// AddComponent or from a template. The fixture sets them before any behaviour exists and clears
// the pointer after the world is gone.
std::vector<Entry>* g_ledger = nullptr;
When g_when = When::OnCreate;
Act g_act = Act::DestroyOther;
// Tests false once the object is gone, so an act can check it before use.
Ref<SceneObject> g_other;

/// Writes every callback it receives into the ledger.
class Ledgered : public Behaviour {
public:
    // Keeps an index and not a pointer, because an act may create more Ledgered instances in the
    // middle of a callback and the growing vector may move its entries. The entry also outlives
    // the behaviour, so the test can read it at the end.
    Ledgered() : index_(g_ledger->size()) { g_ledger->push_back({}); }

protected:
    Entry& entry() { return (*g_ledger)[index_]; }
    // OnDestroy calls this before it raises the count, so the first OnDestroy passes and a second
    // one, or any later callback, is flagged.
    void Note() {
        if (entry().destroys > 0) {
            entry().calledAfterDestroy = true;
        }
    }
    void OnCreate() override {
        Note();
        entry().name = sceneObject().name();
        ++entry().creates;
    }
    void OnEnable() override {
        Note();
        ++entry().enables;
    }
    void OnStart() override { Note(); }
    void OnPhysicsStep() override { Note(); }
    void OnFrame() override { Note(); }
    void OnLateFrame() override { Note(); }
    void OnDisable() override {
        Note();
        ++entry().disables;
    }
    void OnDestroy() override {
        Note();
        ++entry().destroys;
    }

private:
    size_t index_;
};

/// Acts once, from the callback the case names.
class Meddler : public Ledgered {
public:
    void Meddle() { Maybe(When::Invoke); }

protected:
    void OnCreate() override {
        // Each override writes the ledger before it acts, since the act may destroy this behaviour
        // at once.
        Ledgered::OnCreate();
        // Both cases are offered here, and only the one equal to g_when acts. The script decides
        // whether the creation step comes from AddComponent or from a closing scope.
        Maybe(When::OnCreate);
        Maybe(When::OnCreateInConstruction);
    }
    void OnEnable() override {
        Ledgered::OnEnable();
        Maybe(When::OnEnable);
    }
    void OnStart() override {
        Ledgered::OnStart();
        // The routine and the delayed call are set up before the act, so an act in OnStart that
        // destroys the object also has to cope with both of them pending.
        StartRoutine(EveryFrame());
        Invoke("Meddle", 0.0f);
        Maybe(When::OnStart);
    }
    void OnPhysicsStep() override {
        Ledgered::OnPhysicsStep();
        Maybe(When::OnPhysicsStep);
    }
    void OnFrame() override {
        Ledgered::OnFrame();
        Maybe(When::OnFrame);
    }
    void OnLateFrame() override {
        Ledgered::OnLateFrame();
        Maybe(When::OnLateFrame);
    }
    void OnDisable() override {
        Ledgered::OnDisable();
        // The script deactivates the object once before it destroys it.
        Maybe(entry().disables == 1 ? When::OnDisableDeactivated : When::OnDisableDestroyed);
    }
    void OnDestroy() override {
        Ledgered::OnDestroy();
        Maybe(When::OnDestroyAtEndOfFrame);
        Maybe(When::OnDestroyImmediate);
        Maybe(When::OnDestroyInSceneLoad);
    }

private:
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            // With DestroySelfImmediately this ends the behaviour that owns the routine while the
            // routine is still running.
            Maybe(When::Routine);
        }
    }

    void Maybe(When w) {
        if (w == g_when && !acted_) {
            // Set before acting for two reasons: the act can re-enter this method through
            // OnDisable or OnDestroy, and it can destroy this object, after which no member may be
            // written.
            acted_ = true;
            ActNow();
        }
    }

    void ActNow() {
        World& w = world();
        switch (g_act) {
            case Act::DestroyOther:
                if (g_other) {
                    w.Destroy(*g_other);
                }
                break;
            case Act::DestroyOtherImmediately:
                if (g_other) {
                    w.DestroyImmediate(*g_other);
                }
                break;
            case Act::DestroySelf:
                w.Destroy(sceneObject());
                break;
            case Act::DestroySelfImmediately:
                // The behaviour may be gone when this returns, so nothing after it on the way out
                // reads a member.
                w.DestroyImmediate(sceneObject());
                break;
            case Act::CreateObject:
                // What an act makes carries a Ledgered too, so its callbacks are held to the same
                // pairing rules.
                w.CreateObject("Made").AddComponent<Ledgered>();
                break;
            case Act::CreateChild:
                w.CreateObject("Made", &transform()).AddComponent<Ledgered>();
                break;
            case Act::InstantiateTemplate:
                Instantiate(
                    w.GetSystem<content::AssetStore>().Load<Template>("templates/Spark.template.json"));
                break;
            case Act::ReparentChildOut:
                // The child may be missing, and then the act does nothing. If the other object is
                // gone, the null parent makes the child a root.
                if (Transform* child = transform().Find("Child")) {
                    child->SetParent(g_other ? &g_other->transform() : nullptr);
                }
                break;
            case Act::ReparentOtherIn:
                if (g_other) {
                    // The other object brings its own child along, so a whole subtree moves under
                    // the meddler.
                    g_other->transform().SetParent(&transform());
                }
                break;
            case Act::AddComponent:
                // Adds to the object whose component is being called at this moment, so its set of
                // components grows during the callback.
                sceneObject().AddComponent<Ledgered>();
                break;
        }
    }

    bool acted_ = false;
};

using Case = std::tuple<When, Act>;

class TreeChangeTest : public testing_support::ContentFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    TreeChangeTest() {
        g_ledger = &ledger;
        std::tie(g_when, g_act) = GetParam();
        // The name must match the "type" used in the template below. Registering "Meddle" on the
        // next line is what lets Invoke find the method by its name.
        content::Types().Component<Ledgered>("Ledgered");
        content::Types().Component<Meddler>("Meddler").Operation("Meddle", &Meddler::Meddle);
        // Never loaded before the act: its first load builds and takes back a trial copy.
        Write("templates/Spark.template.json", R"({"name": "Spark", "components": [{"type": "Ledgered"}],
            "children": [{"name": "Ember", "components": [{"type": "Ledgered"}]}]})");
        world().RegisterScene("Next", [](World& w) { w.CreateObject("NextRoot").AddComponent<Ledgered>(); });
    }
    ~TreeChangeTest() override {
        // The world must go first, because its last OnDestroy calls still write to the ledger. The
        // ledger is a member of this derived class and would otherwise be destroyed before the
        // inherited world_.
        world_.reset();
        g_ledger = nullptr;
        g_other.Reset();
    }

    /// Reaches every callback of the meddler once, then replaces the scene twice.
    void RunScript() {
        World& w = world();
        SceneObject& other = w.CreateObject("Other");
        other.AddComponent<Ledgered>();
        w.CreateObject("OtherChild", &other.transform()).AddComponent<Ledgered>();
        g_other = &other;

        SceneObject& subjectObject = w.CreateObject("Subject");
        // The child is made before the meddler is added, so ReparentChildOut finds it even when
        // the act runs in OnCreate.
        w.CreateObject("Child", &subjectObject.transform()).AddComponent<Ledgered>();
        // The act may destroy the subject at almost any point of the script, so each later use
        // checks this reference first.
        Ref<SceneObject> subject(subjectObject);
        if (g_when == When::OnCreateInConstruction) {
            World::ConstructionScope scope(w);
            subjectObject.AddComponent<Meddler>();
        } else {
            subjectObject.AddComponent<Meddler>();
        }
        // One frame of 1/60 s is shorter than a physics step of 0.02 s. Three frames make 0.05 s,
        // enough for two steps, and also give the routine and the delayed call time to run.
        StepFrames(3);
        if (subject) {
            subject->SetActive(false);
        }
        // Checked again because the OnDisable caused by the deactivation above may have destroyed
        // the subject.
        if (subject) {
            subject->SetActive(true);
        }
        StepFrames(1);
        switch (g_when) {
            case When::OnDestroyImmediate:
                if (subject) {
                    w.DestroyImmediate(*subject);
                }
                break;
            case When::OnDestroyInSceneLoad:
                w.LoadScene("Next");
                break;
            // Covers both OnDisableDestroyed and OnDestroyAtEndOfFrame, and removes the subject in
            // the remaining cases if the act left it alive.
            default:
                if (subject) {
                    w.Destroy(*subject);
                }
                break;
        }
        StepFrames(3);
        // Has to run before the second scene load, which would remove these objects. "Spark" is
        // the root of the template's copy.
        for (const char* made : {"Made", "Spark"}) {
            if (SceneObject* o = w.FindByName(made)) {
                madeInScene = o->scene().name();
            }
        }
        w.LoadScene("Next");  // whatever is left of the first scene goes
        StepFrames(2);
    }

    std::vector<Entry> ledger;
    std::string madeInScene;
};

TEST_P(TreeChangeTest, TheWorldStaysConsistent) {
    LogCapture log;
    RunScript();
    // The world is torn down before the checks, so the ledger holds the final OnDisable and
    // OnDestroy calls and the log any warning they caused.
    world_.reset();

    // A change to the dying object itself is refused once; a child made under it becomes a root instead.
    bool refused = Dying(g_when) && (g_act == Act::ReparentChildOut || g_act == Act::AddComponent ||
                                     g_act == Act::CreateChild ||
                                     (g_act == Act::ReparentOtherIn && g_when != When::OnDestroyInSceneLoad));
    // For example, CreateChild from OnDestroyImmediate expects one warning and from OnFrame none.
    // The scene load is left out for ReparentOtherIn, an act that does nothing when g_other is
    // already gone.
    EXPECT_EQ(log.Count(LogLevel::Warning), refused ? 1 : 0);
    if (g_when == When::OnDestroyInSceneLoad &&
        (g_act == Act::CreateObject || g_act == Act::CreateChild || g_act == Act::InstantiateTemplate)) {
        EXPECT_EQ(madeInScene, "Next");  // made while the first scene was being replaced
    }
    for (const Entry& e : ledger) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(e.calledAfterDestroy);
        // An instance may never get its creation step, and then it must get no OnDestroy either: 0
        // and 0 pass, 1 and 1 pass, 1 and 0 do not.
        EXPECT_LE(e.creates, 1);
        EXPECT_EQ(e.destroys, e.creates);
        EXPECT_EQ(e.enables, e.disables);
    }
    EXPECT_EQ(ObjectTable::LiveCount(), 0u);
}

// These lists are kept by hand: a new enumerator is not tested until it is added here. The 14
// callbacks and 10 acts combine into 140 cases.
const When kWhens[] = {When::OnCreate,
                       When::OnCreateInConstruction,
                       When::OnEnable,
                       When::OnStart,
                       When::OnPhysicsStep,
                       When::OnFrame,
                       When::Routine,
                       When::Invoke,
                       When::OnLateFrame,
                       When::OnDisableDeactivated,
                       When::OnDisableDestroyed,
                       When::OnDestroyAtEndOfFrame,
                       When::OnDestroyImmediate,
                       When::OnDestroyInSceneLoad};
const Act kActs[] = {Act::DestroyOther,        Act::DestroyOtherImmediately,
                     Act::DestroySelf,         Act::DestroySelfImmediately,
                     Act::CreateObject,        Act::CreateChild,
                     Act::InstantiateTemplate, Act::ReparentChildOut,
                     Act::ReparentOtherIn,     Act::AddComponent};

INSTANTIATE_TEST_SUITE_P(EveryCallback, TreeChangeTest,
                         ::testing::Combine(::testing::ValuesIn(kWhens), ::testing::ValuesIn(kActs)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Gives names such as OnStart_DestroySelf. GoogleTest requires the
                             // names in a suite to be unique and made of letters, digits and
                             // underscores.
                             return std::string(Name(std::get<0>(info.param))) + "_" +
                                    Name(std::get<1>(info.param));
                         });

}  // namespace
