// What the scene drawer asks of the canvas for the passing looks: a button under a finger, an
// object whose line is spoken, and the ring of a tap that a cover kept off the screen.
#include "platform/engine/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/SceneDrawer.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tt {
namespace {

// Keeps what was drawn, in order.
class RecordingCanvas final : public Canvas {
public:
    struct Drawn {
        // A picture's name, "text " and the label's words, or "mesh" for a glow or a ring; Find
        // looks entries up by it.
        std::string what;
        DrawRect rect;
        float brightness = 1;
        Color color;
    };
    // The index is the drawing order, so a later entry lies over an earlier one.
    std::vector<Drawn> drawn;

    void Clear(Color) override {}
    void DrawPicture(const std::string& name, const DrawRect& rect, float, float, float, float brightness) override
    {
        drawn.push_back({name, rect, brightness, {}});
    }
    void DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float, float) override
    {
        // The drawer darkens a label through its colour and passes no brightness, so the field
        // stays 1 and tests read the colour.
        drawn.push_back({"text " + text, rect, 1, style.color});
    }
    void DrawPolyline(const std::vector<Vec2>&, float, Color, Color) override {}
    void DrawPolyline(const Polyline&) override {}
    void DrawMesh(const Mesh& triangles, bool) override
    {
        // A mesh has no rectangle of its own, so its bounds stand in for one; the tests read the
        // centre and width from them.
        const MeshBounds b = BoundsOf(triangles);
        drawn.push_back({"mesh", {b.left, b.top, b.right - b.left, b.bottom - b.top}, 1, {}});
    }
    void DrawMeshLayer(const void*, const std::vector<LayerMesh>&) override {}

    // The first entry of that name, or null. The pointer leads into `drawn`, so it lasts only as
    // long as this canvas and until something more is drawn.
    const Drawn* Find(const std::string& what) const
    {
        const auto it = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.what == what; });
        return it == drawn.end() ? nullptr : &*it;
    }
};

class SceneDrawerTest : public ::testing::Test {
protected:
    SceneDrawerTest()
    {
        content.Picture("chip");
        content.Picture("mark");
        content.Picture("veil");
        // A chip 200 pixels wide at (500, 500), with a mark 100 pixels to its right and a label.
        content.Scene("One", R"({"objects": [
            {"name": "Chip", "position": [500, 500], "size": [200, 200], "picture": "chip",
             "children": [{"name": "Mark", "position": [100, 0], "size": [40, 40], "picture": "mark"},
                          {"name": "Label", "size": [100, 50], "text": "7", "textStyle": {"size": 40, "color": "#ffffff"}}]},
            {"name": "Veil", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "veil"}]})");
        app = std::make_unique<TestApp>(content.root(), registry);
        // An ASSERT cannot be used in a constructor, since it returns from the function, so a
        // failed start is only recorded here.
        EXPECT_TRUE(app->Start("One"));
    }

    // Draws the present moment without moving time on; a test calls RunFor between two drawings to
    // see a look change.
    RecordingCanvas Drawn()
    {
        RecordingCanvas canvas;
        DrawScene(app->engine(), canvas);
        return canvas;
    }

    BehaviourRegistry registry;
    TestContent content;
    // Declared last, so it is destroyed before the content and the registry it was made from.
    std::unique_ptr<TestApp> app;
};

