// Trails: the ribbon's shape and colours, how a trail follows its object through the frame loop,
// and how screen files give an object its trail.
#include "platform/audio/ClipCache.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RibbonMesh.h"
#include "platform/engine/Trail.h"
#include "platform/headless/Dump.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tt {
namespace {

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line from o
// to a the point b lies, and 0 means it is on that line.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// A point is inside a triangle when it is on the same side of all three edges. Only mixed signs
// rule it out, so either winding works and a point on an edge counts as covered.
bool Covered(const Mesh& mesh, Vec2 p)
{
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const float d1 = Cross(mesh[i].position, mesh[i + 1].position, p);
        const float d2 = Cross(mesh[i + 1].position, mesh[i + 2].position, p);
        const float d3 = Cross(mesh[i + 2].position, mesh[i].position, p);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) return true;
    }
    return false;
}

// How far p lies from the polyline.
float DistanceTo(const std::vector<Vec2>& line, Vec2 p)
{
    // Starting from the first point gives a line of one point a distance too, as the loop then has
    // no segment to visit. The line must not be empty.
    float best = std::hypot(p.x - line[0].x, p.y - line[0].y);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 a = line[i];
        const Vec2 b = line[i + 1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // How far along the segment the nearest spot lies, 0 at a and 1 at b. Clamping measures
        // points beyond an end to that end, which makes the expected caps round: from (50,100) to
        // (150,100), the point (170,100) gives 1.2, clamped to 1, and a distance of 20.
        const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

// Compares the mesh with the ideal stroke, which is every point within half the width of the line.
// It samples a grid instead of checking vertices, so BuildRibbon may cut the shape into triangles
// in whatever way it likes.
TEST(RibbonMesh, CoversExactlyTheRoundBrushStrokeAlongTheLine)
{
    struct Case {
        const char* shape;
        std::vector<Vec2> points;
    };
    // The points stay at least 40 from the edges of the 200 by 200 grid, so a brush of radius 15
    // lies wholly inside the sampled area and paint just outside its outline is noticed.
    const Case cases[] = {
        {"a dot", {{100, 100}}},
        {"a straight stroke", {{50, 100}, {150, 100}}},
        {"a right-angle bend", {{50, 50}, {120, 50}, {120, 140}}},
        {"a hairpin", {{40, 100}, {160, 100}, {40, 104}}},
        {"a zigzag of short steps", {{50, 60}, {56, 80}, {62, 60}, {68, 80}, {74, 60}, {140, 150}}},
        {"a stroke through one point twice", {{60, 60}, {60, 60}, {140, 120}}},
    };
    constexpr float kWidth = 30;
    constexpr float kRadius = kWidth / 2;
    for (const Case& c : cases) {
        const Mesh mesh = BuildRibbon(c.points, kWidth, {Color{1, 0, 0, 1}});
        // Covered reads vertices in threes and would silently pass over a leftover one or two.
        ASSERT_EQ(mesh.size() % 3, 0U) << c.shape;
        for (float y = 0; y <= 200; y += 2.5f) {
            for (float x = 0; x <= 200; x += 2.5f) {
                const float d = DistanceTo(c.points, {x, y});
                // With radius 15, samples nearer than 14.4 must be painted and those farther than
                // 15.6 must not. The band between is left unchecked because straight triangle
                // edges only approximate a round outline.
                if (d < kRadius - 0.6f) {
                    EXPECT_TRUE(Covered(mesh, {x, y})) << c.shape << ": a gap in the paint at " << x << "," << y;
                } else if (d > kRadius + 0.6f) {
                    EXPECT_FALSE(Covered(mesh, {x, y})) << c.shape << ": paint outside the brush at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_TRUE(BuildRibbon({}, kWidth, {Color{}}).empty()) << "no points, nothing drawn";
}

TEST(RibbonMesh, ColoursRunAlongTheLengthFromTheFirstPointToTheLast)
{
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
    const Color blue{0, 0, 1, 1};
    // The middle colour sits halfway along the length, not at the middle point.
    const Mesh mesh = BuildRibbon({{0, 0}, {10, 0}, {100, 0}}, 10, {red, green, blue});
    // Reads the colour of the vertex whose x is closest to the one asked for; on a tie the earlier
    // vertex wins.
    const auto colourNear = [&](float x) {
        const MeshVertex* best = &mesh.front();
        for (const MeshVertex& v : mesh) {
            if (std::fabs(v.position.x - x) < std::fabs(best->position.x - x)) best = &v;
        }
        return std::array<int, 3>{best->r, best->g, best->b};
    };
    EXPECT_EQ(colourNear(0), (std::array<int, 3>{255, 0, 0}));
    // The point at x = 10 is 0.1 of the length of 100. Green sits at 0.5, so this is 0.2 of the
    // way from red to green: 0.8 * 255 = 204 and 0.2 * 255 = 51. Spreading the colours by point
    // index would give pure green here.
    EXPECT_EQ(colourNear(10), (std::array<int, 3>{204, 51, 0})) << "a tenth of the way: mostly the first colour";
    EXPECT_EQ(colourNear(100), (std::array<int, 3>{0, 0, 255}));
    // Three stops sit at 0, 0.5 and 1, so halfway lands on the middle one exactly and needs no
    // tolerance.
    const Color half = GradientAt({red, green, blue}, 0.5f);
    EXPECT_EQ(half, green);
}

class TrailTest : public ::testing::Test {
protected:
    // The picture and the scene must be written before Start, which loads the scene by name. Brush
    // keeps its points for good, Fading drops them after half a second, and Pen sits under a sized
    // Canvas so that its position is in design pixels instead of world units.
    TrailTest()
    {
        content.Picture("dot");
        content.Scene("Paint", R"({"objects": [
            {"name": "Brush", "position": [0, 0, 0],
             "trail": {"width": 20, "colors": ["#ff0000", "#0000ff"], "minDistance": 5}},
            {"name": "Fading", "position": [0, 0, 0], "trail": {"width": 10, "colors": ["#00ff00"], "lifetime": 0.5}},
            {"name": "Canvas", "position": [960, 540], "size": [1920, 1080], "children": [
                {"name": "Pen", "position": [0, 0], "trail": {"width": 8, "colors": ["#000000"]}}
            ]}
        ]})");
        app.Start("Paint");
    }
    // The name must be one from the scene, since the result of Find is dereferenced at once.
    GameObject& Object(const std::string& name) { return *app.engine().Find(name); }
    const std::vector<Vec2>& PointsOf(const std::string& name) { return Object(name).trail()->points(); }

    // The order of these members matters: app is built from content.root() and registry, so both
    // must exist before it and outlive it.
    BehaviourRegistry registry;
    TestContent content;
    TestApp app{content.root(), registry};
};

TEST_F(TrailTest, AWorldObjectLeavesPointsInDesignPixelsOnlyOnceItHasMovedFarEnough)
{
    // Several frames pass with the object in one place, and they leave a single point because the
    // later ones fall under the minimum distance.
    app.RunFor(0.1);
    EXPECT_EQ(PointsOf("Brush"), (std::vector<Vec2>{{960, 540}})) << "the world origin is the middle of the screen";
    GameObject& brush = Object("Brush");
    brush.localPosition = {0.04f, 0, 0};  // 4.32 design pixels: under the trail's 5
    app.RunFor(0.1);
    EXPECT_EQ(PointsOf("Brush").size(), 1U) << "a small wobble adds no point";
    brush.localPosition = {1, -1, 0};
    app.RunFor(0.1);
    ASSERT_EQ(PointsOf("Brush").size(), 2U);
    // One world unit is 108 design pixels: 960 + 108 = 1068, and moving down by one unit gives 540
    // + 108 = 648.
    EXPECT_EQ(PointsOf("Brush").back(), (Vec2{1068, 648})) << "world y up is design y down";

    brush.SetActive(false);
    // The move is far beyond the minimum distance, so only being inactive can keep the count at 2.
    brush.localPosition = {3, 0, 0};
    app.RunFor(0.1);
    EXPECT_EQ(PointsOf("Brush").size(), 2U) << "a hidden object leaves no trail";
}

TEST_F(TrailTest, AnInterfaceObjectsTrailFollowsItsDesignPixels)
{
    Object("Pen").localPosition = {100, -50, 0};
    app.RunFor(0.05);
    ASSERT_FALSE(PointsOf("Pen").empty());
    // The offset is added to the canvas centre, with y turned over but nothing scaled: 960 + 100 =
    // 1060 and 540 - 50 = 490.
    EXPECT_EQ(PointsOf("Pen").back(), (Vec2{1060, 490}));
}

TEST_F(TrailTest, PointsLastTheirLifetimeAndAnEndlessTrailKeepsThem)
{
    GameObject& fading = Object("Fading");
    GameObject& brush = Object("Brush");
    // Each step is one world unit, 108 design pixels, well over the minimum distance of both
    // trails, so each run adds one point to each. The first move comes before the first frame, so
    // no point is left at the origin.
    for (int i = 1; i <= 5; ++i) {
        fading.localPosition = {static_cast<float>(i), 0, 0};
        brush.localPosition = {static_cast<float>(i), 0, 0};
        app.RunFor(0.1);
    }
    // The first point was taken in the first frame of the first run, so its age is still just
    // under the lifetime.
    EXPECT_EQ(PointsOf("Fading").size(), 5U) << "every point younger than 0.5 s";
    EXPECT_TRUE(app.engine().Animating()) << "a fading trail keeps the window drawing";
    app.RunFor(0.3);
    // The ages are now a little under 0.8, 0.7, 0.6, 0.5 and 0.4 s, which leaves the last two.
    EXPECT_EQ(PointsOf("Fading").size(), 2U) << "the three oldest points are past 0.5 s";
    app.RunFor(1);
    EXPECT_TRUE(PointsOf("Fading").empty()) << "a still object's trail fades away entirely";
    EXPECT_EQ(PointsOf("Brush").size(), 5U) << "a painting trail stays for as long as its object";
    // Fading has no points left to lose, and Brush has no lifetime and has not moved, so neither
    // trail reports itself as changing.
    EXPECT_FALSE(app.engine().Animating()) << "nothing changes any more";
}

TEST_F(TrailTest, ACopyStartsWithTheSettingsAndNothingDrawn)
{
    GameObject& brush = Object("Brush");
    brush.localPosition = {2, 0, 0};
    // The source needs a point of its own first, or the empty copy below would prove nothing.
    app.RunFor(0.05);
    GameObject& copy = app.engine().Instantiate(brush, nullptr);
    ASSERT_NE(copy.trail(), nullptr);
    EXPECT_TRUE(copy.trail()->points().empty());
    EXPECT_EQ(copy.trail()->width, 20);
    EXPECT_EQ(copy.trail()->colors, (std::vector<Color>{{1, 0, 0, 1}, {0, 0, 1, 1}}));
    EXPECT_EQ(copy.trail()->minDistance, 5);
}

TEST_F(TrailTest, TheTrianglesAreMadeAgainOnlyWhenTheTrailHasChanged)
{
    GameObject& brush = Object("Brush");
    brush.localPosition = {2, 0, 0};
    app.RunFor(0.05);
    const Trail& trail = *brush.trail();
    // The address of the vertex buffer is kept as well as its size, because a rebuild from the
    // same points would give the same size.
    const MeshVertex* built = trail.Triangles().data();
    const std::size_t before = trail.Triangles().size();
    app.RunFor(0.5);
    EXPECT_EQ(trail.Triangles().data(), built) << "a still trail keeps the triangles it has";
    EXPECT_EQ(trail.Triangles().size(), before);
    brush.localPosition = {4, 2, 0};
    app.RunFor(0.05);
    EXPECT_GT(trail.Triangles().size(), before) << "a grown trail has more to draw";
    // SetColors does not mark the mesh as stale; Triangles finds the difference by comparing
    // colours, so no frame has to run before the check.
    brush.trail()->SetColors({0, 1, 0, 1}, {0, 1, 0, 1});
    EXPECT_EQ(trail.Triangles().front().g, 255) << "new colours show at once";
}

TEST_F(TrailTest, DumpShowsTheTrailWithItsPoints)
{
    Object("Brush").localPosition = {1, 0, 0};
    app.RunFor(0.05);
    const nlohmann::ordered_json j = DumpObject(Object("Brush"));
    ASSERT_TRUE(j.contains("trail"));
    EXPECT_EQ(j["trail"]["width"], 20);
    // The scene gives six digits and the dump writes eight, with the alpha of an opaque colour as
    // ff.
    EXPECT_EQ(j["trail"]["colors"], nlohmann::ordered_json::parse(R"(["#ff0000ff", "#0000ffff"])"));
    EXPECT_EQ(j["trail"]["lifetime"], 0);
    EXPECT_EQ(j["trail"]["points"], nlohmann::ordered_json::parse("[[1068.0, 540.0]]"));
}

TEST(TrailReading, BadTrailsAreRefusedNamingTheKey)
{
    struct Case {
        const char* trail;
        const char* key;
    };
    // Covers values out of range, an empty list, an unreadable colour, an unknown key and a trail
    // that is not an object. Each row names the key the message must contain.
    const Case cases[] = {
        {R"({"width": 0})", "trail.width"},
        {R"({"width": 5000})", "trail.width"},
        {R"({"colors": []})", "trail.colors"},
        {R"({"colors": ["red"]})", "trail.colors"},
        {R"({"lifetime": -1})", "trail.lifetime"},
        {R"({"minDistance": -2})", "trail.minDistance"},
        {R"({"length": 3})", "trail.length"},
        {R"([20])", "trail"},
    };
    BehaviourRegistry registry;
    for (const Case& c : cases) {
        // Each case has its own content folder and library, so the error can only come from the
        // one bad trail in it.
        TestContent content;
        content.Scene("Test", std::string(R"({"objects": [{"name": "Brush", "trail": )") + c.trail + "}]}");
        ClipCache clips;
        ContentLibrary library(content.root(), registry, clips);
        // Stays empty if CheckAll throws nothing, and then both searches below fail, so an
        // accepted bad trail cannot pass unnoticed.
        std::string error;
        try {
            library.CheckAll();
        } catch (const ContentError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.key), std::string::npos) << c.trail << " gave: " << error;
        EXPECT_NE(error.find("Brush"), std::string::npos) << c.trail << " gave: " << error;
    }
}

}  // namespace
}  // namespace tt
