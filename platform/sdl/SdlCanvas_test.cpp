// Finger lines drawn through the layer of older lines look exactly as lines drawn one by one, as
// lines come, change, are undone and cleared; strokes are solid from end to end; a pushed limit
// keeps drawing inside it.
#include "platform/engine/Polyline.h"
#include "platform/engine/RibbonMesh.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/TestSurfaceCanvas.h"
#include "platform/services/PictureShelf.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace tt {
namespace {

// A software canvas of the design size on a surface of its own.
struct Target : TestSurfaceCanvas {
    // The size equals the design space, so the tests can use design coordinates directly as pixel
    // positions. Four bytes a pixel with alpha on top is what PixelAt counts on when it copies
    // four bytes and masks off the highest.
    Target() : TestSurfaceCanvas(1920, 1080, SDL_PIXELFORMAT_ARGB8888) {}
};

// Lays 41 points from x -6 to 6 along a sine wave 0.4 high about `y`, in world units. At about 108
// pixels a unit, a stroke at y 0 swings some 43 pixels either side of row 540, and its width of
// 0.33 adds about 18 more. The column scans further down choose their rows from these numbers.
std::unique_ptr<Polyline> Stroke(float y, Color colour)
{
    // Held by pointer so that a line keeps its address while the vector of lines grows, and the
    // raw pointers handed to the canvas stay good until that line is removed.
    auto line = std::make_unique<Polyline>();
    std::vector<Vec3> points;
    for (int i = 0; i <= 40; ++i) points.push_back({-6.0f + 0.3f * static_cast<float>(i), y + 0.4f * std::sin(static_cast<float>(i) * 0.5f), 0});
    line->SetPoints(points);
    line->SetWidth(0.33f);
    line->SetColors(colour, colour);
    return line;
}

// Draws the same lines on two canvases, all at once on one and singly on the other, and demands
// identical pixels. The singly drawn frame is the reference, so the test needs no stored picture.
TEST(SdlCanvas, TheLayerOfOlderLinesDrawsWhatDrawingEachLineDraws)
{
    // SDL's dummy video driver opens no window. The hint has to be given before video starts,
    // hence ahead of the targets.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Both targets live through all the steps, so whatever the layered canvas keeps from earlier
    // steps is put to the test by the later ones.
    Target layered;
    Target direct;
    ASSERT_NE(layered.renderer, nullptr) << SDL_GetError();
    std::vector<std::unique_ptr<Polyline>> lines;
    const Color colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}};
    // Each step changes the drawing, then a few frames are drawn and compared.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a first line", [&] { lines.push_back(Stroke(-3, colours[0])); }},
        {"three more lines", [&] { for (int i = 1; i <= 3; ++i) lines.push_back(Stroke(-3.0f + 1.5f * static_cast<float>(i), colours[i])); }},
        {"the newest line grows", [&] { lines.back()->SetPositionCount(lines.back()->positionCount() + 1); lines.back()->SetPosition(lines.back()->positionCount() - 1, {7, 4, 0}); }},
        {"the newest line is undone", [&] { lines.pop_back(); }},
        {"a new line after the undo", [&] { lines.push_back(Stroke(2, colours[3])); }},
        {"two lines undone", [&] { lines.pop_back(); lines.pop_back(); }},
        {"an older line changes colour", [&] { lines.front()->SetColors(colours[2], colours[2]); }},
        {"a half-seen line", [&] { lines.push_back(Stroke(1, {1, 0, 0, 0.5f})); lines.push_back(Stroke(0, colours[1])); }},
        {"everything cleared", [&] { lines.clear(); }},
        {"drawing again", [&] { lines.push_back(Stroke(-1, colours[0])); lines.push_back(Stroke(0, colours[1])); }},
    };
    // The steps build on one another, so their order matters: after them the drawing holds 1, 4,
    // 4, 3, 4, 2, 2, 4, 0 and 2 lines. Moving or dropping one can leave a later pop_back without a
    // line to remove.
    for (const auto& [what, change] : steps) {
        change();
        // Gathered anew after every change, because an undone line is freed and a pointer left
        // from the step before would dangle.
        std::vector<const Polyline*> drawn;
        for (const auto& line : lines) drawn.push_back(line.get());
        // The first frame shows the change itself; the next two draw unchanged lines, where a
        // canvas that keeps lines between frames could go wrong in another way.
        for (int frame = 0; frame < 3; ++frame) {
            layered.canvas->Clear({1, 1, 1, 1});
            direct.canvas->Clear({1, 1, 1, 1});
            // With no lines left both canvases do nothing but clear, so the comparison then shows
            // whether ink of the removed lines lingers.
            if (!drawn.empty()) layered.canvas->DrawPolylines(drawn);
            for (const Polyline* line : drawn) direct.canvas->DrawPolyline(*line);
            EXPECT_TRUE(layered.Pixels() == direct.Pixels()) << "after " << what << ", frame " << frame;
        }
    }
}

