// Painted strokes kept in a layer look exactly as when drawn afresh, and the layer follows every change;
// strokes stop at the edge of the sheet they keep to.
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/render/DrawList.h"
#include "platform/render/SceneDrawer.h"
#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tt {
namespace {

// Paints strokes by moving objects with trails through a headless app, draws the scene onto an SDL
// surface in memory and compares pixels. Frames are taken while strokes are new, after they have
// rested, after an undo and after a replay through a DrawList, and must match one another or a
// canvas that starts with nothing kept. The canvas under test lives on from frame to frame, since
// what it keeps between them is the subject. The two tests without the fixture build their own
// scene, surface and renderer in the same way.
class StrokeLayerTest : public ::testing::Test {
protected:
    StrokeLayerTest()
    {
        content.Scene("Paint", R"({"objects": [{"name": "Strokes", "children": [
            {"name": "A", "position": [-6, 2], "trail": {"width": 20, "colors": ["#ff0000", "#0000ff"]}},
            {"name": "B", "position": [-6, 0], "trail": {"width": 20, "colors": ["#00aa00"]}},
            {"name": "C", "position": [-6, -2], "trail": {"width": 20, "colors": ["#aa00aa", "#ffaa00"]}}]},
            {"name": "Sheet", "position": [960, 540], "size": [800, 1080]}]})");
        // The scene is written to the content folder after `app` was constructed, so the start by
        // name has to come after that write.
        app.Start("Paint");
        // 32 bits a pixel lets a frame be read and compared as one uint32 per pixel; 1920 x 1080
        // is also the design size, so design and surface pixels coincide.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        canvas = std::make_unique<SdlCanvas>(renderer, content.root() / "pictures", "");
    }
    ~StrokeLayerTest() override
    {
        // Teardown runs against the order of making: the canvas was built on the renderer, and the
        // renderer draws into the surface. Left to the unique_ptr, the canvas would go after this
        // body, when its renderer is already destroyed.
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    // Moves the object along design row `y` (world units in the object's position) from x0 to x1.
    void Stroke(const std::string& name, float y, float x0, float x1)
    {
        // The object must exist in the scene, as the result of Find is dereferenced unchecked.
        GameObject& object = *app.engine().Find(name);
        // 21 positions, one per frame of 1/60 s, so a stroke takes 0.35 s. Odd steps lie 0.1
        // higher, which makes a zigzag; from -6 to 6 the step is 0.6, and i = 10 puts a point
        // exactly at x = 0 on row `y`, where the tests look.
        for (int i = 0; i <= 20; ++i) {
            object.localPosition = {x0 + (x1 - x0) * static_cast<float>(i) / 20, y + static_cast<float>(i % 2) * 0.1f, 0};
            app.RunFor(1.0 / 60);
        }
    }
    // The frame drawn straight onto the canvas, or recorded and replayed as the window does.
    std::vector<std::uint32_t> Frame(bool replayed = false)
    {
        if (replayed) {
            DrawList list;
            DrawScene(app.engine(), list);
            list.ReplayOnto(*canvas, nullptr);
        } else {
            DrawScene(app.engine(), *canvas);
        }
        // SDL may hold draw calls back until the present, so the surface is read after it.
        SDL_RenderPresent(renderer);
        std::vector<std::uint32_t> pixels(1920 * 1080);
        for (int y = 0; y < 1080; ++y) {
            // Rows are found by the pitch, which is in bytes and may exceed 1920 * 4; the result
            // is packed without gaps, as At expects.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
            std::copy(row, row + 1920, pixels.begin() + y * 1920);
        }
        return pixels;
    }
    // The design pixel under a world point.
    static std::size_t At(float x, float y) { return static_cast<std::size_t>((540 - y * 108)) * 1920 + static_cast<std::size_t>(960 + x * 108); }

    // The order of these members matters: `app` is initialised from `content` and `registry`, so
    // both are declared before it.
    BehaviourRegistry registry;
    TestContent content;
    TestApp app{content.root(), registry};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
};

