// Spline curves: lengths against exact values, places at even arc length, clamping, the frame
// axes, degenerate point lists, the world transform and rebuild versions.
#include "platform/splines/spline.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "spline_fixture.h"

using engine::GameObject;
using engine::Spline;
using engine::World;
using spline_test::MakeSpline;
using spline_test::Near;

namespace {

constexpr float kPi = 3.14159265358979f;

// `count` points on a circle of `radius` around the origin in the ground plane, from angle
// `from` to `to` (degrees, counted from +x towards +z).
std::vector<glm::vec3> ArcPoints(float radius, float from, float to, int count) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i) {
        float a = glm::radians(from + (to - from) * static_cast<float>(i) / (count - 1.0f));
        out.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    return out;
}

struct LengthCase {
    const char* label;
    std::vector<glm::vec3> points;
    bool closed;
    glm::vec3 position, euler, scale;
    float expected;
    float tolerance;
};

class SplineLength : public testing::TestWithParam<LengthCase> {};

}  // namespace

TEST_P(SplineLength, MatchesTheExactLengthOfTheShape) {
    const LengthCase& c = GetParam();
    World world;
    GameObject& o = world.CreateObject("track");
    o.GetTransform().SetLocalPosition(c.position);
    o.GetTransform().SetLocalEulerAngles(c.euler);
    o.GetTransform().SetLocalScale(c.scale);
    auto& spline = o.AddComponent<Spline>();
    spline.SetClosed(c.closed);
    spline.SetPoints(c.points);
    EXPECT_NEAR(spline.Length(), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SplineLength,
    testing::Values(
        LengthCase{"two_points", {{0, 0, 0}, {0, 0, 10}}, false, {}, {}, {1, 1, 1}, 10.0f, 1e-4f},
        // Unevenly spaced points on a line: the curve must not overshoot between them.
        LengthCase{"uneven_points_on_a_line",
                   {{0, 0, 0}, {0, 0, 1}, {0, 0, 7}, {0, 0, 8}, {0, 0, 8.5f}},
                   false,
                   {},
                   {},
                   {1, 1, 1},
                   8.5f,
                   1e-4f},
        LengthCase{"moved_turned_and_scaled_object",
                   {{0, 0, 0}, {3, 0, 4}},
                   false,
                   {5, 1, -2},
                   {0, 90, 0},
                   {2, 2, 2},
                   10.0f,
                   1e-4f},
        // A Catmull-Rom curve through points of a circle runs slightly inside it: through 16
        // points it is 0.03 % short, through 32 points 0.002 %.
        LengthCase{
            "quarter_circle", ArcPoints(10, 0, 90, 9), false, {}, {}, {1, 1, 1}, 5.0f * kPi, 5e-3f},
        LengthCase{"closed_circle",
                   ArcPoints(5, 0, 348.75f, 32),
                   true,
                   {},
                   {},
                   {1, 1, 1},
                   10.0f * kPi,
                   1e-3f}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.label); });

TEST(Spline, PlacesAreAtEvenArcLengthAlongUnevenlySpacedPoints) {
    World world;
    // On a line the place at distance s is known exactly, whatever the spacing of the points.
    Spline& line = MakeSpline(world, {{0, 0, 0}, {0, 0, 1}, {0, 0, 7}, {0, 0, 8}});
    for (float s : {0.0f, 0.3f, 1.0f, 2.5f, 4.0f, 6.99f, 7.5f, 8.0f}) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(Near(line.PositionAt(s), {0, 0, s}, 2e-4f));
        EXPECT_TRUE(Near(line.ForwardAt(s), {0, 0, 1}));
    }

    // Around a bend through crowded and sparse points: equal steps of distance are equal
    // steps along the curve, the forward direction is the curve's direction there, and the
    // curve keeps close to the circle the points lie on.
    std::vector<glm::vec3> points;
    for (float degrees : {0.0f, 2.0f, 4.0f, 7.0f, 25.0f, 45.0f, 70.0f, 90.0f}) {
        float r = glm::radians(degrees);
        points.emplace_back(6.0f * std::cos(r), 0.0f, 6.0f * std::sin(r));
    }
    Spline& arc = MakeSpline(world, points);
    EXPECT_NEAR(arc.Length(), 3.0f * kPi, 0.02f);
    const float step = arc.Length() / 200.0f;
    for (int i = 1; i < 200; ++i) {
        float s = step * static_cast<float>(i);
        SCOPED_TRACE(s);
        glm::vec3 p = arc.PositionAt(s);
        EXPECT_NEAR(glm::length(p), 6.0f, 0.05f);
        EXPECT_NEAR(glm::length(p - arc.PositionAt(s - step)), step, 2e-4f);
        glm::vec3 f = arc.ForwardAt(s);
        EXPECT_NEAR(glm::length(f), 1.0f, 1e-5f);
        glm::vec3 across = arc.PositionAt(s + step) - arc.PositionAt(s - step);
        EXPECT_TRUE(Near(f, glm::normalize(across), 5e-3f));
    }
    EXPECT_TRUE(Near(arc.PositionAt(0), points.front()));
    EXPECT_TRUE(Near(arc.PositionAt(arc.Length()), points.back()));
}

