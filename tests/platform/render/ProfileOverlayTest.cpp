// The frame-time overlay: what it records into the 2D batch for a known profile, and how showing it
// switches the frame profile. The profile reads a clock that the test's behaviour advances by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Batch2D.h"
#include "platform/render/ProfileOverlay.h"
#include "platform/render/RenderWorld.h"
#include "support/PixelTest.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

uint64_t g_now = 0;  // nanoseconds

uint64_t FakeClock() {
    return g_now;
}

// Spends `ms` milliseconds of the fake clock in every OnFrame.
class Busy : public Behaviour {
public:
    double ms = 1.0;

protected:
    void OnFrame() override { g_now += static_cast<uint64_t>(ms * 1e6); }
};

bool SameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

// The rectangles of the batch's quads drawn in `color`.
std::vector<Rect> QuadsOfColor(const Batch2D& batch, Color color) {
    std::vector<Rect> out;
    const auto& v = batch.vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        if (!SameColor(v[i].color, color)) {
            continue;
        }
        float x0 = v[i].position.x, x1 = x0, y0 = v[i].position.y, y1 = y0;
        for (size_t k = i; k < i + 4; ++k) {
            x0 = std::min(x0, v[k].position.x);
            x1 = std::max(x1, v[k].position.x);
            y0 = std::min(y0, v[k].position.y);
            y1 = std::max(y1, v[k].position.y);
        }
        out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

class ProfileOverlayTest : public WorldTest {
protected:
    ProfileOverlayTest() {
        g_now = 1'000'000'000;
        world().profile().SetClock(&FakeClock);
    }
    ProfileOverlay& overlay() { return world().GetSystem<ProfileOverlay>(); }
    Batch2D Recorded() {
        Batch2D batch;
        world().GetSystem<RenderWorld>().RecordOverlays(batch);
        return batch;
    }
};

TEST_F(ProfileOverlayTest, HiddenItDrawsNothingAndLeavesTheProfileOff) {
    overlay();
    world().Step(world().fixedDeltaTime());
    EXPECT_EQ(Recorded().quadCount(), 0u);
    EXPECT_FALSE(world().profile().enabled());
}

TEST_F(ProfileOverlayTest, ShowingSwitchesTheProfileOnAndHidingPutsItBack) {
    for (bool wasOn : {false, true}) {
        SCOPED_TRACE(wasOn ? "profile on before" : "profile off before");
        world().profile().SetEnabled(wasOn);
        overlay().SetVisible(true);
        EXPECT_TRUE(world().profile().enabled());
        overlay().Toggle();
        EXPECT_FALSE(overlay().visible());
        EXPECT_EQ(world().profile().enabled(), wasOn);
    }
}

TEST_F(ProfileOverlayTest, EachFrameIsAColumnAsTallAsItsPhaseTook) {
    auto& busy = world().CreateObject("Busy").AddComponent<Busy>();
    overlay().SetVisible(true);
    for (double ms : {1.0, 0.5, 0.25}) {  // the worst frame sets the graph's top at 1 ms
        busy.ms = ms;
        world().Step(world().fixedDeltaTime());
    }
    Batch2D batch = Recorded();
    std::vector<Rect> columns = QuadsOfColor(batch, ProfileOverlay::PhaseColor(ProfilePhase::Behaviours));
    // Three frame columns and the legend's swatch, which is the lowest on the view.
    ASSERT_EQ(columns.size(), 4u);
    std::sort(columns.begin(), columns.end(), [](const Rect& a, const Rect& b) { return a.y > b.y; });
    columns.pop_back();
    std::sort(columns.begin(), columns.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    const float fullHeight = columns[0].height;  // the 1 ms frame fills the graph
    EXPECT_NEAR(columns[1].height, fullHeight / 2, 1e-3f);
    EXPECT_NEAR(columns[2].height, fullHeight / 4, 1e-3f);
    EXPECT_FLOAT_EQ(columns[0].y, columns[2].y);
    // The newest frame is on the right, its columns side by side.
    EXPECT_NEAR(columns[2].x - columns[1].x, columns[1].x - columns[0].x, 1e-3f);
    EXPECT_GT(columns[2].x, columns[1].x);
    // Everything stays inside the view's top-left quarter.
    for (size_t i = 0; i < batch.vertices().size(); ++i) {
        const Vector2 p = batch.vertices()[i].position;
        EXPECT_LE(p.x, batch.size().x / 2);
        EXPECT_GE(p.y, batch.size().y / 2);
    }
}

TEST_F(ProfileOverlayTest, TheGraphTopIsTheLeastRoundFigureAboveTheWorstFrame) {
    struct Case {
        float worstMs;
        float topMs;
    };
    for (const Case& c : {Case{0.0f, 0.1f}, Case{0.1f, 0.1f}, Case{0.11f, 0.2f}, Case{0.3f, 0.5f},
                          Case{3.0f, 5.0f}, Case{16.7f, 20.0f}, Case{600.0f, 1000.0f}}) {
        SCOPED_TRACE(c.worstMs);
        EXPECT_NEAR(ProfileOverlay::GraphScaleMs(c.worstMs), c.topMs, c.topMs * 1e-4f);
    }
}

TEST(ProfileOverlayText, EachRunOfDotsInARowIsOneQuad) {
    Batch2D batch;
    batch.Begin({100, 100});
    // '1' has seven rows of one run each; 'x' is drawn as 'X' (two runs in six rows, one in the middle).
    float width = ProfileOverlay::DrawText(batch, {10, 90}, 2.0f, "1x?", Color::White());
    EXPECT_FLOAT_EQ(width, 3 * 6 * 2.0f);  // '?' has no shape: a space
    EXPECT_EQ(batch.quadCount(), 7u + 13u);
    for (const auto& v : batch.vertices()) {
        EXPECT_GE(v.position.x, 10.0f);
        EXPECT_LE(v.position.x, 10.0f + 2 * 6 * 2.0f);
        EXPECT_LE(v.position.y, 90.0f);
        EXPECT_GE(v.position.y, 90.0f - 7 * 2.0f);
    }
}

// Drawn for real: the panel darkens the view's top-left corner and nothing else.
class ProfileOverlayPixelTest : public testing_support::PixelTest {
protected:
    ProfileOverlayPixelTest() : PixelTest("ProfileOverlay_") {}
};

TEST_F(ProfileOverlayPixelTest, ThePanelDrawsInTheTopLeftCorner) {
    world().GetSystem<ProfileOverlay>().SetVisible(true);
    for (int i = 0; i < 10; ++i) {
        world().Step(testing_support::kFrame);
    }
    Capture();
    const testing_support::Rgb inPanel = At(12, kHeight - 12);
    EXPECT_LT(inPanel.r + inPanel.g + inPanel.b, 3 * 128);
    const testing_support::Rgb outside = At(kWidth - 12, kHeight - 12);
    EXPECT_GT(outside.r + outside.g + outside.b, 3 * 128);
}

}  // namespace
