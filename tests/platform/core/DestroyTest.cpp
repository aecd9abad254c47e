// Destruction: what DestroyImmediate does inside and outside a frame, what lookups and references see of a
// dying object, changes refused on a dying object, scene replacement, and a frame that ends in an
// exception.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/Template.h"
#include "platform/core/CallbackRecorder.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::LogCapture;

namespace {

using Recorder = core_test::LifecycleRecorder;
using DestroyTest = core_test::RecordingTest;

// Physics contacts and every other walk of the frame may hold plain pointers until the walk ends.
TEST_F(DestroyTest, DestroyImmediateInsideAFrameEndsTheObjectAtOnceAndFreesItAfterTheFrame) {
    // Sits on the victim and on the bystander; only the bystander's count is checked, to show that
    // a death in the middle of the walk makes no one else miss a step.
    struct StepCounter : Behaviour {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    // Destroys the victim in the middle of the physics step and notes at once what a Ref and a
    // lookup by name say. Both flags start at the wrong answer, so a callback that never ran fails
    // the test.
    struct Killer : Behaviour {
        Ref<SceneObject> victim;
        bool refNoneAfter = false;
        bool foundAfter = true;
        void OnPhysicsStep() override {
            // The Ref gives null once the victim is gone, so a further physics step would do
            // nothing.
            if (SceneObject* v = victim.get()) {
                world().DestroyImmediate(*v);
                refNoneAfter = !victim;
                foundAfter = world().FindByName("Victim") != nullptr;
            }
        }
    };
    // A plain pointer does not turn none as a Ref does, so reading the name through it works only
    // while the object's memory is kept.
    struct Reader : Behaviour {
        SceneObject* held = nullptr;  // as a contact record holds it
        std::string read;
        void OnPhysicsStep() override {
            if (held) {
                read = held->name();
            }
        }
    };
    SceneObject& victim = world().CreateObject("Victim");
    victim.AddComponent<StepCounter>();
    victim.AddComponent<Recorder>();
    auto& killer = world().CreateObject("Killer").AddComponent<Killer>();
    killer.victim = &victim;
    auto& reader = world().CreateObject("Reader").AddComponent<Reader>();
    reader.held = &victim;
    auto& bystander = world().CreateObject("Bystander").AddComponent<StepCounter>();
    world().Step(kFrame);  // starts everything; no physics step yet
    // Drops the victim's OnCreate and OnEnable, leaving only what its destruction records.
    events.clear();
    size_t live = ObjectTable::LiveCount();

    // A full fixed step of time, so this frame does run a physics step.
    world().Step(world().fixedDeltaTime());
    EXPECT_TRUE(killer.refNoneAfter);
    EXPECT_FALSE(killer.foundAfter);
    EXPECT_EQ(events, (std::vector<std::string>{"Victim.OnDisable", "Victim.OnDestroy"}));
    EXPECT_EQ(reader.read, "Victim");  // still there for the rest of the frame
    EXPECT_EQ(bystander.steps, 1);     // and no other behaviour missed its step
    // Three fewer: the victim, its StepCounter and its Recorder, all freed by the time Step
    // returns.
    EXPECT_EQ(ObjectTable::LiveCount(), live - 3);
}

// With no frame or callback running, nothing can be walking the world, so the object is freed and
// unlinked from its parent before the call returns.
TEST_F(DestroyTest, DestroyImmediateOutsideAnyCallbackFreesAtOnce) {
    SceneObject& parent = world().CreateObject("Parent");
    SceneObject& child = world().CreateObject("Child", &parent.transform());
    child.AddComponent<Recorder>();
    size_t live = ObjectTable::LiveCount();
    world().DestroyImmediate(child);
    // Two fewer: the child and its Recorder.
    EXPECT_EQ(ObjectTable::LiveCount(), live - 2);
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"Child.OnCreate", "Child.OnEnable", "Child.OnDisable",
                                                "Child.OnDestroy"}));
}