// Where a label drew pixels of one kind: their bounding box, and how many there are.
struct Ink {
    // The bounds start inside out, so the first pixel added sets all four. While `count` is 0 the
    // box, its centre and its height mean nothing, so check the count before using them.
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    int count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        ++count;
    }
    float centreX() const { return static_cast<float>(left + right) / 2; }
    float centreY() const { return static_cast<float>(top + bottom) / 2; }
    // Both edges are inked rows, hence the one added: top 10 and bottom 19 make a height of 10.
    int height() const { return bottom - top + 1; }
};

// Pixels sorted by hue, so that one drawing of a label tells where each coloured character landed
// and whether anything of another colour crept in.
struct LabelInk {
    Ink red;
    Ink blue;
    // Pixels that are clearly drawn and neither red nor blue.
    Ink other;
};

// "1_2" drawn with the 1 red, the 2 blue and the cursor clear, on white; `grown` as given.
LabelInk DrawNumbers(const GrownRun& grown)
{
    const char* font = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1000, 500, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // Declared outside the inner block because it is filled after the canvas is gone.
    LabelInk ink;
    {
        // The inner block destroys the canvas before the renderer, since SDL textures belong to
        // their renderer and must not be released after it.
        SdlCanvas canvas(renderer, "", font);
        TextStyle style;
        style.size = 100;
        style.align = TextAlign::Left;
        style.lineSpacing = 1.2f;
        // The cursor's colour has alpha 0: it draws no ink, yet its width still separates the
        // digits, which the test measures.
        style.colors = {{"1", {1, 0, 0, 1}}, {"2", {0, 0, 1, 1}}, {"_", {0, 0, 0, 0}}};
        style.grown = grown;
        canvas.Clear({1, 1, 1, 1});
        canvas.DrawText("1_2", style, {100, 100, 800, 300}, 0, 1);
        // SDL may hold drawing commands back; presenting carries them out, so the surface is
        // complete before its pixels are read.
        SDL_RenderPresent(renderer);
    }
    const auto* pixels = static_cast<const Uint32*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            // The pitch is in bytes, so dividing by 4 gives the pixels in a row, padding included.
            SDL_GetRGB(pixels[y * surface->pitch / 4 + x], surface->format, &r, &g, &b);
            // Passes over the background and the faintest edge pixels. Red covering a fifth of a
            // white pixel leaves green and blue at 204 and is skipped; at three tenths they are
            // near 178 and it counts. A counted red pixel thus has red at least 55 above the
            // others, clear of the 40 asked for below.
            if (std::min({r, g, b}) >= 200) continue;
            // Red or blue over white, at any coverage; grey or any mix is something else.
            if (std::abs(g - b) <= 24 && r >= g + 40) {
                ink.red.Add(x, y);
            } else if (std::abs(r - g) <= 24 && b >= r + 40) {
                ink.blue.Add(x, y);
            } else {
                ink.other.Add(x, y);
            }
        }
    }
    // The software renderer draws into the surface, so it goes first and the surface after it.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ink;
}

