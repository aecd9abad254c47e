// The general helpers: chip formatting and counting, Add's axis pairs and warning, property
// overrides, random picks and list helpers, the debug printer, Remap and the delayed task.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "foundation/drawing/DrawingExtension.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace Extension = bulwark::foundation::Extension;
namespace ListExtensions = bulwark::foundation::ListExtensions;
using bulwark::foundation::Vector3Axis;

using namespace engine;
using testing_support::LogCapture;
using testing_support::WorldTest;

namespace {

// Checks the helpers in two groups. The plain tests cover pure functions, comparing results for
// fixed input, while the later ones use the world fixture for random picks, renderer overrides and
// work spread over frames. In those timed tests nothing advances by itself: a helper starts the
// work, and the test steps frames or seconds and looks at labels and call counts in between.
TEST(ExtensionTest, FormatChipsTable) {
    struct Case {
        float number;
        const char* text;
    };
    // Digits past the second decimal are cut, not rounded: 999999 is 999.999 thousand and shows as
    // 999.99K, never 1000.00K. Below 1000 there is no suffix and no padding.
    const Case cases[] = {
        {0, "0"},           {12.5f, "12.5"},      {999, "999"},          {1000, "1.00K"},
        {1005, "1.00K"},    {1050, "1.05K"},      {1234, "1.23K"},       {999999, "999.99K"},
        {1000000, "1.00M"}, {12345678, "12.34M"}, {2000000000, "2.00B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Extension::ChipsText(c.number), c.text) << c.number;
    }
    EXPECT_EQ(Extension::abbrevations().begin()->second, "K");
}

TEST(ExtensionTest, AddLaysTheVectorOntoTwoAxes) {
    Vector3 v{10, 20, 30};
    EXPECT_EQ(Extension::Add(v, {1, 2}, Vector3Axis::XY), (Vector3{11, 22, 30}));
    // The vector's second number goes to the second named axis, so with XZ the 2 is added to z,
    // giving 32, and y stays 20.
    EXPECT_EQ(Extension::Add(v, {1, 2}, Vector3Axis::XZ), (Vector3{11, 20, 32}));
    EXPECT_EQ(Extension::Add(v, {1, 2}, Vector3Axis::YZ), (Vector3{10, 21, 32}));
    LogCapture capture;
    // Leaving the axis out selects XYZ, which has no pair to add to. The result is then the zero
    // vector, not the unchanged argument.
    EXPECT_EQ(Extension::Add(v, {1, 2}), (Vector3{0, 0, 0}));
    EXPECT_EQ(Extension::Add(v, {1, 2}, static_cast<Vector3Axis>(42)), (Vector3{0, 0, 0}));
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.lines()[0].text, "XYZ is not with Add(Vector2, Vector3Axis)");
    EXPECT_EQ(capture.lines()[1].text, "42 is not with Add(Vector2, Vector3Axis)");
}

TEST(ExtensionTest, VectorTweaksLeaveTheArgument) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(Extension::OverrideY(v, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(Extension::AddZ(v, 1), (Vector3{1, 2, 4}));
    EXPECT_EQ(Extension::MuliplyX(v, 3), (Vector3{3, 2, 3}));
    EXPECT_EQ(Extension::Scale(v, 2, 3, 4), (Vector3{2, 6, 12}));
    EXPECT_EQ(Extension::Scale(Vector2{1, 2}, 3, 4), (Vector2{3, 8}));
    EXPECT_EQ(Extension::AddY(Vector2{1, 2}, 1), (Vector2{1, 3}));
}

TEST(ExtensionTest, RemapAndDebugStrings) {
    EXPECT_FLOAT_EQ(Extension::Remap(5, 0, 10, 100, 200), 150.0f);
    // An empty source range divides by its width: (5 - 1) / 0 is not finite, and Remap passes that
    // on without clamping.
    EXPECT_FALSE(std::isfinite(Extension::Remap(5, 1, 1, 0, 10)));
    EXPECT_EQ(Extension::ToDebugString(std::map<int, int>{}), "{}");
    // An empty optional prints as nothing after the equals sign, as does a null pointer below; a
    // set pointer prints the value it points to.
    EXPECT_EQ(Extension::ToDebugString(std::map<int, std::optional<int>>{{1, std::nullopt}}), "{1=}");
    EXPECT_EQ(Extension::ToDebugString(std::map<std::string, int>{{"a", 1}, {"b", 2}}), "{a=1,b=2}");
    std::map<int, std::shared_ptr<int>> pointers{{3, nullptr}, {4, std::make_shared<int>(7)}};
    EXPECT_EQ(Extension::ToDebugString(pointers), "{3=,4=7}");
}

using ExtensionWorldTest = WorldTest;

TEST_F(ExtensionWorldTest, RandomIndexSkipsExcludedValuesEvenly) {
    std::map<int, int> counts;
    for (int i = 0; i < 3000; ++i) {
        // Both bounds are included, so 0 to 3 without 1 leaves 0, 2 and 3. The 5 lies outside the
        // range and must not disturb the pick.
        ++counts[Extension::RandomIndex(0, 3, {1, 5})];
    }
    EXPECT_EQ(counts.size(), 3u);
    for (int v : {0, 2, 3}) {
        // 3000 draws over three values give about 1000 each. The standard deviation is near 26, so
        // 120 leaves ample room for chance.
        EXPECT_NEAR(counts[v], 1000, 120) << v;
    }
    // With every value excluded, or with the lower bound above the upper one, there is nothing to
    // pick and the call throws.
    EXPECT_THROW(Extension::RandomIndex(0, 1, {0, 1}), std::out_of_range);
    EXPECT_THROW(Extension::RandomIndex(3, 2, {}), std::out_of_range);
}

TEST_F(ExtensionWorldTest, RandomElementAndCopyExcluding) {
    std::vector<std::shared_ptr<int>> none;
    EXPECT_EQ(Extension::RandomElement(none), nullptr);
    std::vector<int> list{4, 5, 6};
    // By default the pick is also taken out of the list. The elements are distinct, so the picked
    // value must be gone afterwards.
    int picked = Extension::RandomElement(list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(std::find(list.begin(), list.end(), picked), list.end());
    int kept = Extension::RandomElement(list, false);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_NE(std::find(list.begin(), list.end(), kept), list.end());

    std::vector<std::string> abc{"a", "b", "a"};
    // Each excluded item removes one match only: the first "a" goes and the last one stays. The
    // source list keeps its three elements.
    EXPECT_EQ(Extension::CopyExcluding(abc, {"a"}), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(abc.size(), 3u);
    ListExtensions::DeleteDuplicates(abc);
    EXPECT_EQ(abc.size(), 3u);  // builds the distinct list and drops it
}

TEST_F(ExtensionWorldTest, PropertyOverridesStackOnTheSlot) {
    Material shared;
    auto& r = world().CreateObject("R").AddComponent<MeshRenderer>();
    r.SetSharedMaterial(Ref<Material>(shared));
    Extension::SetColor(r, "_Color", Color::Red());
    Extension::SetColor(r, "_EmissionColor", Color{0, 0, 1, 1});
    // Written to slot 1, so the block read from slot 0 must not contain it. The two colours share
    // slot 0, and the second must not wipe out the first.
    Extension::SetFloat(r, "_Smoothness", 0.9f, 1);
    MaterialPropertyBlock block;
    r.GetPropertyBlock(block, 0);
    EXPECT_EQ(block.GetColor("_Color"), Color::Red());
    EXPECT_EQ(block.GetColor("_EmissionColor"), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(block.HasProperty("_Smoothness"));
    EXPECT_EQ(shared.color, Color::White());

    ParticleMain main;
    Extension::SetStartColor(main, Color{0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(main.startColor.color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(ExtensionWorldTest, AnimateChipsCountsUpAndCallsBackOnce) {
    auto& o = world().CreateObject("Chips");
    auto& plain = o.AddComponent<TextLabel>();
    auto& rich = o.AddComponent<RichTextLabel>();
    int calls = 0;
    std::string textAtCall;
    Extension::AnimateChips(plain, 0, 1500, 1.0f, [&] {
        ++calls;
        textAtCall = plain.text;
    });
    Extension::AnimateChips(rich, 0, 1500, 1.0f);
    // Stops partway through the one-second count, when the label has some text but not yet the
    // final one, and the callback must not have run.
    StepFrames(30);
    EXPECT_NE(plain.text, "");
    EXPECT_NE(plain.text, "1.50K");
    EXPECT_EQ(calls, 0);
    StepSeconds(1.0);
    EXPECT_EQ(plain.text, "1.50K");
    EXPECT_EQ(rich.text, "1.50K");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(textAtCall, "1.50K");  // after the last update
}

class TaskHost : public Behaviour {};

TEST_F(ExtensionWorldTest, RunCallsTheTaskOnceAfterTheDelay) {
    auto& host = world().CreateObject("Host").AddComponent<TaskHost>();
    int calls = 0;
    Extension::Run(host, 0.5f, [&] { ++calls; });
    // The half second ends between frame 29 and frame 31; checking on both sides leaves a frame of
    // slack for rounding in the summed time.
    StepFrames(29);
    EXPECT_EQ(calls, 0);
    StepFrames(2);
    EXPECT_EQ(calls, 1);
    StepSeconds(1.0);
    EXPECT_EQ(calls, 1);

    // A zero delay still waits for a later frame; a deactivated host never runs it.
    Extension::Run(host, 0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    StepFrames(1);
    EXPECT_EQ(calls, 2);
    Extension::Run(host, 0.2f, [&] { ++calls; });
    host.sceneObject().SetActive(false);
    StepSeconds(0.5);
    EXPECT_EQ(calls, 2);
}

}  // namespace
