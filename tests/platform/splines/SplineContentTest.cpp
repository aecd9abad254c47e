// Paths as content: a path and a follower read from JSON with their enums by name, triggers whose
// authored calls stop and note, copies of a template walking their own copy of the path, and bad content
// refused with one line naming the file, the place and the problem.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Template.h"
#include "platform/splines/PathFollower.h"
#include "platform/splines/PathSpline.h"
#include "platform/splines/SplineTestSupport.h"
#include "platform/splines/SplineTypes.h"
#include "support/ContentFolderTest.h"

using namespace engine;
using namespace engine::content;
using splines_test::CallLog;
using testing_support::ContentFolderTest;

namespace {

using Notes = std::vector<std::string>;

// Loads scenes and templates from JSON text into a test world, steps that world by seconds, and
// checks where the followers end up and which authored calls arrived. The component types are
// registered first, because the JSON refers to them by name. Refs in the JSON tie a follower to
// its path and its triggers to their targets, so a test reads the outcome from the follower's
// state and from the notes in the log. The last test covers loads that must fail, and compares the
// file, location and problem carried by the exception.
class SplineContentTest : public ContentFolderTest {
protected:
    SplineContentTest() {
        RegisterSplineTypes();
        RegisterSplineTypes();  // twice is harmless
        CallLog::Register();
    }
};

// The track runs 4 along z and then 4 along x, so it is 8 long, and its object shifts it by 5 in
// z. The triggers are listed with the farther one first, and the calls name the log in different
// ways: with the component in the ref, by object alone, and with the component in front of the
// call name.
constexpr const char* kScene = R"({"objects": [
    {"name": "Log", "components": [{"type": "CallLog"}]},
    {"name": "Track", "transform": {"position": [0, 0, 5]},
     "components": [{"type": "PathSpline", "points": [[0, 0, 0], [0, 0, 4], [4, 0, 4]], "closed": false,
                     "interpolation": "Linear"}]},
    {"name": "Walker", "components": [{"type": "PathFollower",
        "path": {"ref": "Track"}, "speed": 2, "follow": true, "endMode": "BackAndForth",
        "orientation": "Heading", "turnRate": 0,
        "triggers": [
            {"distance": 5, "onPass": [{"target": {"ref": "Log", "component": "CallLog"}, "call": "Note", "arg": "stop"},
                                       {"target": {"ref": "Walker"}, "call": "StopFollowing"}]},
            {"distance": 1, "onPass": [{"target": {"ref": "Log"}, "call": "Note", "arg": "one"}]}],
        "onEnd": [{"target": {"ref": "Log"}, "call": "CallLog.Note", "arg": "end"}]}]}
]})";