TEST_F(SceneDrawerTest, ALookScalesAnObjectAndWhatItHoldsAboutItsCentre)
{
    GameObject& chip = *app->engine().Find("Chip");
    struct Case {
        const char* look;
        float scale;
        float lift;
        float brightness;
        bool glow;
    };
    // The values are the drawer's at a full look: 1 - 0.08 = 0.92 and 1 - 0.1 = 0.9 when pressed,
    // 1 + 0.32 = 1.32 and a lift of 16 when spoken.
    const std::vector<Case> cases = {
        {"none", 1, 0, 1, false},
        {"pressed", 0.92f, 0, 0.9f, false},
        {"spoken", 1.32f, 16, 1, true},
    };
    for (const Case& c : cases) {
        // Every case uses the same chip, so both looks are cleared first, or the pressed case
        // would carry over into the spoken one.
        chip.pressedLook = {};
        chip.spokenLook = {};
        if (std::string(c.look) == "pressed") chip.pressedLook.Show();
        if (std::string(c.look) == "spoken") chip.spokenLook.Show();
        const RecordingCanvas canvas = Drawn();
        const auto* picture = canvas.Find("chip");
        const auto* mark = canvas.Find("mark");
        const auto* label = canvas.Find("text 7");
        // Stops the test here, because the checks below dereference all three.
        ASSERT_TRUE(picture && mark && label) << c.look;
        EXPECT_NEAR(picture->rect.w, 200 * c.scale, 0.01) << c.look;
        EXPECT_NEAR(picture->rect.x + picture->rect.w / 2, 500, 0.01) << c.look << ": it stays where it is";
        EXPECT_NEAR(picture->rect.y + picture->rect.h / 2, 500 - c.lift, 0.01) << c.look;
        EXPECT_NEAR(mark->rect.w, 40 * c.scale, 0.01) << c.look << ": what it holds grows with it";
        // When spoken, the mark's world x of 600 shows at 600 * 1.32 + 500 * (1 - 1.32) = 632,
        // which is 132 from the chip's centre instead of 100.
        EXPECT_NEAR(mark->rect.x + mark->rect.w / 2, 500 + 100 * c.scale, 0.01) << c.look << ": and moves out with it";
        EXPECT_NEAR(mark->rect.y + mark->rect.h / 2, 500 - c.lift, 0.01) << c.look << ": and rises with it";
        EXPECT_NEAR(picture->brightness, c.brightness, 0.001) << c.look;
        EXPECT_NEAR(mark->brightness, c.brightness, 0.001) << c.look << ": a pressed button darkens as a whole";
        // The label is white, so its red channel after darkening is the brightness itself.
        EXPECT_NEAR(label->color.r, c.brightness, 0.001) << c.look << ": its label too";
        const auto* glow = canvas.Find("mesh");
        EXPECT_EQ(glow != nullptr, c.glow) << c.look;
        if (glow) {
            // Both pointers lead into the same vector, so the differences are positions in the
            // drawing order.
            EXPECT_LT(glow - &canvas.drawn[0], picture - &canvas.drawn[0]) << "the glow lies behind the spoken object";
            // The spoken chip reaches 132 pixels from its centre; the glow is asked to reach 44
            // further, to 176.
            EXPECT_GT(glow->rect.w, picture->rect.w) << "and reaches out around it";
        }
    }
}

TEST_F(SceneDrawerTest, ASpokenMarkGrowsInAndSettlesBack)
{
    GameObject& chip = *app->engine().Find("Chip");
    chip.spokenLook.Raise();
    // A single frame, so the look is caught partway between 200 and 264 pixels.
    app->RunFor(1.0 / 60);
    const float early = Drawn().Find("chip")->rect.w;
    EXPECT_GT(early, 200);
    EXPECT_LT(early, 200 * 1.32f) << "it grows in over a few frames, not in one jump";
    app->RunFor(0.3);
    EXPECT_NEAR(Drawn().Find("chip")->rect.w, 200 * 1.32f, 0.01);
    chip.spokenLook.Lower();
    app->RunFor(0.5);
    EXPECT_NEAR(Drawn().Find("chip")->rect.w, 200, 0.01) << "back to its own size after";
    // The drawer adds a glow for any amount above 0, so this holds only once the look has gone all
    // the way down.
    EXPECT_EQ(Drawn().Find("mesh"), nullptr);
    EXPECT_FALSE(app->engine().Animating());
}

TEST_F(SceneDrawerTest, ATapOnACoverShowsARingThatOpensAndFadesOverEverything)
{
    GameObject& veil = *app->engine().Find("Veil");
    // The veil is inactive in the scene, so the other tests draw the chip without it.
    veil.SetActive(true);
    veil.ringsTaps = true;
    EXPECT_EQ(app->Do("press 300,700"), "ok");
    // Drawn before any time is run, so that the ring is caught near its starting size for the
    // comparison below.
    const RecordingCanvas first = Drawn();
    ASSERT_FALSE(first.drawn.empty());
    const auto ring = first.drawn.back();
    ASSERT_EQ(ring.what, "mesh") << "the ring is drawn last, over the cover";
    EXPECT_NEAR(ring.rect.x + ring.rect.w / 2, 300, 1);
    EXPECT_NEAR(ring.rect.y + ring.rect.h / 2, 700, 1);
    EXPECT_EQ(app->Do("release"), "ok");
    app->RunFor(0.2);
    const RecordingCanvas later = Drawn();
    ASSERT_EQ(later.drawn.back().what, "mesh");
    // The radius follows 1 - (1 - t)²: halfway through the ring's time it has made 0.75 of the way
    // from 26 to 74, which is 62.
    EXPECT_GT(later.drawn.back().rect.w, ring.rect.w) << "the ring opens as it fades";
    app->RunFor(0.3);
    // The veil comes after the chip in the scene, so with no ring left it is the last thing drawn.
    EXPECT_EQ(Drawn().drawn.back().what, "veil") << "and is gone within half a second";
}

}  // namespace
}  // namespace tt
