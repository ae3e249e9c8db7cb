// Rectangles with anchors at every display shape from 4:3 to 21:9: backgrounds reach every edge,
// corner controls keep to their corners, everything else keeps its place around the centre.
#include "platform/engine/Anchors.h"
#include "platform/engine/DisplayFit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Where an object is and how big, in design pixels: its centre from the display's top-left.
struct Box {
    float x, y, w, h;
};

// Holds one scene that mixes the kinds of anchor, authored at 1920 x 1080. The constructor only
// prepares the content; each test builds its own app, because the display's shape is what varies.
class AnchorsTest : public ::testing::Test {
protected:
    AnchorsTest()
    {
        registry.Add<Probe>();
        content.Picture("dot");
        // A 1920 x 1080 screen: a stretched canvas with a covering picture, a wash, corner
        // buttons, a centred card, and a corner button inside a container without a rectangle.
        content.Scene("Shape", R"({"objects": [
            {"name": "Canvas", "position": [960, 540], "size": [1920, 1080], "anchor": "stretch", "children": [
                {"name": "Background", "size": [1920, 1080], "picture": "dot", "anchor": "cover"},
                {"name": "Wash", "size": [1920, 1080], "picture": "dot", "anchor": "stretch"},
                {"name": "Home", "position": [-820, -400], "size": [150, 150], "picture": "dot", "anchor": "top-left"},
                {"name": "Gate", "position": [-830, 450], "size": [180, 120], "picture": "dot", "anchor": [0, 1]},
                {"name": "Undo", "position": [810, -10], "size": [150, 150], "picture": "dot", "anchor": "right"},
                {"name": "Card", "position": [0, -50], "size": [560, 620], "picture": "dot"},
                {"name": "Group", "children": [
                    {"name": "Music", "position": [820, -400], "size": [160, 160], "picture": "dot", "anchor": "top-right"}]}]},
            {"name": "Bar", "position": [960, 40], "size": [1920, 80], "picture": "dot", "anchor": [0, 0, 1, 0]}
        ]})");
    }

    // The name must be in the started scene, as the result of Find is dereferenced unchecked. The
    // position includes the parents' offsets, while the size is the object's own, without any
    // scale.
    Box At(const std::string& name)
    {
        const GameObject& o = *app->engine().Find(name);
        const Vec3 p = o.WorldPosition();
        return {p.x, p.y, o.size.x, o.size.y};
    }

    // Members are destroyed in reverse order, so the app goes before the registry and content it
    // was built from. Keep it last.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

// Failures are reported at these lines rather than at the caller's, so `what` has to say which
// object was wrong. The tolerance absorbs float rounding in the layout.
void ExpectBox(const Box& got, const Box& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 0.01) << what << ": centre x";
    EXPECT_NEAR(got.y, want.y, 0.01) << what << ": centre y";
    EXPECT_NEAR(got.w, want.w, 0.01) << what << ": width";
    EXPECT_NEAR(got.h, want.h, 0.01) << what << ": height";
}

