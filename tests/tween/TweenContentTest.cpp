// Tween steps, sequences and the tweener as level authors write them: the sample
// files under content/ loaded through the content pipeline and played in a
// stepped world, and the error lines for bad step files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "events/EventTypes.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"
#include "tween/DOSteps.h"
#include "tween/DOTweener.h"
#include "tween/TweenTypes.h"

using bulwark::events::RegisterEventTypes;
using bulwark::tween::DOAnchorMover;
using bulwark::tween::DOBase;
using bulwark::tween::DOer;
using bulwark::tween::DOerType;
using bulwark::tween::DOJumper;
using bulwark::tween::DOLookAt;
using bulwark::tween::DOMover;
using bulwark::tween::DOPather;
using bulwark::tween::DORotator;
using bulwark::tween::DOSequence;
using bulwark::tween::DOTweener;
using bulwark::tween::RegisterTweenTypes;

using namespace engine;
using testing_support::TempDir;
using testing_support::WorldTest;

namespace {

// Tight enough for values read at exact frame times; checks that follow a chain of completion
// lists pass a wider tolerance.
constexpr float kNear = 1e-3f;

// Each axis is checked on its own, so a failure shows which one is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Yaw of a transform in [0, 360).
float Yaw(const Transform& t) {
    return t.localEulerAngles().y;
}

// The content root and the type names are set up in the constructor, before a test body can load
// anything. Tests that write their own files point the store to a temporary folder afterwards.
class TweenContentTest : public WorldTest {
protected:
    TweenContentTest() {
        testing_support::UseShippedContent(world());
        RegisterTweenTypes();
        RegisterEventTypes();
        RegisterUiTypes();
    }

    content::AssetStore& store() { return world().GetSystem<content::AssetStore>(); }

    /// Steps whole frames until `seconds` of game time have passed since the test began.
    void StepTo(double seconds) {
        // The total is rounded, not each step, so errors do not add up: StepTo(0.2) runs 12 frames
        // and a following StepTo(0.75) runs 45 - 12 = 33. Times must not go backwards within a
        // test.
        int target = static_cast<int>(std::lround(seconds * 60.0));
        StepFrames(target - frames_);
        frames_ = target;
    }