// Asks each kind of lookup the same question twice: between Destroy and the end of the frame, when
// the object must still be found, and from inside its OnDestroy, when it must not.
TEST_F(DestroyTest, LookupsDoNotFindWhatIsBeingDestroyedButStillFindWhatIsOnlyMarked) {
    // Every field starts at a value the test rejects, so a destroy callback that never ran cannot
    // pass.
    struct Seen {
        size_t all = 99;
        bool first = true;
        bool byName = true;
        bool byTag = true;
        bool inAllObjects = true;
    };
    struct Looker : Behaviour {
        Seen* seen = nullptr;
        void OnDestroy() override {
            // The looker on Kept is given no Seen, so its own destroy callback has nowhere to
            // write and must leave.
            if (!seen) {
                return;
            }
            seen->all = world().FindAll<Looker>().size();
            seen->first = world().FindFirst<Looker>() == this;
            // Part dies along with its parent, so the path to it must fail as well as the plain
            // name.
            seen->byName =
                world().FindByName("Gone") != nullptr || world().FindByName("Gone/Part") != nullptr;
            seen->byTag =
                world().FindWithTag("Doomed") != nullptr || !world().FindAllWithTag("Doomed").empty();
            // Cleared first because the loop only ever turns it on; the starting true would
            // otherwise stay.
            seen->inAllObjects = false;
            for (SceneObject* o : world().AllObjects()) {
                seen->inAllObjects = seen->inAllObjects || o == &sceneObject();
            }
        }
    };
    Seen seen;
    SceneObject& gone = world().CreateObject("Gone");
    gone.SetTag("Doomed");
    gone.AddComponent<Looker>().seen = &seen;
    // Carries the same tag as its parent, so the lookups by tag must leave out the whole branch
    // and not just its root.
    world().CreateObject("Part", &gone.transform()).SetTag("Doomed");
    world().CreateObject("Kept").AddComponent<Looker>();

    world().Destroy(gone);
    EXPECT_EQ(world().FindByName("Gone"), &gone);  // marked only: it still answers until the frame ends
    EXPECT_EQ(world().FindAll<Looker>().size(), 2u);
    world().Step(kFrame);
    // Of the two lookers found before the frame, only the one on Kept is left.
    EXPECT_EQ(seen.all, 1u);
    EXPECT_FALSE(seen.first);
    EXPECT_FALSE(seen.byName);
    EXPECT_FALSE(seen.byTag);
    EXPECT_FALSE(seen.inAllObjects);
}

// Refs compare by what they refer to now. Two that named different objects become equal once both
// objects are freed, so equality is no lasting identity.
TEST_F(DestroyTest, ADestroyedRefEqualsAnEmptyRef) {
    Ref<SceneObject> first(world().CreateObject("First"));
    Ref<SceneObject> second(world().CreateObject("Second"));
    Ref<SceneObject> empty;
    EXPECT_NE(first, empty);
    EXPECT_NE(first, second);
    world().Destroy(*first);
    world().Destroy(*second);
    world().Step(kFrame);
    EXPECT_EQ(first, empty);
    EXPECT_EQ(empty, first);
    EXPECT_EQ(first, second);  // both none
    EXPECT_TRUE(first == nullptr);
}

// Each case tries one change from inside the dying object's OnDestroy. The change must be refused
// with exactly one warning, and the destruction must carry on as if it had not been tried.
TEST_F(DestroyTest, ChangesToADyingObjectAreRefusedWithOneWarning) {
    // The act runs inside the destroy callback, the check after the frame. By then the doomed
    // object and its child are freed, so the check is handed only the bystander.
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject& doomed, SceneObject& bystander)> act;
        std::function<void(World&, SceneObject& bystander)> check;  // after the frame
    };
    const Case cases[] = {
        {"reparent its child out of it",
         [](World&, SceneObject& doomed, SceneObject& bystander) {
             // The dying object still has its child linked here, which is why Find can reach it.
             doomed.transform().Find("Child")->SetParent(&bystander.transform());
         },
         [](World& w, SceneObject& bystander) {
             // The child must neither move to the bystander nor outlive its parent.
             EXPECT_EQ(bystander.transform().childCount(), 0);
             EXPECT_EQ(w.FindByName("Child"), nullptr);
         }},
        {"reparent another object into it",
         [](World&, SceneObject& doomed, SceneObject& bystander) {
             bystander.transform().SetParent(&doomed.transform());
         },
         [](World& w, SceneObject& bystander) {
             EXPECT_EQ(bystander.transform().parent(), nullptr);
             EXPECT_EQ(w.FindByName("Bystander"), &bystander);
         }},
        {"add a component to it",
         [](World&, SceneObject& doomed, SceneObject&) {
             // AddComponent returns a reference and so cannot answer with null; a Ref made from
             // the result is what shows that no live component was added.
             Ref<Recorder> added(doomed.AddComponent<Recorder>());
             EXPECT_FALSE(added);
         },
         [](World&, SceneObject&) {}},
        {"deactivate it", [](World&, SceneObject& doomed, SceneObject&) { doomed.SetActive(false); },
         [](World&, SceneObject&) {}},
        {"make a child under it",
         [](World& w, SceneObject& doomed, SceneObject&) { w.CreateObject("Made", &doomed.transform()); },
         [](World& w, SceneObject&) {
             // Only the parent is refused here, not the object: CreateObject has a reference to
             // return.
             SceneObject* made = w.FindByName("Made");
             ASSERT_NE(made, nullptr);  // made as a root instead
             EXPECT_EQ(made->transform().parent(), nullptr);
         }},
    };
    // The function must be set before the object dies, since calling an empty std::function
    // throws.
    struct Actor : Behaviour {
        std::function<void()> onDestroy;
        void OnDestroy() override { onDestroy(); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps objects such as Made from turning up in a later case's
        // lookups by name.
        RestartWorld();
        events.clear();
        SceneObject& doomed = world().CreateObject("Doomed");
        SceneObject& child = world().CreateObject("Child", &doomed.transform());
        child.AddComponent<Recorder>();
        SceneObject& bystander = world().CreateObject("Bystander");
        World& w = world();
        // Captures this round's locals by reference, which holds because the Step below runs the
        // callback within the same round.
        doomed.AddComponent<Actor>().onDestroy = [&] { c.act(w, doomed, bystander); };
        // Drops the child's OnCreate and OnEnable, so that the final comparison covers only the
        // destruction.
        events.clear();
        // Starts after the setup, so the count covers only warnings from the destruction.
        LogCapture log;
        world().Destroy(doomed);
        world().Step(kFrame);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        c.check(world(), bystander);
        // Nothing added to the dying object ran a callback.
        EXPECT_EQ(events, (std::vector<std::string>{"Child.OnDisable", "Child.OnDestroy"}));
    }
}