TEST(SdlCanvas, ALabelDrawsEachCharacterInItsOwnColourAndAGrownRunAboutItsPlace)
{
    // Without the font there is no label to measure, so the test is skipped on such a machine
    // instead of failing.
    if (!std::filesystem::exists("/usr/share/fonts/truetype/andika/Andika-Regular.ttf")) GTEST_SKIP() << "no label font";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const LabelInk plain = DrawNumbers({});
    // Asserted, not merely expected: without enough red and blue pixels the boxes compared below
    // would be meaningless.
    ASSERT_GT(plain.red.count, 100) << "the 1 should be drawn in red";
    ASSERT_GT(plain.blue.count, 100) << "the 2 should be drawn in blue";
    EXPECT_EQ(plain.other.count, 0) << "nothing but the red 1 and the blue 2: the clear cursor draws nothing";
    EXPECT_LT(plain.red.right, plain.blue.left) << "the 1 comes before the 2";
    EXPECT_GT(plain.blue.left - plain.red.right, 40) << "the clear cursor keeps its place between them";

    // The run goes from character 2 up to but not including 3, which in "1_2" is the 2 alone,
    // drawn at twice its size.
    const LabelInk grown = DrawNumbers({2, 3, 2.0f});
    // An exact count: growing the 2 must not shift or redraw the 1 by even a pixel.
    EXPECT_EQ(grown.red.count, plain.red.count) << "the characters outside the grown run stay as they were";
    EXPECT_EQ(grown.other.count, 0);
    // A ratio leaves the font's own height out of it: a 2 that is 70 pixels tall must grow to
    // between 126 and 154.
    const float ratio = static_cast<float>(grown.blue.height()) / static_cast<float>(plain.blue.height());
    EXPECT_NEAR(ratio, 2.0f, 0.2f) << "the grown 2 should be twice as tall";
    EXPECT_NEAR(grown.blue.centreX(), plain.blue.centreX(), 6) << "grown about the middle of its own place";
    EXPECT_NEAR(grown.blue.centreY(), plain.blue.centreY(), 12);
}

// A picture drawn darker is its own colours times the brightness, its transparency untouched,
// whether it is copied as kept pixels, turned, or stretched by the renderer.
TEST(SdlCanvas, APictureDrawnDarkerKeepsItsShapeAndScalesItsColours)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    PictureShelf shelf;
    // Opaque orange on the left half, clear on the right.
    ShelfPicture half{40, 40, {}};
    // Filled row by row, as the picture is 40 wide. Drawn 200 wide from x 100, each of its pixels
    // covers five, so the colour ends at x 200 and the probes at 150 and 250 sit 50 pixels to
    // either side.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) half.argb.push_back(x < 20 ? 0xffc86440u : 0x00000000u);
    }
    shelf.Put("half", half);
    struct Case {
        const char* how;
        bool inPixels;
        float degrees;
    };
    // Each case reaches the picture by another way of drawing. One degree is enough to need
    // turning, yet moves the middle edge less than 2 pixels at its ends, so the same probes serve
    // all three.
    for (const Case c : {Case{"kept pixels", true, 0}, Case{"turned", true, 1}, Case{"renderer", false, 0}}) {
        for (const float brightness : {1.0f, 0.5f}) {
            // A new target for each case and brightness, so nothing drawn or kept earlier can
            // stand in for the picture under test.
            Target target;
            ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
            // The canvas stores just the pointer, so the shelf is declared outside the loops and
            // outlives every canvas.
            target.canvas->SetShelf(&shelf);
            // Scale 1 without offsets keeps design pixels and target pixels the same, so the probe
            // positions hold in all cases.
            if (c.inPixels) target.canvas->DrawInPixels(1, 0, 0, target.surface);
            target.canvas->Clear({1, 1, 1, 1});
            target.canvas->DrawPicture("half", {100, 100, 200, 200}, c.degrees, 1, 1, brightness);
            SDL_RenderPresent(target.renderer);
            const auto pixel = [&](int x, int y) {
                Uint8 r, g, b;
                SDL_GetRGB(static_cast<const Uint32*>(target.surface->pixels)[y * target.surface->pitch / 4 + x], target.surface->format, &r, &g, &b);
                return std::array<int, 3>{r, g, b};
            };
            const std::array<int, 3> inside = pixel(150, 200);
            // At half brightness the orange 200, 100, 64 becomes 100, 50, 32; the tolerance of 2
            // allows for rounding along the way.
            const std::array<int, 3> expected{static_cast<int>(std::lround(0xc8 * brightness)), static_cast<int>(std::lround(0x64 * brightness)),
                                              static_cast<int>(std::lround(0x40 * brightness))};
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(inside[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 2) << c.how << " at " << brightness;
            // Compared exactly, at both brightnesses: darkening that also touched clear pixels
            // would leave a shadow here.
            EXPECT_EQ(pixel(250, 200), (std::array<int, 3>{255, 255, 255})) << c.how << ": the clear half stays clear";
        }
    }
}

