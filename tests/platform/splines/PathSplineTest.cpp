// Paths: places and directions at known distances on straight and curved paths, open and closed, the
// arc-length table's even steps, the centripetal curve keeping close to crowded points, and the path's
// object placing it in the world.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/splines/PathSpline.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ": " << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ": " << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << ": " << actual;
}

class PathSplineTest : public WorldTest {
protected:
    PathSpline& Path(std::vector<Vector3> points, bool closed, PathInterpolation interpolation) {
        PathSpline& path = world().CreateObject("Path").AddComponent<PathSpline>();
        path.points = std::move(points);
        path.closed = closed;
        path.interpolation = interpolation;
        return path;
    }
};

const std::vector<Vector3> kBend = {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}};
const std::vector<Vector3> kSquare = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
// A diamond of four points on the unit circle: by symmetry its closed curve has four equal quarters.
const std::vector<Vector3> kDiamond = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};

TEST_F(PathSplineTest, PlacesAtKnownDistances) {
    constexpr auto CR = PathInterpolation::CatmullRom;
    constexpr auto Linear = PathInterpolation::Linear;
    const struct {
        const char* name;
        std::vector<Vector3> points;
        bool closed;
        PathInterpolation interpolation;
        float distance;
        Vector3 position;
        Vector3 tangent;
    } cases[] = {
        {"a curve through two points is straight",
         {{0, 0, 0}, {0, 0, 10}},
         false,
         CR,
         2.5f,
         {0, 0, 2.5f},
         {0, 0, 1}},
        {"straight segments meet at the bend", kBend, false, Linear, 4.0f, {0, 0, 4}, {0, 0, 1}},
        {"half way along the second segment", kBend, false, Linear, 5.5f, {1.5f, 0, 4}, {1, 0, 0}},
        {"an open path holds its end", kBend, false, Linear, 9.0f, {3, 0, 4}, {1, 0, 0}},
        {"an open path holds its start", kBend, false, Linear, -2.0f, {0, 0, 0}, {0, 0, 1}},
        {"a closed path wraps past its end", kSquare, true, Linear, 9.0f, {0, 0, 1}, {0, 0, 1}},
        {"a closed path wraps below zero", kSquare, true, Linear, -1.0f, {1, 0, 0}, {-1, 0, 0}},
        {"a quarter of the diamond is its second point", kDiamond, true, CR, -1.0f, {0, 0, 1}, {-1, 0, 0}},
        {"half of the diamond is its third point", kDiamond, true, CR, -2.0f, {-1, 0, 0}, {0, 0, -1}},
        {"three quarters of the diamond", kDiamond, true, CR, -3.0f, {0, 0, -1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathSpline& path = Path(c.points, c.closed, c.interpolation);
        // Negative distances on the diamond stand for quarters of its (measured) length.
        float distance = c.points == kDiamond ? path.length() * -c.distance / 4.0f : c.distance;
        ExpectNear(path.PositionAt(distance), c.position, 1e-3f, "position");
        ExpectNear(path.TangentAt(distance), c.tangent, 1e-3f, "tangent");
    }
}

TEST_F(PathSplineTest, MeasuresLengthsAndWherePointsLie) {
    EXPECT_FLOAT_EQ(Path(kBend, false, PathInterpolation::Linear).length(), 7.0f);
    EXPECT_FLOAT_EQ(Path(kSquare, true, PathInterpolation::Linear).length(), 8.0f);
    PathSpline& bend = Path(kBend, false, PathInterpolation::Linear);
    EXPECT_FLOAT_EQ(bend.DistanceOfPoint(0), 0.0f);
    EXPECT_FLOAT_EQ(bend.DistanceOfPoint(1), 4.0f);
    EXPECT_FLOAT_EQ(bend.DistanceOfPoint(2), 7.0f);
    EXPECT_EQ(bend.segmentCount(), 2);
    EXPECT_EQ(Path(kSquare, true, PathInterpolation::Linear).segmentCount(), 4);

    PathSpline& single = Path({{1, 2, 3}}, false, PathInterpolation::CatmullRom);
    EXPECT_EQ(single.length(), 0.0f);
    EXPECT_EQ(single.segmentCount(), 0);
    ExpectNear(single.PositionAt(5.0f), {1, 2, 3}, 0.0f, "a single point is the whole path");
}

TEST_F(PathSplineTest, ACurveThroughPointsOnACircleKeepsToTheCircle) {
    // Eight points on a circle of radius 5: the closed curve stays within a small fraction of the radius
    // everywhere, and its length is close to the circumference.
    const float radius = 5.0f;
    std::vector<Vector3> points;
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * Mathf::kPi / 4.0f;
        points.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    PathSpline& circle = Path(points, true, PathInterpolation::CatmullRom);
    EXPECT_NEAR(circle.length(), 2.0f * Mathf::kPi * radius, 0.005f * 2.0f * Mathf::kPi * radius);
    for (int i = 0; i <= 200; ++i) {
        float d = circle.length() * static_cast<float>(i) / 200.0f;
        Vector3 p = circle.PositionAt(d);
        EXPECT_NEAR(p.Length(), radius, 0.01f * radius) << "at " << d;
        // On a circle the direction of travel is square to the radius.
        EXPECT_NEAR(Vector3::Dot(circle.TangentAt(d), p.Normalized()), 0.0f, 0.05f) << "at " << d;
    }
}

TEST_F(PathSplineTest, EqualDistancesAreEqualStepsAlongTheCurve) {
    // Uneven spacing of the points must not show in the steps: the table maps distance, not the curve's
    // own parameter.
    PathSpline& path = Path({{0, 0, 0}, {0, 0, 1}, {0.5f, 0, 6}, {8, 0, 7}, {9, 0, 15}}, false,
                            PathInterpolation::CatmullRom);
    const float step = 0.05f;
    for (float d = 0.0f; d + step <= path.length(); d += 0.37f) {
        float chord = Vector3::Distance(path.PositionAt(d), path.PositionAt(d + step));
        EXPECT_NEAR(chord, step, 0.02f * step) << "at " << d;
    }
}

TEST_F(PathSplineTest, TheCurveDoesNotLoopAroundCrowdedPoints) {
    // Two long legs joined by a very short one: a curve with even knots would swing far out and loop at
    // the short leg; the centripetal curve stays near it.
    PathSpline& path =
        Path({{0, 0, 0}, {0, 0, 10}, {0.2f, 0, 10.2f}, {10, 0, 10.2f}}, false, PathInterpolation::CatmullRom);
    float from = path.DistanceOfPoint(1), to = path.DistanceOfPoint(2);
    for (int i = 0; i <= 50; ++i) {
        Vector3 p = path.PositionAt(from + (to - from) * static_cast<float>(i) / 50.0f);
        EXPECT_GT(p.x, -0.05f) << p;
        EXPECT_LT(p.z, 10.25f) << p;
    }
    // And the direction of travel never turns back along the short leg.
    for (int i = 0; i < 50; ++i) {
        float d = from + (to - from) * static_cast<float>(i) / 50.0f;
        EXPECT_GT(Vector3::Dot(path.TangentAt(d), Vector3(1, 0, 1).Normalized()), 0.0f) << "at " << d;
    }
}

TEST_F(PathSplineTest, CoincidentPointsDoNotBreakTheCurve) {
    PathSpline& path =
        Path({{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {5, 0, 5}}, false, PathInterpolation::CatmullRom);
    EXPECT_TRUE(std::isfinite(path.length()));
    EXPECT_GT(path.length(), 9.9f);
    for (int i = 0; i <= 20; ++i) {
        float d = path.length() * static_cast<float>(i) / 20.0f;
        Vector3 p = path.PositionAt(d), t = path.TangentAt(d);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << "at " << d;
        EXPECT_NEAR(t.Length(), 1.0f, 1e-4f) << "at " << d;
    }
}

TEST_F(PathSplineTest, ThePathsObjectPlacesItInTheWorld) {
    PathSpline& path = Path({{0, 0, 0}, {0, 0, 10}}, false, PathInterpolation::Linear);
    path.transform().SetPosition({5, 1, 0});
    path.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(path.PositionAt(2.5f), {7.5f, 1, 0}, 1e-4f, "position");
    ExpectNear(path.TangentAt(2.5f), {1, 0, 0}, 1e-4f, "tangent");
    ExpectNear(path.LocalPositionAt(2.5f), {0, 0, 2.5f}, 1e-4f, "local position");
}

TEST_F(PathSplineTest, EditedPointsAreMeasuredAgain) {
    PathSpline& path = Path({{0, 0, 0}, {0, 0, 4}}, false, PathInterpolation::Linear);
    EXPECT_FLOAT_EQ(path.length(), 4.0f);
    path.points.push_back({3, 0, 4});
    EXPECT_FLOAT_EQ(path.length(), 7.0f);
    path.closed = true;
    EXPECT_FLOAT_EQ(path.length(), 12.0f);
}

}  // namespace