// The old object creates others from its disable and destroy callbacks, while its scene is being
// taken down. They must join the scene coming in; otherwise they would belong to one that is
// already going.
TEST_F(DestroyTest, ObjectsMadeWhileASceneIsReplacedBelongToTheNewScene) {
    struct MakesOnTheWayOut : Behaviour {
        void OnDisable() override { world().CreateObject("MadeOnDisable"); }
        void OnDestroy() override { world().CreateObject("MadeOnDestroy"); }
    };
    world().RegisterScene("Next", [](World& w) { w.CreateObject("FromNext"); });
    world().RegisterScene("Later", [](World&) {});
    world().CreateObject("Old").AddComponent<MakesOnTheWayOut>();
    // Called outside a frame, so the scene is replaced before the call returns and the lookups
    // below can follow directly.
    world().LoadScene("Next");
    for (const char* name : {"MadeOnDisable", "MadeOnDestroy", "FromNext"}) {
        SCOPED_TRACE(name);
        SceneObject* made = world().FindByName(name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->scene().name(), "Next");
    }
    // Held as a Ref because the next load frees the object, and a plain pointer could not tell.
    Ref<SceneObject> made(world().FindByName("MadeOnDestroy"));
    world().LoadScene("Later");
    EXPECT_FALSE(made);  // it goes with the scene it belongs to
}