// Gives the colour without its alpha, so white is 0xffffff whatever alpha the target holds. `x`
// and `y` must lie on the surface.
std::uint32_t PixelAt(const Target& target, int x, int y)
{
    const auto* row = static_cast<const std::uint8_t*>(target.surface->pixels) + static_cast<std::ptrdiff_t>(y) * target.surface->pitch;
    std::uint32_t argb = 0;
    // Copied byte by byte, since reading the bytes through an integer pointer would depend on
    // their alignment.
    std::memcpy(&argb, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return argb & 0xffffffu;
}

TEST(SdlCanvas, APictureOfOneColourIsDrawnAsThePictureWouldBe)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    PictureShelf shelf;
    // A dark blue veil at 45 % over white, and a clear one.
    shelf.Put("veil", ShelfPicture{64, 36, std::vector<std::uint32_t>(64 * 36, 0x7318224au)});
    shelf.Put("clear", ShelfPicture{64, 36, std::vector<std::uint32_t>(64 * 36, 0x00000000u)});
    struct Case {
        const char* how;
        bool inPixels;
        float degrees;
        float opacity;
        float brightness;
    };
    const Case cases[] = {
        {"kept pixels", true, 0, 1, 1},   {"kept pixels, half faded", true, 0, 0.5f, 1},
        {"kept pixels, darker", true, 0, 1, 0.5f}, {"turned", true, 1, 1, 1}, {"renderer", false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Target target;
        ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
        target.canvas->SetShelf(&shelf);
        if (c.inPixels) target.canvas->DrawInPixels(1, 0, 0, target.surface);
        target.canvas->Clear({1, 1, 1, 1});
        // Only the left part of the frame is drawn again, and the veil shows three quarters of itself.
        const DrawRect part{0, 0, 700, 1080};
        // The part ends at x 700, and so does the veil: three quarters of its 800 pixels, counted
        // from x 100. Hence 690 must be tinted and 710 must stay white.
        target.canvas->SetClip(&part);
        target.canvas->DrawPicture("veil", {100, 100, 800, 400}, c.degrees, c.opacity, 0.75f, c.brightness);
        target.canvas->DrawPicture("clear", {100, 600, 800, 400}, c.degrees, c.opacity, 1, c.brightness);
        target.canvas->SetClip(nullptr);
        SDL_RenderPresent(target.renderer);
        const auto channel = [&](int x, int y, int shift) { return static_cast<int>((PixelAt(target, x, y) >> shift) & 0xff); };
        // The veil's own alpha times the opacity, then an ordinary blend over white. Red at full
        // opacity: alpha 0.451, so 24 * 0.451 + 255 * 0.549 gives 151; half faded it gives 203,
        // and at half brightness 145.
        const float a = 0x73 / 255.0f * c.opacity;
        const int expected[3] = {static_cast<int>(std::lround(0x18 * c.brightness * a + 255 * (1 - a))),
                                 static_cast<int>(std::lround(0x22 * c.brightness * a + 255 * (1 - a))),
                                 static_cast<int>(std::lround(0x4a * c.brightness * a + 255 * (1 - a)))};
        // The shift runs 16, 8, 0, which picks red, green and blue in turn. Row 300 is the middle
        // of the veil's height, where turning by a degree hardly moves its sides.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(channel(400, 300, 16 - 8 * i), expected[i], 3) << c.how << ": the veil's colour, channel " << i;
        EXPECT_EQ(PixelAt(target, 50, 300), 0xffffffu) << c.how << ": the veil spills left of its place";
        EXPECT_EQ(PixelAt(target, 690, 300) == 0xffffffu, false) << c.how << ": the veil stops short";
        EXPECT_EQ(PixelAt(target, 710, 300), 0xffffffu) << c.how << ": drawn past the part being drawn";
        // The middle of the clear sheet, inside the part being drawn, so a sheet painted by
        // mistake would be seen here.
        EXPECT_EQ(PixelAt(target, 400, 800), 0xffffffu) << c.how << ": a clear sheet shows";
    }
}

// Distance from `p` to the segment from a to b.
float ToSegment(Vec2 p, Vec2 a, Vec2 b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // How far along the segment the nearest point lies, held between the two ends so that the
    // distance is measured round the caps too. From (0,0) to (10,0), the point (13,4) gives 1.3,
    // held to 1, and a distance of 5. The ends must differ, or this divides by zero.
    const float f = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - f * dx, p.y - a.y - f * dy);
}

