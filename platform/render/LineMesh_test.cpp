// Thick lines as triangles: what a child's stroke covers, at its ends, bends and dots.
#include "platform/render/LineMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tt {
namespace {

bool Inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    const auto cross = [](Vec2 o, Vec2 u, Vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    const float d1 = cross(a, b, p);
    const float d2 = cross(b, c, p);
    const float d3 = cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool Covered(const LineMesh& mesh, Vec2 p)
{
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto at = [&](std::size_t k) { return mesh.vertices[static_cast<std::size_t>(mesh.indices[k])].position; };
        if (Inside(p, at(i), at(i + 1), at(i + 2))) return true;
    }
    return false;
}

float Area(const LineMesh& mesh)
{
    float area = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].position;
        const Vec2 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])].position;
        const Vec2 c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(LineMesh, ATapThatDoesNotMoveLeavesARoundDot)
{
    const LineMesh dot = TessellateLine({{100, 100}, {100, 100}}, {20, kRed, kRed, true, true});
    // Round parts are polygons within a quarter pixel of the true arc.
    EXPECT_NEAR(Area(dot), std::numbers::pi_v<float> * 100, 12) << "a disc as wide as the line";
    EXPECT_TRUE(Covered(dot, {109, 100}));
    EXPECT_FALSE(Covered(dot, {111, 100}));
    const LineMesh square = TessellateLine({{100, 100}, {100, 100}}, {20, kRed, kRed, false, false});
    EXPECT_NEAR(Area(square), 400, 0.01) << "without round caps the dot is a square";
}

TEST(LineMesh, AStraightStrokeIsABandWithHalfDiscsAtBothEnds)
{
    const LineMesh line = TessellateLine({{0, 0}, {50, 0}, {100, 0}}, {20, kRed, kRed, true, true, false});
    // Each piece of band overlaps its neighbours by half a pixel, to leave no seams.
    EXPECT_NEAR(Area(line), 100 * 20 + std::numbers::pi_v<float> * 100, 12 + 4 * 0.5f * 20) << "no join wedge on a straight line";
    for (const Vec2 p : {Vec2{50, 9.5f}, Vec2{-9.5f, 0}, Vec2{109.5f, 0}}) EXPECT_TRUE(Covered(line, p)) << p.x << "," << p.y;
    for (const Vec2 p : {Vec2{50, 10.5f}, Vec2{-10.5f, 0}, Vec2{110.5f, 0}}) EXPECT_FALSE(Covered(line, p)) << p.x << "," << p.y;
    const LineMesh butt = TessellateLine({{0, 0}, {100, 0}}, {20, kRed, kRed, true, false});
    EXPECT_FALSE(Covered(butt, {-1, 0})) << "without round caps the line ends where it ends";
}

TEST(LineMesh, BendsAreRoundOnTheOuterSideWithRoundJoinsAndCutWithout)
{
    struct Case {
        Vec2 turnTo;
    };
    // A right angle turning either way, so both sides of the band get their wedge.
    for (const Case c : {Case{{100, 100}}, Case{{100, -100}}}) {
        const std::vector<Vec2> points = {{0, 0}, {100, 0}, c.turnTo};
        const float outward = c.turnTo.y > 0 ? -1.0f : 1.0f;
        // On the outer corner's diagonal, just inside the round edge.
        const Vec2 corner{100 + 9.5f * std::numbers::sqrt2_v<float> / 2, outward * 9.5f * std::numbers::sqrt2_v<float> / 2};
        EXPECT_TRUE(Covered(TessellateLine(points, {20, kRed, kRed, true, true, false}), corner)) << "round join, turn " << c.turnTo.y;
        EXPECT_FALSE(Covered(TessellateLine(points, {20, kRed, kRed, false, true, false}), corner)) << "bevel, turn " << c.turnTo.y;
    }
}

TEST(LineMesh, AQuickStrokesFarApartPointsAreJoinedByACurveThroughThem)
{
    // Three points of a quick flick round a corner.
    const std::vector<Vec2> points = {{0, 0}, {100, 0}, {100, 100}};
    const LineMesh curved = TessellateLine(points, {10, kRed, kRed, true, true, true});
    const LineMesh straight = TessellateLine(points, {10, kRed, kRed, true, true, false});
    // The curve passes through every point and swings wide of the corner between them, as a
    // finger does; the straight pieces stay on the lines between the points.
    for (const Vec2 p : {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 100}}) EXPECT_TRUE(Covered(curved, p));
    EXPECT_TRUE(Covered(curved, {82, -11}));
    EXPECT_FALSE(Covered(straight, {82, -11}));
    EXPECT_FALSE(Covered(curved, {56, 3}));
    EXPECT_TRUE(Covered(straight, {56, 3}));
    // Close points are drawn as they are.
    const std::vector<Vec2> slow = {{0, 0}, {10, 0}, {20, 2}};
    EXPECT_EQ(TessellateLine(slow, {10, kRed, kRed, true, true, true}).indices,
              TessellateLine(slow, {10, kRed, kRed, true, true, false}).indices);
}

TEST(LineMesh, TheColourPassesFromStartToEndAlongTheLength)
{
    const LineMesh line = TessellateLine({{0, 0}, {10, 0}, {100, 0}}, {4, kRed, kBlue, true, false, false});
    ASSERT_FALSE(line.vertices.empty());
    EXPECT_EQ(line.vertices.front().color, kRed);
    EXPECT_EQ(line.vertices.back().color, kBlue);
    // The second point lies a tenth of the way along, whatever its index.
    EXPECT_NEAR(line.vertices[2].color.b, 0.1f, 1e-5);
}

TEST(LineMesh, NothingToDrawGivesNoTriangles)
{
    const float nan = std::nanf("");
    EXPECT_TRUE(TessellateLine({}, {20, kRed, kRed}).indices.empty());
    EXPECT_TRUE(TessellateLine({{0, 0}, {10, 10}}, {0, kRed, kRed}).indices.empty()) << "no width";
    EXPECT_TRUE(TessellateLine({{nan, 0}}, {20, kRed, kRed}).indices.empty()) << "a point that is no number";
}

}  // namespace
}  // namespace tt
