// Clips and controllers as authors write them: the sample files under content/
// played on a figure built from a scene snippet, and one error line (file and
// JSON location) for each kind of bad file.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "platform/math/Mathf.h"
#include "support/ContentFolderTest.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Runs against the content that ships with the game rather than files written by the test, so
// renaming a state, parameter or limb in the sample breaks it.
class SampleContentTest : public testing_support::WorldTest {
protected:
    SampleContentTest() {
        testing_support::UseShippedContent(world());
        // The loader finds types by the names in the JSON, so "Animator" has to be registered
        // before a scene that uses it is loaded.
        RegisterAnimationTypes();
    }
};

// The character sample drives "Hips" and the limbs below it; "move" switches Idle and Walk.
TEST_F(SampleContentTest, TheSampleCharacterWalksWhileMoveIsSet) {
    // The child names and their nesting matter: curves find their targets by path below the
    // Animator's object, so a limb that is renamed or moved would not be driven.
    auto roots = content::LoadSceneJson(world(), R"({"objects": [{
        "name": "Figure",
        "components": [{"type": "Animator",
                        "controller": {"asset": "assets/animation/Sample Character.asset.json"}}],
        "children": [{"name": "Hips", "children": [
            {"name": "LeftUpperLeg"}, {"name": "RightUpperLeg"},
            {"name": "Spine", "children": [{"name": "LeftUpperArm"}, {"name": "RightUpperArm"}]}]}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    Animator* animator = roots[0]->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Find is called once per level and its result is used unchecked, so these names must match
    // the snippet above.
    Transform& leftLeg = *roots[0]->transform().Find("Hips")->Find("LeftUpperLeg");

    StepFrames(3);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(leftLeg.localEulerAngles().x, 0.0f, 1e-3f);
    animator->SetBool("move", true);
    StepSeconds(0.75);  // the blend is over; the walk is three quarters through its first pass
    EXPECT_EQ(animator->currentStateName(), "Walk");
    // With the blend finished, the leg's angle comes from Walk alone and can be compared with that
    // clip's keys.
    EXPECT_FALSE(animator->IsInTransition());
    // Left leg keys: -25 at 0, +25 at 0.5, -25 at 1 (smooth): past half way back, so between 0 and 25.
    float pitch = Mathf::DeltaAngle(0.0f, leftLeg.localEulerAngles().x);
    // Euler angles may be reported as 0 to 360, where a pitch of -10 reads as 350. DeltaAngle from
    // 0 gives the signed angle, so the bounds tell a forward swing from a backward one. The strict
    // lower bound also fails for a leg that never moved.
    EXPECT_GT(pitch, 0.0f);
    EXPECT_LT(pitch, 25.0f);
}

// One faulty file and the error it must give. The name also becomes part of the test's name, so it
// has to be unique and made only of letters, digits and underscores.
struct BadFile {
    std::string name;
    std::string json;
    // The path to the faulty value inside the JSON, with list positions counted from 0. It is
    // compared in full.
    std::string location;
    // A piece of the expected message, searched for within it, so the rest of the wording may
    // change freely.
    std::string problem;
};

// Cases print as their names in test lists.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture that supplies Write and store() with the interface that supplies GetParam, so
// each BadFile runs as a test of its own with a newly built fixture.
class BadAnimationFileTest : public testing_support::ContentFolderTest,
                             public ::testing::WithParamInterface<BadFile> {
protected:
    // Without the registration a file would fail on its unknown type, before the fault it is meant
    // to show.
    BadAnimationFileTest() { RegisterAnimationTypes(); }
};

TEST_P(BadAnimationFileTest, IsOneErrorAtItsLocation) {
    const BadFile& c = GetParam();
    Write("assets/Walk.asset.json", R"({"type": "AnimationClip", "length": 1})");
    Write("assets/Bad.asset.json", c.json);
    try {
        store().Load("assets/Bad.asset.json");
        // Leaves the test at once, so the check after the catch runs only when loading has failed.
        // An exception of another type is not caught here and fails the test too.
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_NE(e.file().find("Bad.asset.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.location(), c.location) << e.what();
        EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
    // A file that failed must not stay in the store, or a later lookup would hand out a half-read
    // asset.
    EXPECT_EQ(store().Find("assets/Bad.asset.json"), nullptr);
}

// Members without the outer braces, to be joined into a controller by Controller(). Only Idle and
// Walk exist here, which is what makes "Run" and "Fly" missing states in the cases.
const char* const kStates = R"("states": [{"name": "Idle"}, {"name": "Walk"}])";
// One Bool and one Float, so that a case can apply a test to a parameter of the wrong kind, such
// as Equals to n.
const char* const kMove =
    R"("parameters": [{"name": "move", "kind": "Bool"}, {"name": "n", "kind": "Float"}])";

// Puts the type in front and closes the object. The comma is already there, so body must hold at
// least one member and must not begin with a comma; members added after the first bring their own.
std::string Controller(const std::string& body) {
    return R"({"type": "AnimatorController", )" + body + "}";
}

// An error is placed as near the fault as possible. In the first case transition 0 is good and
// transition 1 names Run, giving /transitions/1/to. A missing call is reported at the path it
// would have had, while a transition lacking both from and anyState is reported as a whole. Cases
// about state names give an exit time or a condition, so the rule against transitions that always
// fire does not apply. UnknownProperty has an empty key list too, so the property must be reported
// first. The function at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, BadAnimationFileTest,
    ::testing::Values(
        BadFile{
            "TransitionToAMissingState",
            Controller(
                std::string(kMove) + ", " + kStates +
                R"(, "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "move"}]},
                                                {"from": "Walk", "to": "Run", "conditions": [{"parameter": "move"}]}])"),
            "/transitions/1/to", "no state named 'Run'"},
        BadFile{"TransitionFromAMissingState",
                Controller(std::string(kMove) + ", " + kStates +
                           R"(, "transitions": [{"from": "Fly", "to": "Walk", "exitTime": 1}])"),
                "/transitions/0/from", "no state named 'Fly'"},
        BadFile{"TransitionWithoutFromOrAnyState",
                Controller(std::string(kStates) + R"(, "transitions": [{"to": "Walk", "exitTime": 1}])"),
                "/transitions/0", "needs a 'from' state"},
        BadFile{"TransitionThatWouldAlwaysFire",
                Controller(std::string(kStates) + R"(, "transitions": [{"from": "Idle", "to": "Walk"}])"),
                "/transitions/0", "needs conditions or an exit time"},
        BadFile{
            "ConditionOnAnUnknownParameter",
            Controller(
                std::string(kMove) + ", " + kStates +
                R"(, "transitions": [{"anyState": true, "to": "Walk", "conditions": [{"parameter": "mvoe"}]}])"),
            "/transitions/0/conditions/0/parameter", "no parameter named 'mvoe'"},
        BadFile{"ConditionTestOfTheWrongKind",
                Controller(std::string(kMove) + ", " + kStates +
                           R"(, "transitions": [{"from": "Idle", "to": "Walk",
                                                 "conditions": [{"parameter": "n", "test": "Equals"}]}])"),
                "/transitions/0/conditions/0/test", "does not apply to 'n', a Float"},
        BadFile{"UnknownConditionTest",
                Controller(std::string(kMove) + ", " + kStates +
                           R"(, "transitions": [{"from": "Idle", "to": "Walk",
                                                 "conditions": [{"parameter": "move", "test": "Maybe"}]}])"),
                "/transitions/0/conditions/0/test", "Maybe"},
        BadFile{"TwoStatesOfOneName", Controller(R"("states": [{"name": "Idle"}, {"name": "Idle"}])"),
                "/states/1/name", "a second state named 'Idle'"},
        BadFile{"MissingDefaultState", Controller(std::string(kStates) + R"(, "defaultState": "Run")"),
                "/defaultState", "no state named 'Run'"},
        BadFile{"StateClipThatIsNoFile",
                Controller(R"("states": [{"name": "Idle", "clip": {"asset": "assets/Nothing.asset.json"}}])"),
                "/states/0/clip/asset", "Nothing.asset.json"},
        BadFile{"ParameterDefaultThatIsAList",
                Controller(R"("parameters": [{"name": "n", "kind": "Float", "default": [1, 2]}])"),
                "/parameters/0/default", "one number or true/false"},
        BadFile{
            "KeyWithTheWrongNumberOfValues",
            R"({"type": "AnimationClip", "length": 1, "curves": [{"path": "Hips", "property": "LocalRotation",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90]}]}]})",
            "/curves/0/keys/1/value", "a key of LocalRotation needs 3 values, got 2"},
        BadFile{"KeysOutOfOrder",
                R"({"type": "AnimationClip", "length": 1, "curves": [{"path": "", "property": "Alpha",
                    "keys": [{"time": 0.5, "value": 1}, {"time": 0.25, "value": 0}]}]})",
                "/curves/0/keys/1/time", "keys must be in time order"},
        BadFile{"KeyPastTheEnd",
                R"({"type": "AnimationClip", "length": 1, "curves": [{"path": "", "property": "Alpha",
                    "keys": [{"time": 1.5, "value": 1}]}]})",
                "/curves/0/keys/0/time", "outside the clip"},
        BadFile{"CurveWithoutKeys",
                R"({"type": "AnimationClip", "curves": [{"path": "", "property": "Alpha", "keys": []}]})",
                "/curves/0/keys", "at least one key"},
        BadFile{"UnknownProperty",
                R"({"type": "AnimationClip", "curves": [{"path": "", "property": "Wobble", "keys": []}]})",
                "/curves/0/property", "Wobble"},
        BadFile{"EventWithoutACall", R"({"type": "AnimationClip", "events": [{"time": 0.5}]})",
                "/events/0/call", "needs the name of the operation"},
        BadFile{"EventArgumentThatIsAList",
                R"({"type": "AnimationClip", "events": [{"time": 0.5, "call": "Ping", "arg": [1]}]})",
                "/events/0/arg", "true/false, a number or a string"},
        BadFile{"NegativeLength", R"({"type": "AnimationClip", "length": -1})", "/length",
                "below the least"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

}  // namespace