// Every pixel whose centre lies a pixel and a half or more inside the stroke's outline (the capsule round
// the segment) that is still the background; the first few, as "x,y".
std::string HolesInStroke(const Target& target, Vec2 a, Vec2 b, float width)
{
    // Staying 1.5 pixels inside the edge leaves out pixels that are rightly only part covered: a
    // width of 36 is checked to 16.5 from the segment, a width of 17 to 7.
    const float reach = width / 2 - 1.5f;
    std::string holes;
    int count = 0;
    // The search box goes a full width beyond the ends, twice what the outline needs, so no cap is
    // missed.
    const int left = static_cast<int>(std::floor(std::min(a.x, b.x) - width));
    const int right = static_cast<int>(std::ceil(std::max(a.x, b.x) + width));
    const int top = static_cast<int>(std::floor(std::min(a.y, b.y) - width));
    const int bottom = static_cast<int>(std::ceil(std::max(a.y, b.y) + width));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Only untouched white counts as a hole, so the target must have been cleared to
            // white, and a pixel that is merely blended passes.
            if (ToSegment(centre, a, b) > reach || PixelAt(target, x, y) != 0xffffffu) continue;
            // Every hole is counted but just four are named, which keeps a failure message short.
            if (++count <= 4) holes += " " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return count == 0 ? "" : std::to_string(count) + " background pixels:" + holes;
}