// Throws once from a chosen phase, then checks that the world has left the frame: its flags are
// down, a scene loads at once and another frame runs normally.
TEST_F(DestroyTest, AnExceptionOutOfAFrameLeavesTheWorldOutsideAFrame) {
    struct Thrower : Behaviour {
        FramePhase where = FramePhase::Frame;
        // Called from four callbacks but throws only in the chosen phase. With LateFrame chosen,
        // for example, OnFrame sees Frame and passes, then OnLateFrame throws. Changing the phase
        // before the throw keeps the later scene load and frame from throwing again.
        void Check() {
            if (world().phase() == where) {
                where = FramePhase::Draw;  // once
                throw std::runtime_error("thrown on purpose");
            }
        }
        void OnPhysicsStep() override { Check(); }
        void OnFrame() override { Check(); }
        void OnLateFrame() override { Check(); }
        void OnDestroy() override { Check(); }
    };
    const struct {
        const char* name;
        FramePhase where;
    } cases[] = {
        {"in a physics step", FramePhase::PhysicsSteps},
        {"in OnFrame", FramePhase::Frame},
        {"in OnLateFrame", FramePhase::LateFrame},
        {"in a destroy at the end of the frame", FramePhase::EndOfFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWorld();
        world().RegisterScene("Next", [](World& w) { w.CreateObject("FromNext"); });
        SceneObject& o = world().CreateObject("Thrower");
        o.AddComponent<Thrower>().where = c.where;
        // OnDestroy runs at the end of the frame only if the object was marked beforehand; the
        // other cases throw from an ordinary callback and need no mark.
        if (c.where == FramePhase::EndOfFrame) {
            world().Destroy(o);
        }
        // The time of a full fixed step is needed for the physics case, as a first frame of kFrame
        // runs no physics step.
        EXPECT_THROW(world().Step(world().fixedDeltaTime()), std::runtime_error);
        EXPECT_FALSE(world().inPhysicsStep());
        EXPECT_FALSE(world().inFrame());
        world().LoadScene("Next");  // outside a frame, so at once
        EXPECT_FALSE(world().HasPendingSceneLoad());
        EXPECT_NE(world().FindByName("FromNext"), nullptr);
        EXPECT_NO_THROW(world().Step(kFrame));
    }
}

// The exception cuts the end of the frame short. What was still waiting to be destroyed must
// neither be lost nor stay for good: the next frame finishes it.
TEST_F(DestroyTest, ADestroyCallbackThatThrowsLeavesTheOtherDestroysForTheNextFrame) {
    struct ThrowsOnDestroy : Behaviour {
        void OnDestroy() override { throw std::runtime_error("thrown on purpose"); }
    };
    SceneObject& thrower = world().CreateObject("Thrower");
    thrower.AddComponent<ThrowsOnDestroy>();
    Ref<SceneObject> other(world().CreateObject("Other"));
    // Marked first, so its callback throws before Other has its turn.
    world().Destroy(thrower);
    world().Destroy(*other);
    EXPECT_THROW(world().Step(kFrame), std::runtime_error);
    EXPECT_TRUE(other);
    // Also shows that the throwing OnDestroy is not called a second time, since its exception
    // would leave this Step and fail the test.
    world().Step(kFrame);
    EXPECT_FALSE(other);
    EXPECT_EQ(world().FindByName("Thrower"), nullptr);
}

// A dying branch stays linked to its parent until it is freed; a copy of the parent leaves it out.
TEST_F(DestroyTest, ACopyMadeWhileABranchIsDyingLeavesThatBranchOut) {
    SceneObject& original = world().CreateObject("Original");
    world().CreateObject("Kept", &original.transform());
    SceneObject& gone = world().CreateObject("Gone", &original.transform());
    SceneObject* copy = nullptr;
    {
        // While the guard is open, DestroyImmediate ends the object but does not free it, so Gone
        // is still linked under Original when the copy is made. The inner block closes the guard
        // before the checks.
        World::TreeGuard guard(world());  // as inside a frame or a callback
        world().DestroyImmediate(gone);
        copy = &Instantiate(original);
    }
    // Must stop the test on failure, because the next line takes the first child.
    ASSERT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(copy->transform().GetChild(0)->sceneObject().name(), "Kept");
    EXPECT_EQ(original.transform().childCount(), 1);  // freed and unlinked once the guard closed
}

// Thirty of forty objects go in one frame, leaving gaps all through the world's lists. Both the
// walk over all objects and the lookup by type must keep the survivors in creation order.
TEST_F(DestroyTest, DestroyingManyObjectsKeepsTheRestInCreationOrder) {
    std::vector<SceneObject*> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back(&world().CreateObject(std::to_string(i)));
        made.back()->AddComponent<Recorder>();
    }
    // Takes the first three of every four, so 0, 1 and 2 go and 3 stays, up to 39.
    for (int i = 0; i < 40; i += 4) {
        world().Destroy(*made[static_cast<size_t>(i)]);
        world().Destroy(*made[static_cast<size_t>(i + 1)]);
        world().Destroy(*made[static_cast<size_t>(i + 2)]);
    }
    world().Step(kFrame);
    // Created after the others were freed, it must come last and not in a place one of them left.
    world().CreateObject("last").AddComponent<Recorder>();
    std::vector<std::string> names;
    for (SceneObject* o : world().AllObjects()) {
        names.push_back(o->name());
    }
    std::vector<std::string> found;
    for (Recorder* r : world().FindAll<Recorder>()) {
        found.push_back(r->sceneObject().name());
    }
    std::vector<std::string> expected;
    // The ten survivors 3, 7, 11 and so on to 39, with "last" added after them.
    for (int i = 3; i < 40; i += 4) {
        expected.push_back(std::to_string(i));
    }
    expected.push_back("last");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(found, expected);
}

}  // namespace
