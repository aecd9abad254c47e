// Angle conventions: y up, left-handed, headings clockwise from +z seen from
// above, Euler angles applied z, x, y and reported in [0, 360).

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"

using namespace engine;

namespace {

// Pins down rotation, angle and matrix results, mostly by turning a known vector and checking
// where it lands. ExpectNear compares each component within an absolute tolerance, because float
// results carry rounding error.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, PositiveHeadingTurnsForwardTowardsPlusX) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(0, 180, 0) * Vector3::Forward(), Vector3::Back());
    // Positive pitch tips the nose down (x right, y up, z forward).
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
}

TEST(MathTest, EulerAnglesRoundTripIntoTheReportedRange) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    // Out-of-range angles come back shifted by a full turn: -90 as 270, 450 as 90, and a pitch of
    // -10 as 350.
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},     {{0, 450, 0}, {0, 90, 0}},        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 200, 5}, {350, 200, 5}}, {{0, 359.9f, 0}, {0, 359.9f, 0}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        // Compares plain differences, so an angle of 0 reported as just under 360 would fail.
        ExpectNear(Quaternion::Euler(c.in).EulerAngles(), c.expected, 2e-3f);
    }
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
    // The rightmost factor acts first: 10 about z, then 20 about x, then 30 about y.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::Up()) *
                          Quaternion::AngleAxis(20, Vector3::Right()) *
                          Quaternion::AngleAxis(10, Vector3::Forward());
    // Lies on no axis, so a wrong order would change the result.
    Vector3 v{0.3f, -0.5f, 0.8f};
    ExpectNear(Quaternion::Euler(20, 30, 10) * v, composed * v);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUp) {
    Quaternion q = Quaternion::LookRotation(Vector3{1, 0, 1});
    ExpectNear(q * Vector3::Forward(), Vector3{1, 0, 1}.Normalized());
    EXPECT_NEAR(q.EulerAngles().y, 45.0f, 1e-3f);
    ExpectNear(q * Vector3::Up(), Vector3::Up());
    // Straight up does not produce NaNs.
    Quaternion up = Quaternion::LookRotation(Vector3::Up());
    // Looking along the up axis leaves no sideways direction to derive; a NaN would fail this
    // comparison.
    ExpectNear(up * Vector3::Forward(), Vector3::Up());
}

TEST(MathTest, RepeatAndDeltaAngle) {
    EXPECT_FLOAT_EQ(Mathf::Repeat360(-90.0f), 270.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat360(720.0f), 0.0f);
    // Takes the short way round: 10 - 350 = -340, plus 360 gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
}

TEST(MathTest, MatrixInverseUndoesTRS) {
    // Uneven scale with a rotation makes the order of undoing matter.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 70, -20), {2, 2, 0.5f});
    Vector3 p{4, -1, 7};
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f);
}

}  // namespace
