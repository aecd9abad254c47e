// The stroked shapes of the flat overlay: a line is one quad across its direction, tapered when asked, and
// a ring is a closed band of quads meeting edge to edge; what has no length, width or size draws nothing
// (never a quad of NaN corners).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/render/Batch2D.h"

using namespace engine;

namespace {

// Comparisons with NaN are false, so a plain "width <= 0" test lets it through, and infinity
// passes as a positive number. Both therefore need cases of their own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Color kTeal{0.2f, 0.8f, 0.9f, 0.5f};

// Begin comes before any drawing; each caller gets its own batch, so counts start from nothing.
Batch2D Fresh() {
    Batch2D batch;
    batch.Begin({800, 600});
    return batch;
}

void ExpectAt(const Batch2D::Vertex& v, Vector2 where, const std::string& what) {
    EXPECT_NEAR(v.position.x, where.x, 1e-4f) << what;
    EXPECT_NEAR(v.position.y, where.y, 1e-4f) << what;
}

// Twice the signed area of a quad: positive when its corners go counter-clockwise.
float TwiceArea(const Batch2D::Vertex* v) {
    // Shoelace sum over the four edges, the modulo closing the last one. For the corners (12,20),
    // (12,60), (8,60), (8,20) it gives 480 + 240 - 320 - 80 = 320, twice the area of 4 by 40.
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector2 a = v[i].position;
        const Vector2 b = v[(i + 1) % 4].position;
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

TEST(Batch2DStrokeTest, ALineIsOneQuadAcrossItsDirectionInItsColour) {
    Batch2D batch = Fresh();
    batch.DrawLine({10, 20}, {10, 60}, 4.0f, kTeal);  // straight up: its width lies along x
    ASSERT_EQ(batch.quadCount(), 1u);
    const Batch2D::Vertex* v = batch.vertices().data();
    ExpectAt(v[0], {12, 20}, "start, right side");
    ExpectAt(v[1], {12, 60}, "end, right side");
    ExpectAt(v[2], {8, 60}, "end, left side");
    ExpectAt(v[3], {8, 20}, "start, left side");
    EXPECT_GT(TwiceArea(v), 0.0f) << "counter-clockwise like every other quad";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].color, kTeal);
        EXPECT_EQ(v[i].radius, 0.0f) << "no rounded-corner cut";
    }
    ASSERT_EQ(batch.commands().size(), 1u);
    EXPECT_EQ(batch.commands()[0].texture, nullptr) << "plain colour";
}

TEST(Batch2DStrokeTest, ATaperedLineHasEachWidthAtItsOwnEnd) {
    Batch2D batch = Fresh();
    batch.DrawLine({0, 0}, {30, 40}, 10.0f, 2.0f, kTeal);  // length 50, across (-0.8, 0.6)
    ASSERT_EQ(batch.quadCount(), 1u);
    const Batch2D::Vertex* v = batch.vertices().data();
    // The start less 5 times the across vector: (0,0) - 5 * (-0.8, 0.6) = (4, -3). The far end
    // uses 1 in place of 5.
    ExpectAt(v[0], {4, -3}, "start, half of 10 to one side");
    ExpectAt(v[1], {30.8f, 39.4f}, "end, half of 2 to the same side");
    ExpectAt(v[2], {29.2f, 40.6f}, "end, other side");
    ExpectAt(v[3], {-4, 3}, "start, other side");
}

TEST(Batch2DStrokeTest, ALineWithNoLengthNoWidthOrAValueNotFiniteDrawsNothing) {
    struct Case {
        const char* what;
        Vector2 from, to;
        float fromWidth, toWidth;
    };
    // The widthless rows have no positive width at either end; a single zero end is a valid taper,
    // checked after the loop. In the rows that are not finite, one bad value is enough to reject
    // the whole line.
    const Case cases[] = {
        {"no length", {5, 5}, {5, 5}, 3, 3},
        {"shorter than a thousandth of a pixel", {5, 5}, {5.0004f, 5}, 3, 3},
        {"no width", {0, 0}, {10, 0}, 0, 0},
        {"negative width", {0, 0}, {10, 0}, -2, -1},
        {"a NaN end", {0, 0}, {kNaN, 3}, 2, 2},
        {"an infinite end", {0, 0}, {kInf, 3}, 2, 2},
        {"a NaN width", {0, 0}, {10, 0}, kNaN, 2},
        {"an infinite width", {0, 0}, {10, 0}, 2, kInf},
    };
    for (const Case& c : cases) {
        Batch2D batch = Fresh();
        batch.DrawLine(c.from, c.to, c.fromWidth, c.toWidth, kTeal);
        EXPECT_EQ(batch.quadCount(), 0u) << c.what;
        // A leftover command with no quads would still be a draw for whoever walks the list.
        EXPECT_TRUE(batch.commands().empty()) << c.what << ": not even an empty command";
    }
    Batch2D pointed = Fresh();
    pointed.DrawLine({0, 0}, {10, 0}, 4.0f, 0.0f, kTeal);
    EXPECT_EQ(pointed.quadCount(), 1u) << "a line that narrows to a point still draws";
}

