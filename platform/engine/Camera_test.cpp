// The main camera's mapping between design pixels and the world, and rays meeting planes.
#include "platform/engine/Camera.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Checks the main camera's pixel-to-world mapping in both directions, then rays cast from the
// camera or built by hand against planes. The expected numbers rest on a 1920x1080 design area
// centred on the world origin, 108 pixels to a unit, with pixel y running down and world y running
// up. World points are compared per axis within 1e-4 here, while pixels get a looser 1e-3 because
// they are 108 times larger.
void ExpectNear(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

TEST(CameraTest, DesignPixelsMapToWorldUnitsAroundTheCentre)
{
    struct Case {
        Vec2 pixel;
        Vec3 world;
    };
    // Half the design width in units, 960 / 108 or about 8.89; half the height is 540 / 108 = 5.
    const float halfWidth = 960.0f / 108;
    const std::vector<Case> cases = {
        {{960, 540}, {0, 0, 0}},
        {{0, 0}, {-halfWidth, 5, 0}},        // top left
        {{1920, 0}, {halfWidth, 5, 0}},      // top right
        {{0, 1080}, {-halfWidth, -5, 0}},    // bottom left
        {{1920, 1080}, {halfWidth, -5, 0}},  // bottom right
        {{1068, 432}, {1, 1, 0}},            // one unit right and one up
    };
    const Camera camera;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.pixel.x << "," << c.pixel.y);
        ExpectNear(camera.ScreenToWorld(c.pixel), c.world);
        const Vec2 back = camera.WorldToScreen(c.world);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
}

TEST(CameraTest, RoundTripsKeepPixelsAndIgnoreDepth)
{
    const Camera camera;
    // The last pixel lies left of and below the design area, so the mapping must extrapolate
    // rather than clamp.
    for (const Vec2 pixel : {Vec2{12.5f, 1000}, Vec2{1500, 80}, Vec2{-40, 1200}}) {
        const Vec3 world = camera.ScreenToWorld(pixel, 3);
        EXPECT_FLOAT_EQ(world.z, 3);
        const Vec2 back = camera.WorldToScreen(world);
        EXPECT_NEAR(back.x, pixel.x, 1e-3);
        EXPECT_NEAR(back.y, pixel.y, 1e-3);
        // Only z differs from the point mapped just before, so the two results must be exactly
        // equal, not merely near.
        const Vec2 flat = camera.WorldToScreen({world.x, world.y, 0});
        EXPECT_EQ(flat, back);
    }
}

TEST(CameraTest, RayThroughAPixelMeetsTheWorldPlaneUnderIt)
{
    const Camera camera;
    const Vec2 pixel{1400, 300};
    const Ray ray = camera.ScreenPointToRay(pixel);
    EXPECT_FLOAT_EQ(ray.origin.z, Camera::kCameraZ);
    EXPECT_GT(ray.direction.z, 0);

    // A plane is a normal and an offset d, holding the points where dot(normal, p) + d = 0.
    const auto hit = Camera::Intersect(ray, {{0, 0, 1}, 0});
    ASSERT_TRUE(hit);
    ExpectNear(*hit, camera.ScreenToWorld(pixel));

    // The same plane written with its normal the other way round, and a plane at z = 2.
    const auto flipped = Camera::Intersect(ray, {{0, 0, -1}, 0});
    ASSERT_TRUE(flipped);
    ExpectNear(*flipped, *hit);
    // The normal need not have length one: 2z - 4 = 0 gives z = 2.
    const auto deeper = Camera::Intersect(ray, {{0, 0, 2}, -4});
    ASSERT_TRUE(deeper);
    EXPECT_NEAR(deeper->z, 2, 1e-5);
}

TEST(CameraTest, NoHitForAParallelRayOrAPlaneBehind)
{
    struct Case {
        const char* what;
        Ray ray;
        Plane plane;
    };
    // The first two rays are perpendicular to the plane's normal, one lying in the plane and one 2
    // units beside it. The last two would need a negative distance along the ray, such as -2 to
    // get from z = -10 to z = -12.
    const std::vector<Case> cases = {
        {"ray along the plane", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, 0}},
        {"ray beside the plane", {{0, 0, -10}, {0, 0, 1}}, {{1, 0, 0}, -2}},
        {"plane behind the origin", {{0, 0, -10}, {0, 0, 1}}, {{0, 0, 1}, 12}},  // z = -12
        {"ray pointing away", {{0, 0, -10}, {0, 0, -1}}, {{0, 0, 1}, 0}},
    };
    for (const Case& c : cases) EXPECT_FALSE(Camera::Intersect(c.ray, c.plane)) << c.what;

    // The direction is not of unit length either: 10 steps of (0.5, 0, 1) from z = -10 reach z = 0
    // at x = 5.
    const auto slanted = Camera::Intersect({{0, 0, -10}, {0.5f, 0, 1}}, {{0, 0, 1}, 0});
    ASSERT_TRUE(slanted);
    ExpectNear(*slanted, {5, 0, 0});
}

}  // namespace
}  // namespace tt