    // Counts only the frames stepped through StepTo. A test that also calls StepFrames directly
    // would shift its later StepTo times by that many frames.
    int frames_ = 0;
};

// ------------------------------------------------------------------ one asset per step kind

struct StepCase {
    // Used both as the file name of the step and as the name of the object it is played on.
    const char* asset;
    /// Prepares the target (a fresh scene object) before the step is played on it.
    std::function<void(SceneObject&)> setUp;
    // Rounded to whole frames of 1/60 s, so a time between two frames is checked at the nearer
    // one.
    double at;  ///< seconds after the play
    std::function<void(SceneObject&)> check;
};

// Each case checks its step part of the way through, where a wrong duration, easing or start value
// shows; at the end many of these mistakes would be hidden.
TEST_F(TweenContentTest, EachSampleStepMovesItsTargetAsAuthored) {
    auto rect = [](SceneObject& o) -> RectTransform& { return *o.GetComponent<RectTransform>(); };
    const std::vector<StepCase> cases = {
        {"Rise",
         [](SceneObject& o) {
             // Non-zero x and z, so that an axis which should be left alone but is driven to 0
             // would be noticed.
             o.transform().SetPosition({3, 0, 5});
         },
         0.5,
         [](SceneObject& o) {
             ExpectNear(o.transform().position(), {3, 1, 5});
         }},  // x and z keep theirs
        {"Turn", nullptr, 0.25, [](SceneObject& o) { EXPECT_NEAR(Yaw(o.transform()), 45, 0.01f); }},
        {"Spin", nullptr, 2.25,
         [](SceneObject& o) { EXPECT_NEAR(Yaw(o.transform()), 90, 0.01f); }},  // endless: third turn
        {"Grow", nullptr, 0.25,
         [](SceneObject& o) {
             ExpectNear(o.transform().localScale(), {1.5, 1.5, 1.5});
         }},
        {"Hop",
         [](SceneObject& o) {
             o.transform().SetPosition({0, 0, 3});
         },
         0.25,
         [](SceneObject& o) {
             ExpectNear(o.transform().position(), {1, 1, 3});
         }},  // top of the first hop
        {"Face", nullptr, 0.5,
         [](SceneObject& o) {
             Vector3 f = o.transform().forward();
             Vector3 want = Vector3(-10, 0, 2).Normalized();
             // The wanted direction is level and has length 1, so matching x and z also means that
             // the forward vector has almost no vertical part.
             ExpectNear({f.x, 0, f.z}, want);
         }},
        {"Patrol",
         [](SceneObject& o) {
             o.transform().SetPosition({0, 2, 0});
         },
         1.0,
         [](SceneObject& o) {
             // Half of the path is 3 units: 2 along x and 1 along z. The height of 2 comes from
             // the start position and is kept.
             ExpectNear(o.transform().position(), {2, 2, 1});
         }},  // half of 6 units
        {"Slide In", [](SceneObject& o) { o.AddComponent<RectTransform>(); }, 0.25,
         [&](SceneObject& o) {
             // The step puts the panel at y = -200 when it is played, so at -100 it has come up by
             // 100.
             EXPECT_NEAR(rect(o).anchoredPosition.x, 0, kNear);
             EXPECT_NEAR(rect(o).anchoredPosition.y, -100, kNear);
         }},
        {"Widen",
         [](SceneObject& o) {
             // The width goes from 200 to 300 over 2 s, so at 31 frames the raw value is 200 + 100
             // * (31 / 60) / 2 = 225.83. At 30 frames it would be exactly 225 and could not show
             // whether the value is snapped.
             o.AddComponent<RectTransform>().sizeDelta = {200, 80};
         },
         31.0 / 60.0,
         [&](SceneObject& o) {
             EXPECT_EQ(rect(o).sizeDelta.x, 226.0f);  // 225.8 snapped
             EXPECT_EQ(rect(o).sizeDelta.y, 80.0f);
         }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.asset);
        // A fresh object per case, so no case inherits a position, rotation or component from the
        // one before.
        SceneObject& target = world().CreateObject(c.asset);
        if (c.setUp) {
            c.setUp(target);
        }
        auto& step = store().Load<DOBase>(std::string("assets/tweens/") + c.asset + ".asset.json");
        TweenPtr tween = step.PlayTween(&target);
        // A failed ASSERT leaves the whole test, so the cases after it are not run; the checks
        // that follow need the tween.
        ASSERT_NE(tween, nullptr);
        StepFrames(static_cast<int>(std::lround(c.at * 60.0)));
        c.check(target);
        // All cases share one world, and "Spin" never ends by itself, so each tween is stopped
        // before the frames of the next case are stepped.
        tween->Kill();
    }
}

TEST_F(TweenContentTest, FromPositionIsTakenAtOnceWhenTheStepIsPlayed) {
    SceneObject& panel = world().CreateObject("Panel");
    auto& rect = panel.AddComponent<RectTransform>();
    // No frame is stepped before the check, so the start position must be applied by PlayTween
    // itself. The target is the component here, while the cases above pass the scene object; the
    // step takes either.
    store().Load<DOAnchorMover>("assets/tweens/Slide In.asset.json").PlayTween(&rect);
    EXPECT_EQ(rect.anchoredPosition, Vector2(0, -200));
}

TEST_F(TweenContentTest, OmittedFieldsKeepTheirDefaults) {
    auto& hop = store().Load<DOJumper>("assets/tweens/Hop.asset.json");
    EXPECT_EQ(hop.Ease, Ease::Unset);
    EXPECT_EQ(hop.LoopCount, 0);
    EXPECT_FALSE(hop.IsLocal);
    auto& face = store().Load<DOLookAt>("assets/tweens/Face.asset.json");
    EXPECT_EQ(face.Up, Vector3(0, 1, 0));
    EXPECT_EQ(face.AxisConstraint, AxisConstraint::Y);
    auto& spin = store().Load<DORotator>("assets/tweens/Spin.asset.json");
    EXPECT_EQ(spin.Vibrato, 10);
    EXPECT_EQ(spin.Randomness, 90.0f);
    EXPECT_EQ(spin.RotateMode, RotateMode::FastBeyond360);
}

// ------------------------------------------------------------------ the demo template

class TweenDemoTest : public TweenContentTest {
protected:
    // Each call makes a separate copy of the template, and `at` places its root. The tweens marked
    // for creation and enabling are already playing when this returns.
    SceneObject& MakeDemo(Vector3 at = {}) {
        return Instantiate(store().Load<Template>("templates/Tween Demo.template.json"), at);
    }
    // The name must be that of an object in the demo: the result of the search is dereferenced
    // without a check, and so is the component in Tweener below.
    Transform& Part(SceneObject& demo, const char* name) { return *demo.transform().Find(name); }
    DOTweener& Tweener(SceneObject& demo) { return *demo.GetComponent<DOTweener>(); }
};

TEST_F(TweenDemoTest, EntriesPlayByThemselvesAsAuthored) {
    SceneObject& demo = MakeDemo();
    DOTweener& tweener = Tweener(demo);
    // Creation and enabling have run: the awake and enabled entries play at once...
    EXPECT_NE(tweener.Played("Spin"), nullptr);
    EXPECT_NE(tweener.Played("Slide In"), nullptr);
    EXPECT_EQ(Part(demo, "Panel").sceneObject().GetComponent<RectTransform>()->anchoredPosition,
              Vector2(0, -200));
    // ...the start entries wait for the first frame, and the others for a call.
    EXPECT_EQ(tweener.Played("Intro"), nullptr);
    EXPECT_EQ(tweener.Played("Widen"), nullptr);
    // One frame is enough for the start entries and far too short for a completion list to have
    // played anything further, so the hop and the patrol are still absent.
    StepFrames(1);
    EXPECT_NE(tweener.Played("Intro"), nullptr);
    EXPECT_NE(tweener.Played("Widen"), nullptr);
    EXPECT_EQ(tweener.Played("Hop"), nullptr);
    EXPECT_EQ(tweener.Played("Patrol"), nullptr);

    // Re-enabling replays only the enabled entry.
    TweenPtr spin = tweener.Played("Spin");
    TweenPtr slide = tweener.Played("Slide In");
    // The whole object is switched here, not just the component. The spin keeps its tween because
    // creation happens once, while the panel's slide is played anew.
    demo.SetActive(false);
    demo.SetActive(true);
    EXPECT_EQ(tweener.Played("Spin"), spin);
    EXPECT_NE(tweener.Played("Slide In"), slide);
}

TEST_F(TweenDemoTest, IntroSequenceMovesTheBoxAtChosenTimes) {
    SceneObject& demo = MakeDemo();
    Transform& box = Part(demo, "Box");
    StepTo(0.2);  // rise and turn side by side
    // The rise covers 2 units in 1 s, giving 0.4 at 0.2 s; the turn covers 90 degrees in 0.5 s,
    // giving 36.
    ExpectNear(box.localPosition(), {0, 0.4f, 0});
    EXPECT_NEAR(Yaw(box), 36, 0.01f);
    StepTo(0.75);  // the turn is done, the rise goes on
    ExpectNear(box.localPosition(), {0, 1.5f, 0});
    EXPECT_NEAR(Yaw(box), 90, 0.01f);
    ExpectNear(box.localScale(), {1, 1, 1});
    StepTo(1.25);  // the grow is appended after the rise
    ExpectNear(box.localPosition(), {0, 2, 0});
    // The rise ends at 1 s and the grow takes 0.5 s from scale 1 to 2, so at 1.25 s it is half
    // done.
    ExpectNear(box.localScale(), {1.5f, 1.5f, 1.5f});
    // The sequence's completion list plays the patrol, whose completion list plays the look-at.
    StepTo(2.5);
    ExpectNear(box.localScale(), {2, 2, 2});
    // The sequence ends at 1.5 s and the patrol takes 2 s, so it is half done here, at the same
    // point as in the single-step test. It covers 3 units per second, or 0.05 per frame, and the
    // wider tolerance leaves room for a start one frame later.
    ExpectNear(box.localPosition(), {2, 2, 1}, 0.05f);
    StepTo(4.2);
    ExpectNear(box.localPosition(), {0, 2, 2});
    Vector3 f = box.forward();
    // The patrol ends at about 3.5 s, which leaves the look-at time to finish. The box now stands
    // at z = 2, level in z with the point (-10, 0, 2) it looks at, so the direction is straight
    // along negative x.
    ExpectNear({f.x, 0, f.z}, {-1, 0, 0});
    EXPECT_NE(Tweener(demo).Played("Face"), nullptr);
}

TEST_F(TweenDemoTest, AuthoredListsPlayKillAndCompleteByName) {
    SceneObject& demo = MakeDemo();
    DOTweener& tweener = Tweener(demo);
    Transform& ball = Part(demo, "Ball");
    auto& panel = *Part(demo, "Panel").sceneObject().GetComponent<RectTransform>();

    StepTo(0.2);
    // The spin makes one turn per second, so 0.2 s gives 360 * 0.2 = 72 degrees.
    EXPECT_NEAR(Yaw(ball), 72, 0.01f);  // spinning since creation
    EXPECT_EQ(tweener.Played("Hop"), nullptr);

    // At 0.25 s the sequence raises the beat channel; the listener's list plays the hop, and the hop's
    // start list kills the spin where it is.
    StepTo(0.5);
    EXPECT_NE(tweener.Played("Hop"), nullptr);
    EXPECT_EQ(tweener.Played("Spin"), nullptr);
    // The hop began at 0.25 s, so it is at the top of its first arc, as in the single-step test.
    ExpectNear(ball.position(), {1, 1, 3}, 0.05f);
    // The angle is kept and compared again at 1 s; at one turn per second a spin that was still
    // running would have moved on by half a turn.
    float stopped = Yaw(ball);
    EXPECT_GT(stopped, 72.0f);
    StepTo(1.0);
    EXPECT_FLOAT_EQ(Yaw(ball), stopped);
    // Half of the way from 200 to 300. The tolerance covers one frame of widening, about 0.83,
    // because this entry starts with the first frame and not at creation.
    EXPECT_NEAR(panel.sizeDelta.x, 250, 1.0f);  // widening over 2 s

    // The hop ends at 1.25 s; its completion list completes the widening at once.
    StepTo(1.3);
    ExpectNear(ball.position(), {4, 0, 3});
    // Left alone, the widening would need until about 2 s, so the full width at 1.3 s can only
    // come from the hop's completion list.
    EXPECT_EQ(panel.sizeDelta, Vector2(300, 80));
    EXPECT_EQ(tweener.Played("Widen"), nullptr);

    // The beat at the sequence's end plays the hop again, from where the ball is now.
    StepTo(1.8);
    // The sequence ended at 1.5 s, so the second hop is 0.3 s old. The hop leads to x = 4, where
    // the ball already is, so only its height changes.
    EXPECT_NEAR(ball.position().x, 4, kNear);
    EXPECT_GT(ball.position().y, 0.5f);
    EXPECT_NE(tweener.Played("Patrol"), nullptr);
}

TEST_F(TweenDemoTest, EachCopyAnimatesItsOwnObjects) {
    SceneObject& first = MakeDemo();
    SceneObject& second = MakeDemo({10, 0, 0});
    StepTo(0.2);
    ExpectNear(Part(first, "Box").position(), {0, 0.4f, 0});
    // The offset of 10 is kept while the height matches the first copy, so the second box is moved
    // within its own demo and not towards the first one's position.
    ExpectNear(Part(second, "Box").position(), {10, 0.4f, 0});
    EXPECT_NEAR(Yaw(Part(first, "Ball")), 72, 0.01f);
    EXPECT_NEAR(Yaw(Part(second, "Ball")), 72, 0.01f);
}

TEST_F(TweenContentTest, ValueKindsReadByNameAsTheirStoredNumbers) {
    // Local to the test, so the folder is removed before the fixture and its world are destroyed.
    TempDir root;
    std::filesystem::create_directories(root.File("assets"));
    store().SetContentRoot(root.path());
    testing_support::WriteFile(root.File("assets/Path.asset.json"),
                               R"({"type": "DOPather", "Ease": "InOutBounce",
        "LoopType": "Incremental", "PathType": "CubicBezier", "PathMode": "TopDown2D"})");
    testing_support::WriteFile(root.File("assets/Shake.asset.json"),
                               R"({"type": "DOMover", "Ease": "InOutFlash",
        "LoopType": "Yoyo", "Type": "Shake", "TargetPosition": {"ToType": "ToY"}})");
    auto& path = store().Load<DOPather>("assets/Path.asset.json");
    // The casts pin the numbers behind the names. Content may also write such a value as a number,
    // so changing the order of an enum would change the meaning of those files even though the
    // names still read correctly.
    EXPECT_EQ(static_cast<int>(path.Ease), 31);
    EXPECT_EQ(static_cast<int>(path.LoopType), 2);
    EXPECT_EQ(static_cast<int>(path.PathType), 2);
    EXPECT_EQ(static_cast<int>(path.PathMode), 2);
    auto& shake = store().Load<DOMover>("assets/Shake.asset.json");
    EXPECT_EQ(static_cast<int>(shake.Ease), 35);
    EXPECT_EQ(static_cast<int>(shake.LoopType), 1);
    EXPECT_EQ(static_cast<int>(shake.Type), 2);
    // The same number that the selective vector among the bad files writes directly as "ToType":
    // 4.
    EXPECT_EQ(static_cast<int>(shake.TargetPosition.ToType), 4);
}

