// Finger lines drawn through the layer of older lines look exactly as lines drawn one by one, as
// lines come, change, are undone and cleared.
#include "platform/engine/Polyline.h"
#include "platform/services/PictureShelf.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/TestSurfaceCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace tt {
namespace {

// A software canvas of the design size on a surface of its own.
struct Target : TestSurfaceCanvas {
    Target() : TestSurfaceCanvas(1920, 1080, SDL_PIXELFORMAT_ARGB8888) {}
};

std::unique_ptr<Polyline> Stroke(float y, Color colour)
{
    auto line = std::make_unique<Polyline>();
    std::vector<Vec3> points;
    for (int i = 0; i <= 40; ++i) points.push_back({-6.0f + 0.3f * static_cast<float>(i), y + 0.4f * std::sin(static_cast<float>(i) * 0.5f), 0});
    line->SetPoints(points);
    line->SetWidth(0.33f);
    line->SetColors(colour, colour);
    return line;
}

TEST(SdlCanvas, TheLayerOfOlderLinesDrawsWhatDrawingEachLineDraws)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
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
    for (const auto& [what, change] : steps) {
        change();
        std::vector<const Polyline*> drawn;
        for (const auto& line : lines) drawn.push_back(line.get());
        for (int frame = 0; frame < 3; ++frame) {
            layered.canvas->Clear({1, 1, 1, 1});
            direct.canvas->Clear({1, 1, 1, 1});
            if (!drawn.empty()) layered.canvas->DrawPolylines(drawn);
            for (const Polyline* line : drawn) direct.canvas->DrawPolyline(*line);
            EXPECT_TRUE(layered.Pixels() == direct.Pixels()) << "after " << what << ", frame " << frame;
        }
    }
}

// Where a label drew pixels of one kind: their bounding box, and how many there are.
struct Ink {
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
    int height() const { return bottom - top + 1; }
};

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
    LabelInk ink;
    {
        SdlCanvas canvas(renderer, "", font);
        TextStyle style;
        style.size = 100;
        style.align = TextAlign::Left;
        style.lineSpacing = 1.2f;
        style.colors = {{"1", {1, 0, 0, 1}}, {"2", {0, 0, 1, 1}}, {"_", {0, 0, 0, 0}}};
        style.grown = grown;
        canvas.Clear({1, 1, 1, 1});
        canvas.DrawText("1_2", style, {100, 100, 800, 300}, 0, 1);
        SDL_RenderPresent(renderer);
    }
    const auto* pixels = static_cast<const Uint32*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixels[y * surface->pitch / 4 + x], surface->format, &r, &g, &b);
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
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ink;
}

TEST(SdlCanvas, ALabelDrawsEachCharacterInItsOwnColourAndAGrownRunAboutItsPlace)
{
    if (!std::filesystem::exists("/usr/share/fonts/truetype/andika/Andika-Regular.ttf")) GTEST_SKIP() << "no label font";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const LabelInk plain = DrawNumbers({});
    ASSERT_GT(plain.red.count, 100) << "the 1 should be drawn in red";
    ASSERT_GT(plain.blue.count, 100) << "the 2 should be drawn in blue";
    EXPECT_EQ(plain.other.count, 0) << "nothing but the red 1 and the blue 2: the clear cursor draws nothing";
    EXPECT_LT(plain.red.right, plain.blue.left) << "the 1 comes before the 2";
    EXPECT_GT(plain.blue.left - plain.red.right, 40) << "the clear cursor keeps its place between them";

    const LabelInk grown = DrawNumbers({2, 3, 2.0f});
    EXPECT_EQ(grown.red.count, plain.red.count) << "the characters outside the grown run stay as they were";
    EXPECT_EQ(grown.other.count, 0);
    const float ratio = static_cast<float>(grown.blue.height()) / static_cast<float>(plain.blue.height());
    EXPECT_NEAR(ratio, 2.0f, 0.2f) << "the grown 2 should be twice as tall";
    EXPECT_NEAR(grown.blue.centreX(), plain.blue.centreX(), 6) << "grown about the middle of its own place";
    EXPECT_NEAR(grown.blue.centreY(), plain.blue.centreY(), 12);
// A picture drawn darker is its own colours times the brightness, its transparency untouched,
// whether it is copied as kept pixels, turned, or stretched by the renderer.
TEST(SdlCanvas, APictureDrawnDarkerKeepsItsShapeAndScalesItsColours)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    PictureShelf shelf;
    // Opaque orange on the left half, clear on the right.
    ShelfPicture half{40, 40, {}};
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) half.argb.push_back(x < 20 ? 0xffc86440u : 0x00000000u);
    }
    shelf.Put("half", half);
    struct Case {
        const char* how;
        bool inPixels;
        float degrees;
    };
    for (const Case c : {Case{"kept pixels", true, 0}, Case{"turned", true, 1}, Case{"renderer", false, 0}}) {
        for (const float brightness : {1.0f, 0.5f}) {
            Target target;
            ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
            target.canvas->SetShelf(&shelf);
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
            const std::array<int, 3> expected{static_cast<int>(std::lround(0xc8 * brightness)), static_cast<int>(std::lround(0x64 * brightness)),
                                              static_cast<int>(std::lround(0x40 * brightness))};
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(inside[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 2) << c.how << " at " << brightness;
            EXPECT_EQ(pixel(250, 200), (std::array<int, 3>{255, 255, 255})) << c.how << ": the clear half stays clear";
        }
    }
}

}  // namespace
}  // namespace tt