TEST_F(StrokeLayerTest, KeptStrokesLookAsDrawnAfreshAndFollowUndoAndGrowth)
{
    Stroke("A", 2, -6, 6);
    Stroke("B", 0, -6, 6);
    Stroke("C", -2, -6, 6);
    const std::vector<std::uint32_t> fresh = Frame();
    // The top left corner stands for the backdrop; strokes begin at column 312, well clear of it.
    const std::uint32_t backdrop = fresh[0];
    // Without these two checks a blank frame would equal itself and the comparisons below would
    // pass.
    ASSERT_NE(fresh[At(0, 2)], backdrop) << "stroke A is drawn";
    ASSERT_NE(fresh[At(0, -2)], backdrop) << "stroke C is drawn";

    app.RunFor(2);
    EXPECT_TRUE(Frame() == fresh) << "the finished strokes, drawn from the layer, look different";
    // Drawn twice, because the first frame after the rest may still be filling the layer while the
    // second finds it as that one left it.
    EXPECT_TRUE(Frame() == fresh) << "the layer drawn a second time looks different";

    // Undo the newest stroke: it leaves the layer.
    app.engine().Destroy(*app.engine().Find("C"));
    app.RunFor(0.05);
    std::vector<std::uint32_t> undone = Frame();
    EXPECT_EQ(undone[At(0, -2)], backdrop) << "the removed stroke is still shown";
    // Compared with the earlier colour and not just with the backdrop, so a neighbour repainted in
    // a wrong shade fails too.
    EXPECT_EQ(undone[At(0, 2)], fresh[At(0, 2)]) << "stroke A went with it";
    EXPECT_EQ(undone[At(0, 0)], fresh[At(0, 0)]) << "stroke B went with it";

    // B grows again after it was kept: the layer gives it back and it is drawn with its new part.
    Stroke("B", 0, 6, 7.5f);
    const std::vector<std::uint32_t> grown = Frame();
    // B has a single colour, so its new part at x = 7.3, beyond the old end at 6, can be held
    // against its old middle. With A's two colours that would not work.
    EXPECT_EQ(grown[At(7.3f, 0)], fresh[At(0, 0)]) << "the new part of B is missing";
    EXPECT_EQ(grown[At(0, 0)], fresh[At(0, 0)]);
    EXPECT_EQ(grown[At(0, 2)], fresh[At(0, 2)]);
    app.RunFor(2);
    EXPECT_TRUE(Frame() == grown) << "kept again, B looks different";
}