TEST_F(SplineContentTest, AnAuthoredWalkerStopsWhereItsTriggerSays) {
    LoadSceneJson(world(), kScene, "walk.scene.json");
    auto& walker = *world().FindByName("Walker")->GetComponent<PathFollower>();
    auto& log = *world().FindByName("Log")->GetComponent<CallLog>();
    EXPECT_EQ(walker.endMode, PathEndMode::BackAndForth);
    EXPECT_EQ(walker.path->interpolation, PathInterpolation::Linear);
    ASSERT_EQ(walker.triggers.size(), 2u);

    // Three seconds at speed 2 would cover 6, but the trigger at 5 calls StopFollowing, so the
    // walker must rest at 5 and not where the step would have carried it. Distance 5 is 4 along z
    // plus 1 along x, local (1, 0, 4), which the track's object moves to (1, 0, 9). The notes
    // follow the order of distance, not the order of the list.
    world().Step(3.0f);
    EXPECT_EQ(log.notes, (Notes{"one", "stop"}));
    EXPECT_FALSE(walker.follow);
    EXPECT_FLOAT_EQ(walker.distance, 5.0f);
    EXPECT_NEAR(walker.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(walker.transform().position().z, 9.0f, 1e-4f) << "the path's object places the path";

    // Walking resumes from 5 without firing that trigger again, so "stop" is noted once. Two
    // seconds cover 4, and onEnd fires at 8 although the walk turns round there. On the way back
    // the walker heads along negative x, which is yaw 270.
    walker.follow = true;
    world().Step(2.0f);  // 3 to the end of the path, then 1 back
    EXPECT_EQ(log.notes, (Notes{"one", "stop", "end"}));
    EXPECT_TRUE(walker.movingBackwards());
    EXPECT_NEAR(walker.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 270.0f, 1e-3f) << "facing back along the path";
}

TEST_F(SplineContentTest, CopiesOfATemplateWalkTheirOwnPath) {
    Write("templates/Patrol.template.json", R"({"name": "Patrol", "children": [
        {"name": "Route", "components": [{"type": "PathSpline", "points": [[0, 0, 0], [0, 0, 10]],
                                           "interpolation": "Linear"}]},
        {"name": "Guard", "components": [{"type": "PathFollower", "path": {"ref": "Route"}, "speed": 1}]}]})");
    auto& patrol = static_cast<Template&>(store().Load("templates/Patrol.template.json"));
    SceneObject& a = Instantiate(patrol, Vector3{0, 0, 0});
    SceneObject& b = Instantiate(patrol, Vector3{20, 0, 0});
    world().Step(1.0f);
    auto* guardA = a.transform().Find("Guard")->sceneObject().GetComponent<PathFollower>();
    auto* guardB = b.transform().Find("Guard")->sceneObject().GetComponent<PathFollower>();
    // The ref "Route" is only a name inside the template, so each copy has to bind it to its own
    // child and not to the template's object or the other copy's.
    EXPECT_EQ(&guardA->path->sceneObject(), &a.transform().Find("Route")->sceneObject());
    // One second at speed 1 puts a guard 1 along its route. With a shared path both guards would
    // have the same x, instead of 0 and 20.
    EXPECT_NEAR(guardA->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(guardB->transform().position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(guardB->transform().position().z, 1.0f, 1e-4f);
}

TEST_F(SplineContentTest, BadPathsAreOneClearError) {
    // Each entry is spliced into "A", the second object of the scene, hence the prefix /objects/1.
    // A bad single value is located at its field, while a fault that concerns the component as a
    // whole, such as a distance past the path's length, is located at the component.
    const struct {
        const char* name;
        const char* components;  // of the object "A"; "P" is a good path 10 long
        const char* location;
        const char* problem;
    } cases[] = {
        {"a trigger beyond the path's length",
         R"({"type": "PathFollower", "path": {"ref": "P"}, "triggers": [{"distance": 4}, {"distance": 12}]})",
         "/objects/1/components/0",
         "path trigger 1 (\"triggers\") at distance 12 lies beyond the path's length 10"},
        {"a start beyond the path's length",
         R"({"type": "PathFollower", "path": {"ref": "P"}, "distance": 11})", "/objects/1/components/0",
         "starting distance"},
        {"a path of one point", R"({"type": "PathSpline", "points": [[0, 0, 0]]})", "/objects/1/components/0",
         "a path needs at least two points (\"points\"), got 1"},
        {"a follower of a path of one point, listed first",
         R"({"type": "PathFollower", "path": {"ref": "A"}, "triggers": [{"distance": 3}]},
            {"type": "PathSpline", "points": [[0, 0, 0]]})",
         "/objects/1/components/1", "at least two points"},
        {"a follower without a path", R"({"type": "PathFollower", "speed": 2})", "/objects/1/components/0",
         "the follower has no path"},
        {"a path that is not a path", R"({"type": "PathFollower", "path": {"ref": "A"}})",
         "/objects/1/components/0/path", "PathSpline"},
        {"a negative speed", R"({"type": "PathFollower", "path": {"ref": "P"}, "speed": -1})",
         "/objects/1/components/0/speed", "below the least allowed"},
        {"a negative trigger distance",
         R"({"type": "PathFollower", "path": {"ref": "P"}, "triggers": [{"distance": -1}]})",
         "/objects/1/components/0/triggers/0/distance", "below the least allowed"},
        {"an unknown end mode", R"({"type": "PathFollower", "path": {"ref": "P"}, "endMode": "Bounce"})",
         "/objects/1/components/0/endMode", "Bounce"},
        {"an unknown interpolation",
         R"({"type": "PathSpline", "points": [[0, 0, 0], [1, 0, 0]], "interpolation": "Bezier"})",
         "/objects/1/components/0/interpolation", "Bezier"},
    };
    // In the case where a follower precedes a faulty path on the same object, the error must point
    // at the path, component 1, and not at the follower that depends on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string scene = std::string(R"({"objects": [
            {"name": "P", "components": [{"type": "PathSpline", "points": [[0, 0, 0], [0, 0, 10]]}]},
            {"name": "A", "components": [)") +
                            c.components + "]}]}";
        try {
            LoadSceneJson(world(), scene, "bad.scene.json");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "bad.scene.json");
            EXPECT_EQ(e.location(), c.location) << e.what();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
        // All cases load into one world, so objects left by a failed load would still be there for
        // the next case.
        EXPECT_EQ(world().FindByName("A"), nullptr) << "nothing of a failed load stays";
    }
}

}  // namespace