TEST_F(AnchorsTest, EachShapeShowsTheWholeReferenceWithBackgroundsToTheEdgesAndControlsInTheirCorners)
{
    struct Case {
        const char* what;
        int width, height;
        // The shown design space: its left and top edges and size.
        float left, top, w, h;
    };
    // The smaller of the two pixel ratios sets the scale, and the spare space is split evenly. At
    // 1024 x 768 the width limits: 1024 / 1920 = 0.533, so 768 px show 1440 design pixels, 360
    // more than the reference, and the top edge is at -180.
    const Case cases[] = {
        {"4:3 tablet", 1024, 768, 0, -180, 1920, 1440},
        {"16:10 laptop", 1440, 900, 0, -60, 1920, 1200},
        {"16:9, the reference", 1920, 1080, 0, 0, 1920, 1080},
        {"19.5:9 phone", 2340, 1080, -210, 0, 2340, 1080},
        {"21:9", 2520, 1080, -300, 0, 2520, 1080},
        {"21:9 at a quarter of the pixels", 1260, 540, -300, 0, 2520, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayFit fit(static_cast<float>(c.width), static_cast<float>(c.height));
        const DisplayFit::Area shown = fit.Shown();
        EXPECT_NEAR(shown.left, c.left, 0.01);
        EXPECT_NEAR(shown.top, c.top, 0.01);
        EXPECT_NEAR(shown.width, c.w, 0.01);
        EXPECT_NEAR(shown.height, c.h, 0.01);
        // The reference's corners land where the display shows them, inside it.
        const Vec2 origin = fit.ToDisplay({0, 0});
        EXPECT_GE(origin.x, 0);
        EXPECT_GE(origin.y, 0);
        // Mapping the corner to the display and back must return to where it began.
        EXPECT_NEAR(fit.ToDesign(origin).x, 0, 1e-3);

        Display display;
        display.width = c.width;
        display.height = c.height;
        display.safeArea = {0, 0, c.width, c.height};
        // A fresh app for each shape means the layout goes straight from the authored size to this
        // one, with nothing carried over from the previous case.
        app = std::make_unique<TestApp>(content.root(), registry, 1, std::filesystem::path(), 638396640000000000, display);
        // Stops the test here on failure, since At needs the scene's objects to exist.
        ASSERT_TRUE(app->Start("Shape"));
        const float right = c.left + c.w;
        const float bottom = c.top + c.h;
        // The spare space is even on both sides, so the middle is (960, 540) for every case, such
        // as -210 + 2340 / 2 = 960.
        const float midX = c.left + c.w / 2;
        const float midY = c.top + c.h / 2;
        // The cover keeps 16:9 and covers the whole display.
        const float coverScale = std::max(c.w / 1920, c.h / 1080);
        // At 4:3 the scale is max(1, 1.333), which gives 2560 x 1440: the full height is covered
        // and 320 px overflow on each side.
        ExpectBox(At("Background"), {midX, midY, 1920 * coverScale, 1080 * coverScale}, "the background");
        ExpectBox(At("Wash"), {midX, midY, c.w, c.h}, "the wash");
        // The margins come from the authored positions: -820 + 960 = 140 from the left and -400 +
        // 540 = 140 from the top.
        ExpectBox(At("Home"), {c.left + 140, c.top + 140, 150, 150}, "home, 140 px from the top-left corner");
        ExpectBox(At("Gate"), {c.left + 130, bottom - 90, 180, 120}, "the gate, 130 px from the bottom-left corner");
        // Only x follows the edge: 1920 - (960 + 810) = 150. Its vertical anchor is the middle, so
        // it stays 10 px above it.
        ExpectBox(At("Undo"), {right - 150, midY - 10, 150, 150}, "undo, at the right edge");
        ExpectBox(At("Card"), {960, 490, 560, 620}, "the card stays at the centre");
        // The group has no size of its own to anchor to, so the button must follow the canvas's
        // corner instead.
        ExpectBox(At("Music"), {right - 140, c.top + 140, 160, 160}, "music, through a group without a rectangle");
        // Both vertical anchors are at the top, so the height stays 80 while the width stretches.
        ExpectBox(At("Bar"), {midX, c.top + 40, c.w, 80}, "a bar along the top");
    }
}

// A window resized to and fro ends where it started, and what code moved stays moved.
TEST_F(AnchorsTest, ResizingBackAndForthDoesNotDriftAndKeepsWhatCodeMoved)
{
    app = std::make_unique<TestApp>(content.root(), registry);
    ASSERT_TRUE(app->Start("Shape"));
    const Box home = At("Home");
    const Box background = At("Background");
    // The scene puts the card at x = 0, so a resize that laid it out again from the authored
    // position would undo this move.
    app->engine().Find("Card")->localPosition.x = 300;
    // The last shape must match the one the app started in, or the boxes saved above could not be
    // compared.
    const int shapes[][2] = {{2520, 1080}, {1024, 768}, {2340, 1080}, {1440, 900}, {1920, 1080}};
    for (const auto& shape : shapes) {
        app->engine().services().display = {shape[0], shape[1], {0, 0, shape[0], shape[1]}};
        // One frame after each change lets the engine lay the scene out at that shape before the
        // next replaces it.
        app->RunFor(1.0 / 60);
    }
    ExpectBox(At("Home"), home, "home after the round trip");
    ExpectBox(At("Background"), background, "the background after the round trip");
    EXPECT_FLOAT_EQ(app->engine().Find("Card")->localPosition.x, 300) << "the card moved by code stays where it was put";
}

TEST(AnchorsArithmetic, AnchoredEdgesKeepTheirDistancesAndTheCoverKeepsItsShape)
{
    // The parent grows by 600 x 360, so its edges move 300 px sideways and 180 px up or down from
    // its centre.
    const Vec2 from{1920, 1080};
    const Vec2 to{2520, 1440};
    struct Case {
        const char* what;
        Anchors anchors;
        PlacedRect rect;
        PlacedRect want;
    };
    // For top-left, both edges on each axis move with the corner: -800 - 300 = -1100 and -400 -
    // 180 = -580, with the size unchanged. Across the top, the side edges part by 600 while both
    // horizontal edges rise by 180, so the height stays 80.
    const Case cases[] = {
        {"centred", {}, {{100, -50}, {200, 100}}, {{100, -50}, {200, 100}}},
        {"top-left", *Anchors::Named("top-left"), {{-800, -400}, {100, 100}}, {{-1100, -580}, {100, 100}}},
        {"bottom-right", *Anchors::Named("bottom-right"), {{800, 400}, {100, 100}}, {{1100, 580}, {100, 100}}},
        {"stretch with margins", *Anchors::Named("stretch"), {{10, 0}, {1800, 1000}}, {{10, 0}, {2400, 1360}}},
        {"stretched across the top", {{0, 0}, {1, 0}}, {{0, -500}, {1920, 80}}, {{0, -680}, {2520, 80}}},
    };
    for (const Case& c : cases) {
        const PlacedRect got = c.anchors.Refit(c.rect, from, to);
        // Exact comparison works because these whole numbers and halves have exact float values.
        EXPECT_EQ(got, c.want) << c.what;
    }
    // The area is wider than 16:9 (2.33 against 1.78), so the width stays and the height grows to
    // 2520 * 9 / 16 = 1417.5.
    const PlacedRect wide = Anchors::Covering({{0, 0}, {2520, 1080}}, 16.0f / 9);
    EXPECT_FLOAT_EQ(wide.size.x, 2520);
    EXPECT_FLOAT_EQ(wide.size.y, 1417.5f);
    // The area is narrower than 16:9, which takes the other branch: the height stays and the width
    // grows to 1440 * 16 / 9 = 2560.
    const PlacedRect tall = Anchors::Covering({{0, 0}, {1920, 1440}}, 16.0f / 9);
    EXPECT_FLOAT_EQ(tall.size.x, 2560);
    EXPECT_FLOAT_EQ(tall.size.y, 1440);
}

}  // namespace
}  // namespace tt
