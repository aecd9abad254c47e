// The world's list of moved transforms: what a change lists (the transform with its whole subtree, once),
// what it leaves alone, and that a freed transform never stays listed.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Creating an object lists its transform, so each test begins with all five listed, and most clear
// the list before the change they look at. They then compare the whole list, through Listed(),
// with the names they expect, so a transform listed without need fails as surely as a missing one.
class MovedTransformsTest : public testing_support::WorldTest {
protected:
    // root -> mid -> leaf, and a sibling branch root -> side; `other` is a second root.
    MovedTransformsTest()
        : root(world().CreateObject("root")),
          mid(world().CreateObject("mid", &root.transform())),
          leaf(world().CreateObject("leaf", &mid.transform())),
          side(world().CreateObject("side", &root.transform())),
          other(world().CreateObject("other")) {}

    /// The names on the list, after checking that it holds each transform once and agrees with
    /// listedAsMoved() on every living object (reading each entry also catches a freed one under asan).
    std::set<std::string> Listed() {
        const std::vector<Transform*>& list = world().movedTransforms();
        std::set<std::string> names;
        for (Transform* t : list) {
            EXPECT_TRUE(t->listedAsMoved()) << t->sceneObject().name();
            names.insert(t->sceneObject().name());
        }
        // The set folds equal names together, so a smaller set means a repeated entry. This holds
        // only while the objects in a test have different names.
        EXPECT_EQ(names.size(), list.size()) << "a transform is listed twice";
        // The loop above checks the flag of the entries; this one also finds a transform that is
        // flagged but missing from the list.
        for (SceneObject* o : world().AllObjects()) {
            bool onList = std::find(list.begin(), list.end(), &o->transform()) != list.end();
            EXPECT_EQ(o->transform().listedAsMoved(), onList) << o->name();
        }
        return names;
    }
    using Names = std::set<std::string>;

    // Members are initialised in the order they are declared here, and the constructor uses root
    // to make mid and mid to make leaf, so that order must stay. The world owns the objects: once
    // one is freed, its reference must not be used.
    SceneObject& root;
    SceneObject& mid;
    SceneObject& leaf;
    SceneObject& side;
    SceneObject& other;
};

TEST_F(MovedTransformsTest, NewObjectsAreListedUntilTheListIsCleared) {
    EXPECT_EQ(Listed(), (Names{"root", "mid", "leaf", "side", "other"}));
    world().ClearMovedTransforms();
    EXPECT_EQ(Listed(), Names{});
    // Only the new child is listed. Its parent leaf did not change, so it stays off the list.
    SceneObject& late = world().CreateObject("late", &leaf.transform());
    EXPECT_EQ(Listed(), Names{"late"});
    // A child made under a listed parent is listed, so that the parent's subtree stays wholly listed.
    world().ClearMovedTransforms();
    // This lists mid, leaf and late, so the next object is created under a parent that is already
    // listed.
    mid.transform().SetLocalPosition({1, 0, 0});
    world().CreateObject("later", &late.transform());
    EXPECT_EQ(Listed(), (Names{"mid", "leaf", "late", "later"}));
}

