/*
 * Checks a path whose points are child objects carrying PathPoint: the shapes its handles give,
 * positions by fraction of arc length, and answers after something changes. The fixture builds one
 * path object, and tests add points in the order the curve visits them. Expected values come from
 * hand-worked sums or a finely sampled polyline. Several tests ask for the length before and after
 * a change, so a stale cached length would fail them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/animation/bezier_path.h"
#include "platform/animation/path_point.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

using Style = PathHandleStyle;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Members initialise in declaration order and each reference comes from the one above it, so
// engine must stay first and path last.
struct BezierPathTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    SceneObject& pathObject = scene.CreateObject("Path");
    BezierPath& path = pathObject.AddComponent<BezierPath>();

    // Adds the point as the last child, so it becomes the end of the path. The position is in
    // world space: with the path object at (7, 0, 0), a point added at (1, 1, 1) is found at (1,
    // 1, 1).
    PathPoint& AddPoint(const glm::vec3& position, Style style = Style::Independent) {
        SceneObject& o = pathObject.CreateChild("Point " + std::to_string(pathObject.GetTransform().ChildCount()));
        o.GetTransform().SetPosition(position);
        PathPoint& p = o.AddComponent<PathPoint>();
        p.handleStyle = style;
        return p;
    }
};

// ---------------------------------------------------------------------------------- curve shapes

// Two points 10 apart on x. Every curve here is symmetric about x = 5, so its half-length point
// is the curve's own midpoint, which tells the three shapes apart.
struct ShapeCase {
    std::string name;
    glm::vec3 startYawPitchRoll;  // the start point's facing, Euler degrees
    glm::vec3 handleOut;          // start point, in its own frame
    // An offset from the end point, so {-5, 5, 0} puts the control at (5, 5, 0), the same one the
    // outgoing handle {5, 5, 0} gives.
    glm::vec3 handleIn;           // end point, in its own frame
    glm::vec3 expectedMiddle;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class BezierShapeTest : public BezierPathTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BezierShapeTest, HalfwayPointMatchesTheShape) {
    const ShapeCase& c = GetParam();
    PathPoint& start = AddPoint({0, 0, 0});
    PathPoint& end = AddPoint({10, 0, 0});
    start.GetTransform().SetEulerAngles(c.startYawPitchRoll);
    start.SetHandleOut(c.handleOut);
    end.SetHandleIn(c.handleIn);
    ExpectNear(path.GetPointAt(0.5f), c.expectedMiddle, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BezierShapeTest,
    ::testing::Values(ShapeCase{"StraightWithoutHandles", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}},
                      // Control (5, 5, 0): 0.25 A + 0.5 B + 0.25 D.
                      ShapeCase{"QuadraticFromTheOutgoingHandle", {0, 0, 0}, {5, 5, 0}, {0, 0, 0}, {5, 2.5f, 0}},
                      ShapeCase{"QuadraticFromTheIncomingHandle", {0, 0, 0}, {0, 0, 0}, {-5, 5, 0}, {5, 2.5f, 0}},
                      // Controls (0, 6, 0) and (10, 6, 0): 0.375 of each handle's height, twice.
                      ShapeCase{"CubicWithBothHandles", {0, 0, 0}, {0, 6, 0}, {0, 6, 0}, {5, 4.5f, 0}},
                      // Facing +x, "up and ahead" in the point's frame is up and along +x in the world.
                      ShapeCase{"HandleTurnsWithThePointsFacing", {0, 90, 0}, {0, 5, 5}, {0, 0, 0}, {5, 2.5f, 0}}),
    [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------------------------- arc length

// The curve itself, sampled finely: the reference for where a fraction of the length lies.
struct Polyline {
    std::vector<glm::vec3> points;
    std::vector<float> lengths;

    // Both vectors grow in step: lengths[i] is the summed chord length from the start to
    // points[i].
    explicit Polyline(const std::function<glm::vec3(float)>& curve, int samples = 100000) {
        points.push_back(curve(0.0f));
        lengths.push_back(0.0f);
        for (int i = 1; i <= samples; ++i) {
            points.push_back(curve(static_cast<float>(i) / samples));
            lengths.push_back(lengths.back() + glm::distance(points[points.size() - 2], points.back()));
        }
    }
    float Length() const { return lengths.back(); }
    // Returns the last sample before the wanted length without interpolating, so it is at most one
    // chord behind. With lengths 0, 1, 2, 3 and fraction 0.5, wanted is 1.5 and the walk stops at
    // i = 1.
    glm::vec3 At(float fraction) const {
        const float wanted = fraction * Length();
        size_t i = 0;
        while (i + 1 < lengths.size() && lengths[i + 1] < wanted) ++i;
        return points[i];
    }
};

// The curve's speed in u is 3|b - a| = 36 at the start and 3|d - c| = 6.7 at the end, so using t
// directly as u would miss the wanted fraction of the length.
TEST_F(BezierPathTest, FractionsAreOfTheArcLengthOnAnUnevenCubic) {
    PathPoint& start = AddPoint({0, 0, 0});
    PathPoint& end = AddPoint({10, 0, 0});
    start.SetHandleOut({0, 12, 0});
    end.SetHandleIn({-2, 1, 0});
    const glm::vec3 a{0, 0, 0}, b{0, 12, 0}, c{8, 1, 0}, d{10, 0, 0};
    const Polyline exact([&](float u) {
        const float v = 1.0f - u;
        return v * v * v * a + 3.0f * v * v * u * b + 3.0f * v * u * u * c + u * u * u * d;
    });
    EXPECT_NEAR(path.Length(), exact.Length(), 1e-2f);
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        SCOPED_TRACE(t);
        ExpectNear(path.GetPointAt(t), exact.At(t), 2e-2f);
    }
}

// The segments are 2 and 8 long. Half of 10 is 5, which is 3 into the second segment, while the
// middle point sits at x = 2.
TEST_F(BezierPathTest, HalfwayAlongSeveralSegmentsIsHalfTheLengthNotHalfThePoints) {
    AddPoint({0, 0, 0});
    AddPoint({2, 0, 0});
    AddPoint({10, 0, 0});
    EXPECT_EQ(path.PointCount(), 3u);
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    ExpectNear(path.GetPointAt(0.5f), {5, 0, 0}, 1e-4f);
    ExpectNear(path.GetPointAt(0.1f), {1, 0, 0}, 1e-4f);
}

// Both handles are set, so running the curve formula past its ends would leave the end points; the
// fraction has to be clamped.
TEST_F(BezierPathTest, FractionsOutsideZeroToOneGiveTheEndPoints) {
    PathPoint& start = AddPoint({1, 2, 3});
    AddPoint({4, 5, 6}).SetHandleIn({0, 3, 0});
    start.SetHandleOut({0, 0, 2});
    for (float t : {-5.0f, -1e-6f, 0.0f}) ExpectNear(path.GetPointAt(t), {1, 2, 3}, 1e-6f);
    for (float t : {1.0f, 1.0001f, 7.0f}) ExpectNear(path.GetPointAt(t), {4, 5, 6}, 1e-6f);
}

// No points gives the path object's own position, one point gives that point, and both have a
// length of exactly 0.
TEST_F(BezierPathTest, TooFewPointsStillAnswer) {
    pathObject.GetTransform().SetPosition({7, 0, 0});
    ExpectNear(path.GetPointAt(0.5f), {7, 0, 0}, 1e-6f);
    EXPECT_EQ(path.Length(), 0.0f);
    AddPoint({1, 1, 1});
    ExpectNear(path.GetPointAt(0.5f), {1, 1, 1}, 1e-6f);
    EXPECT_EQ(path.Length(), 0.0f);
    // A child without a PathPoint is skipped, so the count below is 2 although there are 3
    // children.
    pathObject.CreateChild("not a point");
    AddPoint({1, 1, 1});
    EXPECT_EQ(path.PointCount(), 2u);
    // Two points in one place make a path of length 0; a fraction of it must still be a position,
    // not the result of 0 / 0.
    ExpectNear(path.GetPointAt(0.5f), {1, 1, 1}, 1e-6f);
}

// ---------------------------------------------------------------------------------- handles and changes

TEST(PathPointHandles, MirroredHandlesStayMirroredOthersDoNot) {
    Engine engine;
    SceneObject& o = engine.CreateScene("Test").CreateObject("p");
    PathPoint& p = o.AddComponent<PathPoint>();
    p.handleStyle = Style::Mirrored;
    p.SetHandleOut({1, 2, 3});
    EXPECT_EQ(p.handleIn, glm::vec3(-1, -2, -3));
    p.SetHandleIn({0, 4, 0});
    EXPECT_EQ(p.handleOut, glm::vec3(0, -4, 0));

    // From here a write to one handle leaves the other alone, so handleOut is still the (0, -4, 0)
    // mirrored earlier.
    p.SetHandleStyle(Style::Independent);
    p.SetHandleIn({5, 0, 0});
    EXPECT_EQ(p.handleOut, glm::vec3(0, -4, 0));
    p.SetHandleStyle(Style::Mirrored);  // mirrors the incoming handle from the outgoing one
    EXPECT_EQ(p.handleIn, glm::vec3(0, 4, 0));

    p.SetHandleStyle(Style::None);
    EXPECT_EQ(p.EffectiveHandleOut(), glm::vec3(0.0f));
    EXPECT_EQ(p.HandleOutPosition(), p.Position());
}

TEST_F(BezierPathTest, LengthFollowsHandleChangesHoweverTheyAreMade) {
    PathPoint& start = AddPoint({0, 0, 0}, Style::Mirrored);
    AddPoint({10, 0, 0});
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    start.SetHandleOut({5, 5, 0});
    const float curved = path.Length();
    // x = 10u, y = 10u(1 - u): the integral of sqrt(100 + (10 - 20u)^2) over [0, 1].
    EXPECT_NEAR(curved, 11.4779f, 5e-3f);
    start.handleOut = glm::vec3(0.0f);  // a plain field write, as a scene file makes
    // The write above ran no setter, so a length refreshed only by setters would still be about
    // 11.478 here.
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    start.handleOut = {5, 5, 0};
    start.SetHandleStyle(Style::None);
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
}

TEST_F(BezierPathTest, MovingAPointOrThePathIsNoticed) {
    AddPoint({0, 0, 0});
    PathPoint& end = AddPoint({10, 0, 0});
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    end.GetTransform().SetPosition({0, 20, 0});
    EXPECT_NEAR(path.Length(), 20.0f, 1e-4f);
    ExpectNear(path.GetPointAt(0.5f), {0, 10, 0}, 1e-4f);
    // The path's object moves twice before the next question; both moves count.
    pathObject.GetTransform().SetPosition({3, 0, 0});
    pathObject.GetTransform().SetPosition({5, 0, 0});
    ExpectNear(path.GetPointAt(0.5f), {5, 10, 0}, 1e-4f);
    end.GetTransform().SetLocalRotation(Transform::FromEuler({0, 90, 0}));
    end.SetHandleIn({0, 0, -10});  // behind the end point, which now faces +x
    ExpectNear(end.HandleInPosition(), {-5, 20, 0}, 1e-4f);
    // The start has no handle, so the curve is quadratic and passes (0, 15, 0) at u = 0.5. The
    // chords to that point, 15.8 and 7.1, already exceed the straight 20.
    EXPECT_GT(path.Length(), 20.5f);
}

TEST_F(BezierPathTest, PointsAddedOrDestroyedAreNoticed) {
    AddPoint({0, 0, 0});
    AddPoint({10, 0, 0});
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    PathPoint& far = AddPoint({10, 10, 0});
    EXPECT_EQ(path.PointCount(), 3u);
    EXPECT_NEAR(path.Length(), 20.0f, 1e-4f);
    EXPECT_EQ(path.GetPoint(2), &far);
    engine.DestroyNow(far.GetSceneObject());
    EXPECT_EQ(path.PointCount(), 2u);
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    // Indices count from 0 in child order, and one past the end gives null.
    EXPECT_EQ(path.GetPoint(2), nullptr);
}

}  // namespace
}  // namespace legion