TEST(SdlCanvas, AStrokeIsSolidFromCapToCapAtAnySlantAndOffset)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Target target;
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    const Color red{1, 0, 0, 1};
    // A tracing line is 0.33 world units (about 36 pixels) wide, a painting ribbon 36 and the
    // demonstration finger's 30; odd widths and slants put the cap's edge between pixels.
    for (const float width : {36.0f, 30.0f, 17.0f}) {
        // Three widths, eight slants and four shifts make 96 strokes, each drawn as a line and as
        // a ribbon.
        for (const float degrees : {0.0f, 90.0f, 180.0f, 270.0f, 30.0f, 45.0f, 137.0f, 221.0f}) {
            for (const float shift : {0.0f, 0.25f, 0.5f, 0.73f}) {
                const float turn = degrees * std::numbers::pi_v<float> / 180;
                // The start shifts twice as far across as down, so the stroke meets the pixel grid
                // differently each time: a shift of 0.5 starts it at (400.75, 300.75).
                const Vec2 a{400.25f + shift, 300.5f + shift * 0.5f};
                const Vec2 b{a.x + 120 * std::cos(turn), a.y + 120 * std::sin(turn)};
                const std::string at = "width " + std::to_string(width) + ", " + std::to_string(degrees) + " degrees, shifted " +
                                       std::to_string(shift) + ": ";
                target.canvas->Clear({1, 1, 1, 1});
                target.canvas->DrawPolyline({a, b}, width, red, red);
                EXPECT_EQ(HolesInStroke(target, a, b, width), "") << at << "a line has a gap between its round end and its body";
                // Cleared between the two, or the line's ink would hide gaps in the ribbon drawn
                // on the same place.
                target.canvas->Clear({1, 1, 1, 1});
                target.canvas->DrawMesh(BuildRibbon({a, b}, width, {red}), true);
                EXPECT_EQ(HolesInStroke(target, a, b, width), "") << at << "a ribbon has a gap between its round end and its body";
            }
        }
    }
}

TEST(SdlCanvas, APushedLimitKeepsDrawingWithinItAndWithinThePartBeingDrawn)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Target target;
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    const Color red{1, 0, 0, 1};
    const auto line = Stroke(0, red);  // Across the middle of the screen, from x 300 to 1620.
    struct Case {
        const char* what;
        const DrawRect* part;
        DrawRect sheet;
        int inkedFrom;
        int inkedTo;
    };
    // Covers x 0 to 1000 while the sheet covers 800 to 1200, so with both limits ink may show from
    // 800 to 1000 only.
    const DrawRect half{0, 0, 1000, 1080};
    const Case cases[] = {
        {"a sheet alone", nullptr, {800, 0, 400, 1080}, 800, 1200},
        {"a sheet within the part being drawn", &half, {800, 0, 400, 1080}, 800, 1000},
    };
    for (const Case& c : cases) {
        // The limit is lifted before clearing, so that the whole target is wiped and no ink of the
        // case before is left outside the part.
        target.canvas->SetClip(nullptr);
        target.canvas->Clear({1, 1, 1, 1});
        target.canvas->SetClip(c.part);
        target.canvas->PushClip(c.sheet);
        target.canvas->DrawPolyline(*line);
        target.canvas->PopClip();
        target.canvas->SetClip(nullptr);
        // The first inked column and the one just past the last, so they compare directly with the
        // sheet's edges: 800 and 800 + 400. Both stay -1 when nothing is drawn.
        int from = -1;
        int to = -1;
        for (int x = 0; x < 1920; ++x) {
            bool inked = false;
            // The line's middle swings between about rows 497 and 583 and is some 36 pixels thick,
            // so it crosses this band in every column it reaches.
            for (int y = 500; y < 580 && !inked; ++y) inked = PixelAt(target, x, y) != 0xffffffu;
            if (inked && from < 0) from = x;
            if (inked) to = x + 1;
        }
        EXPECT_EQ(from, c.inkedFrom) << c.what << ": the line starts off the sheet";
        EXPECT_EQ(to, c.inkedTo) << c.what << ": the line runs off the sheet";
    }
    // After the pop, drawing is no longer limited.
    target.canvas->Clear({1, 1, 1, 1});
    // Pushed and popped with nothing drawn between, so what follows depends purely on the pop
    // restoring the former limit.
    target.canvas->PushClip({800, 0, 400, 1080});
    target.canvas->PopClip();
    target.canvas->DrawPolyline(*line);
    bool inked = false;
    // Column 400 is on the line but left of the sheet, so ink there proves the limit is gone. The
    // rows take in the line's whole swing, about 479 to 601.
    for (int y = 470; y < 610 && !inked; ++y) inked = PixelAt(target, 400, y) != 0xffffffu;
    EXPECT_TRUE(inked) << "a line drawn after the sheet's limit was lifted is still cut off";
}

}  // namespace
}  // namespace tt