// ------------------------------------------------------------------ bad files

struct BadFile {
    const char* what;
    const char* file;  ///< relative to the content root
    const char* json;
    // The path inside the JSON to the offending value, with array entries by index. Only its
    // beginning has to match, so the reported location may go deeper.
    const char* location;
    const char* problem;  ///< a fragment of the message
};

// The cases share one content root. Each file is written just before it is loaded, and a failed
// load must leave nothing in the store.
TEST_F(TweenContentTest, BadStepFilesAreRefusedWithOneLine) {
    TempDir root;
    std::filesystem::create_directories(root.File("assets"));
    std::filesystem::create_directories(root.File("templates"));
    store().SetContentRoot(root.path());
    // The one good step among these files. It is the first entry of the longer loop, which is why
    // that error must point to entry 1 and not to entry 0.
    testing_support::WriteFile(root.File("assets/Move.asset.json"), R"({"type": "DOMover", "Duration": 1})");
    // Refers to the Loop file, which does not exist until its own case writes it. That is no
    // problem because nothing loads this file earlier; the load of Loop reaches it and is led back
    // to itself.
    testing_support::WriteFile(
        root.File("assets/Back.asset.json"),
        R"({"type": "DOSequence", "DOers": [{"DOer": {"Tween": {"asset": "assets/Loop.asset.json"}}}]})");
    const std::vector<BadFile> cases = {
        {"wrong type", "assets/A.asset.json", R"({"type": "DOMover", "Duration": "fast"})", "/Duration",
         "expected a number, got a string"},
        {"unknown field", "assets/B.asset.json", R"({"type": "DOMover", "Durations": 1})", "/Durations",
         "Durations"},
        {"wrong type in a selective vector", "assets/C.asset.json",
         R"({"type": "DOMover", "TargetPosition": {"ToType": 4, "x": "1"}})", "/TargetPosition/x",
         "expected a number"},
        {"unknown enum name", "assets/D.asset.json", R"({"type": "DORotator", "RotateMode": "Slow"})",
         "/RotateMode", "unknown value 'Slow'"},
        {"unknown field of an entry", "assets/E.asset.json",
         R"({"type": "DOSequence", "DOers": [{"DOerType": "Join", "Doer": {}}]})", "/DOers/0/Doer", "Doer"},
        {"scene object in a sequence asset", "assets/F.asset.json",
         R"({"type": "DOSequence", "DOers": [{"DOer": {"Target": {"ref": "Box"}}}]})", "/DOers/0/DOer/Target",
         "only to other assets"},
        {"sequence that contains itself", "assets/Self.asset.json",
         R"({"type": "DOSequence", "DOers": [{"DOer": {"Tween": {"asset": "assets/Self.asset.json"}}}]})",
         "/DOers/0/DOer/Tween",
         "the sequence contains itself (assets/Self.asset.json -> assets/Self.asset.json)"},
        {"sequence that contains itself through another", "assets/Loop.asset.json",
         R"({"type": "DOSequence", "DOers": [{"DOer": {"Tween": {"asset": "assets/Move.asset.json"}}},
                                             {"DOerType": 1, "DOer": {"Tween": {"asset": "assets/Back.asset.json"}}}]})",
         "/DOers/1/DOer/Tween",
         "contains itself (assets/Loop.asset.json -> assets/Back.asset.json -> assets/Loop.asset.json)"},
        {"tweener list call without its name", "templates/T.template.json",
         R"({"name": "T", "components": [{"type": "DOTweener", "_baseDOers": [{"tweenName": "A",
             "tween": {"OnComplete": [{"target": {"ref": ".", "component": "DOTweener"}, "call": "PlayNamed"}]}}]}]})",
         "/components/0/_baseDOers/0/tween/OnComplete/0", "PlayNamed"},
        {"unknown play option", "templates/U.template.json",
         R"({"name": "U", "components": [{"type": "DOTweener", "_baseDOers": [{"playOptions": "OnStart"}]}]})",
         "/components/0/_baseDOers/0/playOptions",
         "known: DontPlay, PlayOnEnabled, PlayOnAwake, PlayOnStart"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFile(root.File(c.file), c.json);
        try {
            store().Load(c.file);
            // Reached only when the load did not throw. Exceptions other than ContentError are not
            // caught here, so they end the test as a failure.
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            std::string line = e.what();
            // The message must stay on one line even when it carries a chain of asset paths, as in
            // the two cases of sequences that contain themselves.
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_NE(e.file().find(c.file), std::string::npos) << line;
            // A reverse search limited to position 0 is a test for a prefix, while the file and
            // the problem text may match anywhere.
            EXPECT_EQ(e.location().rfind(c.location, 0), 0u) << line;
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << line;
        }
        EXPECT_EQ(store().Find(c.file), nullptr);  // nothing of a failed load is kept
    }
}

}  // namespace