// The change is a plain function pointer, so the lambdas below can capture nothing and get the
// world and the objects as arguments.
struct ChangeCase {
    const char* name;
    void (*change)(World& world, SceneObject& root, SceneObject& mid, SceneObject& leaf, SceneObject& other);
    std::set<std::string> listed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
// It has to stay in the namespace of ChangeCase to be found.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class MovedTransformsChangeTest : public MovedTransformsTest,
                                  public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(MovedTransformsChangeTest, ListsTheChangedTransformWithItsWholeSubtreeAndNothingElse) {
    const ChangeCase& c = GetParam();
    // The fixture's own creations are on the list at this point and would hide what the change
    // adds.
    world().ClearMovedTransforms();
    c.change(world(), root, mid, leaf, other);
    EXPECT_EQ(Listed(), c.listed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MovedTransformsChangeTest,
    ::testing::Values(ChangeCase{"local position of the root",
                                 [](World&, SceneObject& r, SceneObject&, SceneObject&, SceneObject&) {
                                     // The whole tree under root follows, while other, a root of
                                     // its own, stays off.
                                     r.transform().SetLocalPosition({0, 1, 0});
                                 },
                                 {"root", "mid", "leaf", "side"}},
                      ChangeCase{"world rotation of the middle",
                                 [](World&, SceneObject&, SceneObject& m, SceneObject&, SceneObject&) {
                                     // A rotation set in world space lists the subtree just as a
                                     // local change does.
                                     m.transform().SetRotation(Quaternion::Euler({0, 90, 0}));
                                 },
                                 {"mid", "leaf"}},
                      ChangeCase{"scale of the leaf",
                                 [](World&, SceneObject&, SceneObject&, SceneObject& l, SceneObject&) {
                                     l.transform().SetLocalScale({2, 2, 2});
                                 },
                                 {"leaf"}},
                      ChangeCase{"the leaf first, then the root, then the leaf again: each once",
                                 [](World&, SceneObject& r, SceneObject&, SceneObject& l, SceneObject&) {
                                     // The leaf is on the list before its ancestors. Moving the
                                     // root must still list mid and side and must not add the leaf
                                     // again, and the last move adds nothing.
                                     l.transform().Translate({1, 0, 0});
                                     r.transform().Translate({1, 0, 0});
                                     l.transform().Translate({1, 0, 0});
                                 },
                                 {"root", "mid", "leaf", "side"}},
                      ChangeCase{"the middle moved out to a root of its own",
                                 [](World&, SceneObject&, SceneObject& m, SceneObject&, SceneObject&) {
                                     // Only the branch that moves is listed; root, which loses a
                                     // child, is not.
                                     m.transform().SetParent(nullptr);
                                 },
                                 {"mid", "leaf"}},
                      ChangeCase{"the middle moved under another root, keeping its local values",
                                 [](World&, SceneObject&, SceneObject& m, SceneObject&, SceneObject& o) {
                                     // Neither the old parent nor the new one is listed, only the
                                     // branch that changed hands.
                                     m.transform().SetParent(&o.transform(), false);
                                 },
                                 {"mid", "leaf"}},
                      ChangeCase{"the middle's destroy asked for",
                                 [](World& w, SceneObject&, SceneObject& m, SceneObject&, SceneObject&) {
                                     // The request alone lists the subtree. No frame is stepped,
                                     // so the objects are still there when the list is read.
                                     w.Destroy(m);
                                 },
                                 {"mid", "leaf"}},
                      ChangeCase{"a move refused and a destroy delayed change nothing",
                                 [](World& w, SceneObject& r, SceneObject& m, SceneObject&, SceneObject&) {
                                     m.transform().SetParent(&r.transform());  // its parent already
                                     // With a delay, nothing is listed until the time is up.
                                     w.Destroy(m, 1.0f);
                                 },
                                 {}}));

TEST_F(MovedTransformsTest, ABranchMovedUnderAListedParentIsListedAndAFurtherMoveOfThatParentReachesIt) {
    world().ClearMovedTransforms();
    other.transform().SetLocalPosition({5, 0, 0});
    // The new parent is listed before the branch arrives, so the branch must join the list on
    // attaching, or part of a listed parent's subtree would be missing.
    mid.transform().SetParent(&other.transform(), false);
    EXPECT_EQ(Listed(), (Names{"other", "mid", "leaf"}));
    world().ClearMovedTransforms();
    // Only other is changed here; mid and leaf get listed through their new parent.
    other.transform().SetLocalPosition({6, 0, 0});
    EXPECT_EQ(Listed(), (Names{"other", "mid", "leaf"}));
}

TEST_F(MovedTransformsTest, ADelayedDestroyListsItsSubtreeWhenItsTimeComes) {
    world().Destroy(mid, 0.05f);
    world().ClearMovedTransforms();
    // One frame is 1/60 s, about 0.017 s, which is short of the 0.05 s delay. The five frames
    // after it bring the total to 0.1 s.
    StepFrames(1);
    EXPECT_EQ(Listed(), Names{});
    StepFrames(5);  // due, destroyed and freed: gone from the list with the objects
    EXPECT_EQ(world().FindByName("root/mid"), nullptr);
    EXPECT_EQ(Listed(), Names{});

    // Under a guard the destroyed tree stays in memory, dying, and listed.
    world().ClearMovedTransforms();
    {
        // The guard holds back the freeing, which is why side can still be read after
        // DestroyImmediate. When the block ends side is freed and leaves the list, so it must not
        // be touched after that.
        World::TreeGuard guard(world());
        world().DestroyImmediate(side);
        EXPECT_TRUE(side.dying());
        EXPECT_EQ(Listed(), Names{"side"});
    }
    EXPECT_EQ(Listed(), Names{});
}

TEST_F(MovedTransformsTest, FreedTransformsLeaveTheListWhereverTheyStoodOnIt) {
    // Listed first, in the middle and last: each freed one is taken out and the others keep their places.
    world().ClearMovedTransforms();
    // The order of these three steps sets the order of the list: other first, then root with its
    // subtree, then last.
    other.transform().SetLocalPosition({1, 0, 0});
    root.transform().SetLocalPosition({1, 0, 0});
    SceneObject& last = world().CreateObject("last");
    ASSERT_EQ(world().movedTransforms().front(), &other.transform());
    ASSERT_EQ(world().movedTransforms().back(), &last.transform());
    world().DestroyImmediate(other);
    EXPECT_EQ(Listed(), (Names{"root", "mid", "leaf", "side", "last"}));
    // Takes two entries out of the middle at once, since leaf is freed with its parent.
    world().DestroyImmediate(mid);
    EXPECT_EQ(Listed(), (Names{"root", "side", "last"}));
    world().DestroyImmediate(last);
    EXPECT_EQ(Listed(), (Names{"root", "side"}));
    world().ClearMovedTransforms();
    // After the removals the list must still clear and fill correctly, and root must no longer
    // reach the freed mid and leaf.
    root.transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(Listed(), (Names{"root", "side"}));
}

// The fixture has one world only, so this test builds two that are alive together. Each has its
// own data folder, and the folders are declared first so that they are deleted after the worlds
// that use them.
TEST(MovedTransformsWorldsTest, EachWorldListsOnlyItsOwnTransforms) {
    testing_support::TempDir dirA;
    testing_support::TempDir dirB;
    WorldSettings a;
    a.dataDir = dirA.path();
    WorldSettings b;
    b.dataDir = dirB.path();
    World first(a);
    World second(b);
    SceneObject& x = first.CreateObject("x");
    second.CreateObject("y");
    first.ClearMovedTransforms();
    second.ClearMovedTransforms();
    x.transform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(first.movedTransforms().size(), 1u);
    // Both lists were cleared, so an entry here could only have come from the other world's
    // change.
    EXPECT_TRUE(second.movedTransforms().empty());
}

}  // namespace