TEST(StrokeLayers, ManyStrokesUndoneOneByOneLookAsDrawnAfresh)
{
    constexpr int kStrokes = 19;
    std::string strokes;
    for (int n = 1; n <= kStrokes; ++n) {
        // S1 starts at y = 4.0 and S19 at -5.0, half a unit apart.
        strokes += std::string(n > 1 ? "," : "") + R"({"name": "S)" + std::to_string(n) + R"(", "position": [-7, )" +
                   std::to_string(4.5 - 0.5 * n) + R"(], "trail": {"width": 16, "colors": ["#)" +
                   (n % 3 == 0 ? "ff2020" : n % 3 == 1 ? "20a020" : "2020ff") + R"(", "#ffcc00"]}})";
    }
    BehaviourRegistry registry;
    TestContent content;
    content.Scene("Paint", R"({"objects": [{"name": "Strokes", "children": [)" + strokes + "]}]}");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Paint"));
    for (int n = 1; n <= kStrokes; ++n) {
        GameObject& s = *app.engine().Find("S" + std::to_string(n));
        for (int i = 0; i <= 10; ++i) {
            // The y is read back from the object, so it swings instead of drifting: S1 goes 3.8,
            // 4.0, 3.8 and so on, while x runs from -7 to 7.
            s.localPosition = {-7 + 1.4f * static_cast<float>(i), s.localPosition.y + (i % 2 ? 0.2f : -0.2f), 0};
            app.RunFor(1.0 / 60);
        }
    }
    app.RunFor(2);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // Copies the surface as one run, which needs a pitch of exactly 1920 * 4 bytes. The copy
    // matters: both canvases draw on this same surface, so the second frame overwrites the first.
    const auto frame = [&](SdlCanvas& canvas) {
        DrawScene(app.engine(), canvas);
        SDL_RenderPresent(renderer);
        const auto* pixels = static_cast<const std::uint32_t*>(surface->pixels);
        return std::vector<std::uint32_t>(pixels, pixels + 1920 * 1080);
    };
    {
        // The inner scope ends this canvas before the renderer is destroyed below.
        SdlCanvas kept(renderer, content.root() / "pictures", "");
        // Drawn once with the 19 strokes present, so that the first undo meets layers that already
        // hold them.
        frame(kept);
        for (int n = kStrokes; n >= 1; --n) {
            app.engine().Destroy(*app.engine().Find("S" + std::to_string(n)));
            app.RunFor(0.05);
            const std::vector<std::uint32_t> shown = frame(kept);
            // A new canvas each round has nothing kept and serves as the reference; the last round
            // compares the scene with no strokes left.
            SdlCanvas afresh(renderer, content.root() / "pictures", "");
            EXPECT_TRUE(shown == frame(afresh)) << "after taking back S" << n << " the kept layers show something else";
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST_F(StrokeLayerTest, ARecordedFrameReplaysToTheSamePixels)
{
    Stroke("A", 2, -6, 6);
    Stroke("B", 0, -6, 6);
    app.RunFor(2);
    Stroke("C", -2, -6, 6);
    // A and B come from the layer, C is drawn as it grows.
    const std::vector<std::uint32_t> direct = Frame();
    EXPECT_TRUE(Frame(true) == direct) << "the replayed frame differs from the one drawn directly";
    // The new canvas has no layer from earlier frames, so the recorded list must be enough to
    // produce the same picture.
    canvas = std::make_unique<SdlCanvas>(renderer, content.root() / "pictures", "");
    EXPECT_TRUE(Frame(true) == direct) << "a new canvas replaying the frame draws it differently";
}


TEST_F(StrokeLayerTest, StrokesStopAtTheirSheetsEdgeFreshKeptAndReplayedInParts)
{
    // The sheet runs from x 560 to 1360; stroke A from 312 to 1608, stroke B likewise.
    app.engine().Find("Strokes")->clipTo = *app.engine().Find("Sheet");
    Stroke("A", 2, -6, 6);
    Stroke("B", 0, -6, 6);
    const auto check = [&](const std::vector<std::uint32_t>& frame, const char* how) {
        const std::uint32_t backdrop = frame[0];
        for (const float y : {2.0f, 0.0f}) {
            // Column 420: the stroke starts at 312, so paint would be here if the sheet did not
            // cut it off.
            EXPECT_EQ(frame[At(-5, y)], backdrop) << how << ": paint left of the sheet, on the wall";
            EXPECT_NE(frame[At(0, y)], backdrop) << how << ": no paint on the sheet";
            // 3.6 is column 1348 and 3.8 is column 1370, which brackets the sheet's edge at 1360
            // to about ten pixels on either side.
            EXPECT_NE(frame[At(3.6f, y)], backdrop) << how << ": the stroke stops short of the sheet's edge";
            EXPECT_EQ(frame[At(3.8f, y)], backdrop) << how << ": paint right of the sheet, on the wall";
        }
    };
    check(Frame(), "while painting");
    app.RunFor(2);
    check(Frame(), "kept in the layer");
    // The window redraws only the parts that changed, each limited to its part; the sheet's
    // limit lies within each.
    DrawList list;
    DrawScene(app.engine(), list);
    // The clip is lifted so that the clearing reaches the whole canvas; paint found afterwards
    // then comes from the replay and not from the frame before.
    canvas->SetClip(nullptr);
    canvas->Clear({1, 1, 1, 1});
    // The cut at column 960 runs through the sheet, so each part has one sheet edge inside it: 560
    // in the left, 1360 in the right.
    for (const DrawRect& part : {DrawRect{0, 0, 960, 1080}, DrawRect{960, 0, 960, 1080}}) {
        canvas->SetClip(&part);
        list.ReplayOnto(*canvas, &part);
    }
    canvas->SetClip(nullptr);
    SDL_RenderPresent(renderer);
    std::vector<std::uint32_t> pixels(1920 * 1080);
    for (int y = 0; y < 1080; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        std::copy(row, row + 1920, pixels.begin() + y * 1920);
    }
    check(pixels, "replayed in two parts");
}

TEST(SettledStrokes, KeptInLayersTheyLookAsDrawnAfreshThroughSettlingHidingAndUndo)
{
    // 40 strokes, the first 20 trails and the rest lines, so that strokes move from the second
    // layer into the first and an undo reaches back past a group.
    constexpr int kStrokes = 40;
    std::string strokes;
    for (int n = 1; n <= kStrokes; ++n) {
        // From 4.38 for S1 down to -4.2 for S40.
        const std::string y = std::to_string(4.6 - 0.22 * n);
        strokes += std::string(n > 1 ? "," : "") + R"({"name": "S)" + std::to_string(n) + R"(", "position": [-7, )" + y + "], " +
                   (n <= 20 ? R"("trail": {"width": 14, "colors": ["#)" + std::string(n % 2 ? "ff2020" : "2020ff") + R"(", "#ffcc00"]}})"
                            : R"("polyline": {"points": [[-7, )" + y + "], [0, " + y + "], [7, " + y +
                                  R"(]], "width": 0.12, "startColor": "#20a020", "endColor": "#20a020"}})");
    }
    BehaviourRegistry registry;
    TestContent content;
    content.Scene("Paint", R"({"objects": [{"name": "Strokes", "children": [)" + strokes + "]}]}");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Paint"));
    Engine& engine = app.engine();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    const auto frame = [&](SdlCanvas& canvas, bool replayed) {
        if (replayed) {
            DrawList list;
            DrawScene(engine, list);
            list.ReplayOnto(canvas, nullptr);
        } else {
            DrawScene(engine, canvas);
        }
        SDL_RenderPresent(renderer);
        const auto* pixels = static_cast<const std::uint32_t*>(surface->pixels);
        return std::vector<std::uint32_t>(pixels, pixels + 1920 * 1080);
    };
    const auto afresh = [&] {
        SdlCanvas fresh(renderer, content.root() / "pictures", "");
        return frame(fresh, false);
    };
    {
        SdlCanvas kept(renderer, content.root() / "pictures", "");
        const auto same = [&](const std::string& after) {
            // The length of the text picks the path: "settling S7" has 11 characters and is drawn
            // directly, "settling S14" has 12 and is replayed. Rewording a text can therefore
            // change what is tested.
            const std::vector<std::uint32_t> shown = frame(kept, after.size() % 2 == 0);
            EXPECT_TRUE(shown == afresh()) << "after " << after << " the kept layers show something else";
        };
        // The trails draw themselves as their objects move along.
        for (int n = 1; n <= 20; ++n) {
            GameObject& s = *engine.Find("S" + std::to_string(n));
            for (int i = 0; i <= 10; ++i) {
                s.localPosition = {-7 + 1.4f * static_cast<float>(i), s.localPosition.y + (i % 2 ? 0.1f : -0.1f), 0};
                app.RunFor(1.0 / 60);
            }
        }
        // Taken while the strokes are still awake, as the reference for the check after the last
        // one has settled.
        const std::vector<std::uint32_t> before = frame(kept, false);
        for (int n = 1; n <= kStrokes; ++n) {
            ASSERT_TRUE(engine.Settle(*engine.Find("S" + std::to_string(n)))) << "S" << n << " may settle";
            // Checked after 7, 14, 21, 28, 35 and 40, so up to seven strokes settle between two
            // frames.
            if (n % 7 == 0 || n == kStrokes) same("settling S" + std::to_string(n));
        }
        EXPECT_TRUE(frame(kept, false) == before) << "settled strokes look different from the same strokes awake";
        const std::size_t counted = engine.ObjectCount();
        // 41: the 40 strokes and their parent "Strokes".
        EXPECT_EQ(counted, static_cast<std::size_t>(kStrokes + 1)) << "settled strokes are still the screen's objects";

        // The bin hides them all, and brings them back.
        for (int n = 1; n <= kStrokes; ++n) engine.Find("S" + std::to_string(n))->SetActive(false);
        same("hiding every stroke");
        EXPECT_TRUE(frame(kept, false) == frame(kept, false));
        for (int n = 1; n <= kStrokes; ++n) engine.Find("S" + std::to_string(n))->SetActive(true);
        same("showing them again");
        // Undo, newest first, across the groups.
        for (int n = kStrokes; n >= kStrokes - 20; --n) {
            engine.Destroy(*engine.Find("S" + std::to_string(n)));
            app.RunFor(1.0 / 60);
            same("taking back S" + std::to_string(n));
        }
        // One in the middle goes, and new ones settle after it.
        engine.Destroy(*engine.Find("S5"));
        app.RunFor(1.0 / 60);
        same("taking away S5");
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace tt
