// FindAll and FindFirst read the world's index of each looked-up type: whatever happened to the objects
// and components since the first lookup, they give what a walk over every object would give, in the
// same order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class Marker : public Behaviour {
public:
    std::string label;
};
class SpecialMarker : public Marker {};
class Other : public Component {};

// Sees what the lookups give from inside its own destroy callback.
class SelfLooker : public Behaviour {
public:
    size_t* seenInDestroy = nullptr;

protected:
    void OnDestroy() override { *seenInDestroy = world().FindAll<SelfLooker>().size(); }
};

// What a walk over every object, in creation order, finds: the lookups' definition.
template <class T>
std::vector<T*> Walk(World& world) {
    std::vector<T*> out;
    for (SceneObject* o : world.AllObjects()) {
        if (o->activeInHierarchy()) {
            for (T* c : o->GetComponents<T>()) {
                out.push_back(c);
            }
        }
    }
    return out;
}

class ComponentLookupTest : public WorldTest {
protected:
    Marker& Add(SceneObject& o, const std::string& label) {
        Marker& m = o.AddComponent<Marker>();
        m.label = label;
        return m;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (Marker* m : world().FindAll<Marker>()) {
            out.push_back(m->label);
        }
        return out;
    }
};

TEST_F(ComponentLookupTest, AComponentAddedToAnOlderObjectComesInThatObjectsPlace) {
    SceneObject& a = world().CreateObject("A");
    SceneObject& b = world().CreateObject("B");
    Add(b, "b1");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"b1"}));  // the index exists from here on
    Add(a, "a1");
    a.AddComponent<Other>();
    Add(a, "a2");
    Add(b, "b2");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    EXPECT_EQ(world().FindFirst<Marker>()->label, "a1");
    EXPECT_EQ(world().FindAll<Marker>(), Walk<Marker>(world()));
}

TEST_F(ComponentLookupTest, DerivedTypesAreFoundUnderTheirBaseAndAlone) {
    SceneObject& o = world().CreateObject("O");
    EXPECT_EQ(world().FindFirst<SpecialMarker>(), nullptr);
    Add(o, "plain");
    auto& special = o.AddComponent<SpecialMarker>();
    special.label = "special";
    EXPECT_EQ(Labels(), (std::vector<std::string>{"plain", "special"}));
    EXPECT_EQ(world().FindAll<SpecialMarker>(), std::vector<SpecialMarker*>{&special});
    EXPECT_EQ(world().FindAll<Behaviour>().size(), 2u);
}

TEST_F(ComponentLookupTest, InactiveObjectsAreLeftOutUntilTheyAreActiveAgain) {
    SceneObject& parent = world().CreateObject("Parent");
    SceneObject& child = world().CreateObject("Child", &parent.transform());
    Add(parent, "parent");
    Add(child, "child");
    parent.SetActive(false);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(world().FindFirst<Marker>(), nullptr);
    parent.SetActive(true);
    child.SetActive(false);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"parent"}));
    child.SetActive(true);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"parent", "child"}));
}

TEST_F(ComponentLookupTest, DestroyedObjectsAndComponentsGoAsTheWalkWouldLoseThem) {
    SceneObject& a = world().CreateObject("A");
    SceneObject& b = world().CreateObject("B");
    Marker& a1 = Add(a, "a1");
    Add(a, "a2");
    Add(b, "b1");
    EXPECT_EQ(Labels().size(), 3u);
    world().Destroy(a1);
    world().Destroy(b);
    EXPECT_EQ(Labels().size(), 3u);  // marked only: found until the end of the frame
    world().Step(testing_support::kFrame);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a2"}));
    world().DestroyImmediate(a);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(world().FindFirst<Marker>(), nullptr);
}

TEST_F(ComponentLookupTest, AComponentDestroyedOnItsOwnStillFindsItselfInItsDestroyCallback) {
    SceneObject& o = world().CreateObject("O");
    size_t seen = 99;
    auto& looker = o.AddComponent<SelfLooker>();
    looker.seenInDestroy = &seen;
    EXPECT_EQ(world().FindAll<SelfLooker>().size(), 1u);
    world().Destroy(looker);
    world().Step(testing_support::kFrame);
    EXPECT_EQ(seen, 1u);  // its object still listed it then
    EXPECT_TRUE(world().FindAll<SelfLooker>().empty());
}

TEST_F(ComponentLookupTest, ManyLivesAndDeathsLeaveTheLookupsRight) {
    std::vector<SceneObject*> alive;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 5; ++i) {
            SceneObject& o =
                world().CreateObject("Bullet " + std::to_string(round) + "." + std::to_string(i));
            Add(o, o.name());
            alive.push_back(&o);
        }
        // The oldest go, a component joins an old survivor, and the world frees what went.
        for (int i = 0; i < 4 && !alive.empty(); ++i) {
            world().Destroy(*alive.front());
            alive.erase(alive.begin());
        }
        if (round % 7 == 0) {
            Add(*alive.front(), "late " + std::to_string(round));
        }
        world().Step(testing_support::kFrame);
        ASSERT_EQ(world().FindAll<Marker>(), Walk<Marker>(world())) << "round " << round;
    }
    EXPECT_EQ(world().FindAll<Marker>().size(), Walk<Marker>(world()).size());
}

}  // namespace