TEST(Spline, DistancesOutsideTheSplineClampToItsEnds) {
    World world;
    Spline& s = MakeSpline(world, {{0, 0, 0}, {0, 0, 4}, {3, 0, 8}});
    const glm::vec3 start = s.PositionAt(0), end = s.PositionAt(s.Length());
    EXPECT_TRUE(Near(start, {0, 0, 0}));
    EXPECT_TRUE(Near(end, {3, 0, 8}));
    const float inf = std::numeric_limits<float>::infinity();
    for (float d : {-0.001f, -50.0f, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(s.PositionAt(d), start);
        EXPECT_EQ(s.Sample(d).forward, s.ForwardAt(0));
    }
    for (float d : {s.Length() + 0.001f, s.Length() + 50.0f, inf}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(s.PositionAt(d), end);
        EXPECT_EQ(s.Sample(d).forward, s.ForwardAt(s.Length()));
    }
}

TEST(Spline, UpFollowsTheObjectAndRightIsToTheRightOfTheDirection) {
    World world;
    // Along +z on a plain object: up is +y and right is +x.
    engine::SplineFrame f = MakeSpline(world, {{0, 0, 0}, {0, 0, 5}}).Sample(2);
    EXPECT_TRUE(Near(f.forward, {0, 0, 1}));
    EXPECT_TRUE(Near(f.up, {0, 1, 0}));
    EXPECT_TRUE(Near(f.right, {1, 0, 0}));

    // Along +x (a right turn from +z): right is -z.
    f = MakeSpline(world, {{0, 0, 0}, {5, 0, 0}}).Sample(2);
    EXPECT_TRUE(Near(f.right, {0, 0, -1}));

    // Up a slope: up leans back, stays perpendicular, and right stays level.
    f = MakeSpline(world, {{0, 0, 0}, {0, 3, 4}}).Sample(2);
    EXPECT_TRUE(Near(f.forward, {0, 0.6f, 0.8f}));
    EXPECT_TRUE(Near(f.up, {0, 0.8f, -0.6f}));
    EXPECT_TRUE(Near(f.right, {1, 0, 0}));

    // A spline on an object rolled onto its side takes the object's up.
    GameObject& rolled = world.CreateObject("rolled");
    rolled.GetTransform().SetLocalEulerAngles({0, 0, 90});
    auto& side = rolled.AddComponent<Spline>();
    side.SetPoints({{0, 0, 0}, {0, 0, 5}});
    EXPECT_TRUE(Near(side.UpAt(1), rolled.GetTransform().Up()));

    // Straight up along the object's up: no valid projection, yet a unit frame.
    f = MakeSpline(world, {{0, 0, 0}, {0, 5, 0}}).Sample(2);
    EXPECT_TRUE(Near(f.forward, {0, 1, 0}));
    EXPECT_NEAR(glm::length(f.up), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(f.up, f.forward), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(f.right), 1.0f, 1e-5f);
}

TEST(Spline, TooFewDistinctPointsGiveASinglePlace) {
    World world;
    GameObject& o = world.CreateObject("empty");
    o.GetTransform().SetLocalPosition({1, 2, 3});
    o.GetTransform().SetLocalEulerAngles({0, 90, 0});
    auto& none = o.AddComponent<Spline>();
    EXPECT_EQ(none.Length(), 0.0f);
    EXPECT_TRUE(Near(none.PositionAt(4), {1, 2, 3}));
    EXPECT_TRUE(Near(none.ForwardAt(4), {1, 0, 0}));

    Spline& one = MakeSpline(world, {{4, 0, 4}, {4, 0, 4}});
    EXPECT_EQ(one.Length(), 0.0f);
    EXPECT_TRUE(Near(one.PositionAt(1), {4, 0, 4}));

    // Repeated points count once: the same curve as without them.
    Spline& twice = MakeSpline(world, {{0, 0, 0}, {0, 0, 0}, {2, 0, 3}, {2, 0, 3}, {5, 0, 3}});
    Spline& once = MakeSpline(world, {{0, 0, 0}, {2, 0, 3}, {5, 0, 3}});
    EXPECT_FLOAT_EQ(twice.Length(), once.Length());
    EXPECT_TRUE(Near(twice.PositionAt(2), once.PositionAt(2)));
}

TEST(Spline, AClosedSplineEndsWhereItStartsWithTheSameDirection) {
    World world;
    auto& ring = world.CreateObject("ring").AddComponent<Spline>();
    ring.SetClosed(true);
    ring.SetPoints({{0, 0, 0}, {4, 0, 4}, {0, 0, 8}, {-4, 0, 4}});
    EXPECT_TRUE(Near(ring.PositionAt(ring.Length()), {0, 0, 0}));
    EXPECT_TRUE(Near(ring.ForwardAt(ring.Length()), ring.ForwardAt(0), 1e-3f));
    // The open curve through the same points stops at the last one.
    Spline& open = MakeSpline(world, {{0, 0, 0}, {4, 0, 4}, {0, 0, 8}, {-4, 0, 4}});
    EXPECT_TRUE(Near(open.PositionAt(open.Length()), {-4, 0, 4}));
    EXPECT_LT(open.Length(), ring.Length());
}

TEST(Spline, TheCurveIsInWorldSpaceAndEveryRebuildChangesTheVersion) {
    World world;
    GameObject& level = world.CreateObject("level");
    level.GetTransform().SetLocalPosition({10, 0, 0});
    GameObject& child = level.CreateChild("track");
    child.GetTransform().SetLocalPosition({0, 0, 5});
    auto& spline = child.AddComponent<Spline>();
    EXPECT_TRUE(spline.IsBuilt());  // by its creation step
    std::uint64_t v = spline.Version();

    spline.SetPoints({{0, 0, 0}, {0, 0, 2}});
    EXPECT_TRUE(Near(spline.PositionAt(0), {10, 0, 5}));
    EXPECT_TRUE(Near(spline.PositionAt(2), {10, 0, 7}));
    EXPECT_NE(spline.Version(), v);

    // Moving the object moves the curve at the next rebuild only.
    v = spline.Version();
    child.GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(spline.PositionAt(0), {10, 0, 5}));
    spline.Rebuild();
    EXPECT_TRUE(Near(spline.PositionAt(0), {10, 0, 0}));
    EXPECT_NE(spline.Version(), v);
}
