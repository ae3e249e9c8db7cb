// Finger lines drawn through the layer of older lines look exactly as lines drawn one by one, as
// lines come, change, are undone and cleared; strokes are solid from end to end; a pushed limit
// keeps drawing inside it.
#include "platform/engine/Polyline.h"
#include "platform/engine/RibbonMesh.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/TestSurfaceCanvas.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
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


std::uint32_t PixelAt(const Target& target, int x, int y)
{
    const auto* row = static_cast<const std::uint8_t*>(target.surface->pixels) + static_cast<std::ptrdiff_t>(y) * target.surface->pitch;
    std::uint32_t argb = 0;
    std::memcpy(&argb, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return argb & 0xffffffu;
}

// Distance from `p` to the segment from a to b.
float ToSegment(Vec2 p, Vec2 a, Vec2 b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float f = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - f * dx, p.y - a.y - f * dy);
}

// Every pixel whose centre lies a pixel and a half or more inside the stroke's outline (the capsule round
// the segment) that is still the background; the first few, as "x,y".
std::string HolesInStroke(const Target& target, Vec2 a, Vec2 b, float width)
{
    const float reach = width / 2 - 1.5f;
    std::string holes;
    int count = 0;
    const int left = static_cast<int>(std::floor(std::min(a.x, b.x) - width));
    const int right = static_cast<int>(std::ceil(std::max(a.x, b.x) + width));
    const int top = static_cast<int>(std::floor(std::min(a.y, b.y) - width));
    const int bottom = static_cast<int>(std::ceil(std::max(a.y, b.y) + width));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            if (ToSegment(centre, a, b) > reach || PixelAt(target, x, y) != 0xffffffu) continue;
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
        for (const float degrees : {0.0f, 90.0f, 180.0f, 270.0f, 30.0f, 45.0f, 137.0f, 221.0f}) {
            for (const float shift : {0.0f, 0.25f, 0.5f, 0.73f}) {
                const float turn = degrees * std::numbers::pi_v<float> / 180;
                const Vec2 a{400.25f + shift, 300.5f + shift * 0.5f};
                const Vec2 b{a.x + 120 * std::cos(turn), a.y + 120 * std::sin(turn)};
                const std::string at = "width " + std::to_string(width) + ", " + std::to_string(degrees) + " degrees, shifted " +
                                       std::to_string(shift) + ": ";
                target.canvas->Clear({1, 1, 1, 1});
                target.canvas->DrawPolyline({a, b}, width, red, red);
                EXPECT_EQ(HolesInStroke(target, a, b, width), "") << at << "a line has a gap between its round end and its body";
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
    const DrawRect half{0, 0, 1000, 1080};
    const Case cases[] = {
        {"a sheet alone", nullptr, {800, 0, 400, 1080}, 800, 1200},
        {"a sheet within the part being drawn", &half, {800, 0, 400, 1080}, 800, 1000},
    };
    for (const Case& c : cases) {
        target.canvas->SetClip(nullptr);
        target.canvas->Clear({1, 1, 1, 1});
        target.canvas->SetClip(c.part);
        target.canvas->PushClip(c.sheet);
        target.canvas->DrawPolyline(*line);
        target.canvas->PopClip();
        target.canvas->SetClip(nullptr);
        int from = -1;
        int to = -1;
        for (int x = 0; x < 1920; ++x) {
            bool inked = false;
            for (int y = 500; y < 580 && !inked; ++y) inked = PixelAt(target, x, y) != 0xffffffu;
            if (inked && from < 0) from = x;
            if (inked) to = x + 1;
        }
        EXPECT_EQ(from, c.inkedFrom) << c.what << ": the line starts off the sheet";
        EXPECT_EQ(to, c.inkedTo) << c.what << ": the line runs off the sheet";
    }
    // After the pop, drawing is no longer limited.
    target.canvas->Clear({1, 1, 1, 1});
    target.canvas->PushClip({800, 0, 400, 1080});
    target.canvas->PopClip();
    target.canvas->DrawPolyline(*line);
    bool inked = false;
    for (int y = 470; y < 610 && !inked; ++y) inked = PixelAt(target, 400, y) != 0xffffffu;
    EXPECT_TRUE(inked) << "a line drawn after the sheet's limit was lifted is still cut off";
}

}  // namespace
}  // namespace tt