TEST(Batch2DStrokeTest, ARingIsAClosedBandOfQuadsMeetingEdgeToEdge) {
    constexpr int kSegments = 12;
    const Vector2 centre{100, 50};
    Batch2D batch = Fresh();
    batch.DrawRing(centre, 20.0f, 4.0f, kSegments, kTeal);
    ASSERT_EQ(batch.quadCount(), static_cast<size_t>(kSegments));
    ASSERT_EQ(batch.commands().size(), 1u) << "one run for the whole ring";
    const auto& v = batch.vertices();
    for (int q = 0; q < kSegments; ++q) {
        const Batch2D::Vertex* quad = &v[static_cast<size_t>(q) * 4];
        const std::string what = "quad " + std::to_string(q);
        for (int i = 0; i < 4; ++i) {
            const Vector2 off = quad[i].position - centre;
            // The width is split evenly about the radius: 20 - 4 / 2 = 18 inside and 20 + 4 / 2 =
            // 22 outside.
            const float expected = (i == 1 || i == 2) ? 22.0f : 18.0f;  // corners 1 and 2 are outside
            EXPECT_NEAR(off.Length(), expected, 1e-3f) << what << " corner " << i;
            EXPECT_EQ(quad[i].color, kTeal) << what;
        }
        EXPECT_GT(TwiceArea(quad), 0.0f) << what << " goes counter-clockwise";
        // Its closing edge is the next quad's opening edge, exactly: no gap, no overlap, no seam.
        const Batch2D::Vertex* next = &v[static_cast<size_t>((q + 1) % kSegments) * 4];
        EXPECT_EQ(quad[3].position, next[0].position) << what;
        EXPECT_EQ(quad[2].position, next[1].position) << what;
    }
    ExpectAt(v[0], {118, 50}, "the band starts on the +x axis, inside");
    ExpectAt(v[1], {122, 50}, "and outside");
}

TEST(Batch2DStrokeTest, ARingWiderThanItsRadiusFillsToTheCentre) {
    Batch2D batch = Fresh();
    // Half the width is 5, so the outer edge lies at 2 + 5 = 7, while the inner one would be at 2
    // - 5 = -3 and is held at 0. An unclamped inner edge would come out on the opposite side of
    // the centre.
    batch.DrawRing({0, 0}, 2.0f, 10.0f, 8, kTeal);
    ASSERT_EQ(batch.quadCount(), 8u);
    for (const Batch2D::Vertex& v : batch.vertices()) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        EXPECT_LE(v.position.Length(), 7.0f + 1e-4f);
    }
    ExpectAt(batch.vertices()[0], {0, 0}, "the inner edge stops at the centre, never crosses it");
}

TEST(Batch2DStrokeTest, ARingWithNoSizeNoWidthTooFewSegmentsOrAValueNotFiniteDrawsNothing) {
    struct Case {
        const char* what;
        Vector2 centre;
        float radius, width;
        int segments;
    };
    // Fewer than three segments cannot enclose an area, and zero would also make the angle per
    // segment a division by zero. The other values in each row are valid, so only the named one
    // can be the reason that nothing is drawn.
    const Case cases[] = {
        {"no radius", {10, 10}, 0, 3, 24},
        {"negative radius", {10, 10}, -5, 3, 24},
        {"no width", {10, 10}, 5, 0, 24},
        {"two segments", {10, 10}, 5, 3, 2},
        {"no segments", {10, 10}, 5, 3, 0},
        {"a NaN radius", {10, 10}, kNaN, 3, 24},
        {"an infinite radius", {10, 10}, kInf, 3, 24},
        {"a NaN width", {10, 10}, 5, kNaN, 24},
        {"a NaN centre", {kNaN, 10}, 5, 3, 24},
    };
    for (const Case& c : cases) {
        Batch2D batch = Fresh();
        batch.DrawRing(c.centre, c.radius, c.width, c.segments, kTeal);
        EXPECT_EQ(batch.quadCount(), 0u) << c.what;
    }
}

// The shapes share one command because all of them are untextured. The line comes after the ring
// to show that the ring leaves the run open for what follows.
TEST(Batch2DStrokeTest, StrokesJoinTheRunOfPlainQuadsBeforeThem) {
    Batch2D batch = Fresh();
    batch.DrawRect({0, 0, 10, 10}, kTeal);
    batch.DrawRing({50, 50}, 10.0f, 2.0f, 6, kTeal);
    batch.DrawLine({0, 0}, {5, 5}, 1.0f, kTeal);
    ASSERT_EQ(batch.commands().size(), 1u);
    // One quad for the rectangle, six for the ring and one for the line.
    EXPECT_EQ(batch.commands()[0].quadCount, 8u);
}

}  // namespace
