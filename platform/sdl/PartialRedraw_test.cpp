// A window that draws again only where a frame changed shows, frame after frame, exactly what
// drawing every frame whole shows: balloons float, turn, fade and fill over a sky and clouds.
#include "platform/render/DrawList.h"
#include "platform/services/PictureShelf.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/TestSurfaceCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tt {
namespace {

constexpr float kScale = 2.0f / 3;

// Straight ARGB pictures made by rule: an opaque sky, soft clouds, and balloons with an opaque
// body, a soft rim and a thin string, as the content's are.
ShelfPicture Sky()
{
    ShelfPicture p{240, 135, {}};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) p.argb.push_back(0xff000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0xc0);
    }
    return p;
}

ShelfPicture Balloon(std::uint32_t colour, float softness)
{
    ShelfPicture p{180, 255, {}};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const float dx = (static_cast<float>(x) - 90) / 88;
            const float dy = (static_cast<float>(y) - 100) / 98;
            const float edge = 1 - std::sqrt(dx * dx + dy * dy);
            float alpha = std::clamp(edge / softness, 0.0f, 1.0f);
            if (y > 198 && std::abs(x - 90 - static_cast<int>(4 * std::sin(y * 0.2))) < 2) alpha = 0.8f;
            const auto a = static_cast<std::uint32_t>(std::lround(alpha * 255));
            p.argb.push_back(a << 24 | ((colour & 0xffffffu) ^ static_cast<std::uint32_t>((x * 7 + y * 3) & 0x1f)));
        }
    }
    return p;
}

// One canvas on a window-sized surface in the X server's pixel format.
struct Window : TestSurfaceCanvas {
    explicit Window(const PictureShelf& shelf) : TestSurfaceCanvas(1280, 720, SDL_PIXELFORMAT_RGB888)
    {
        canvas->SetShelf(&shelf);
        canvas->DrawInPixels(kScale, 0, 0, surface);
    }
};

// Frame `f` of a screen: still clouds and a still balloon, and balloons that float by parts of a
// pixel and whole ones, sway, fade in, fill and come and go.
void Record(DrawList& list, int f)
{
    const float t = static_cast<float>(f);
    list.Clear({0.9f, 0.95f, 1, 1});
    list.DrawPicture("sky", {0, 0, 1920, 1080}, 0, 1, 1, 1);
    list.DrawPicture("cloud", {600, 120, 400, 200}, 0, 1, 1, 1);
    list.DrawPicture("red", {100, 600, 180, 255}, 0, 1, 1, 1);
    for (int i = 0; i < 6; ++i) {
        const float x = 250 + 260 * static_cast<float>(i) + 7 * std::sin(t * 0.3f + static_cast<float>(i));
        const float y = 300 + 40 * static_cast<float>(i % 2) - 1.7f * t;
        const float turn = 3 * std::sin(t * 0.25f + static_cast<float>(i));
        list.DrawPicture(i % 2 ? "red" : "blue", {x, y, 180, 255}, turn, i == 4 ? std::min(1.0f, 0.2f + 0.1f * t) : 1, i == 5 ? 0.5f + 0.05f * t : 1, 1);
        // The number on the balloon moves with it.
        list.DrawPicture("cloud", {x + 50, y + 60, 80, 80}, turn, 1, 1, 1);
    }
    // Two balloons cross each other, and one comes and goes.
    list.DrawPicture("blue", {900 + 9 * t, 650, 180, 255}, 0, 1, 1, 1);
    list.DrawPicture("red", {1100 - 9 * t, 640, 180, 255}, 1, 1, 1, 1);
    if (f % 5 < 2) list.DrawPicture("blue", {1600, 100, 180, 255}, -2, 1, 1, 1);
}

TEST(PartialRedraw, PartsDrawnAgainShowWhatTheWholeFrameShows)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    PictureShelf shelf;
    shelf.Put("sky", Sky());
    shelf.Put("red", Balloon(0xd02020, 0.08f));
    shelf.Put("blue", Balloon(0x2040d0, 0.3f));
    shelf.Put("cloud", Balloon(0xf0f0f0, 0.6f));
    Window parts(shelf);
    Window whole(shelf);
    ASSERT_NE(parts.renderer, nullptr) << SDL_GetError();
    const DrawRect screen{0, 0, 1920, 1080};
    const auto shapes = [c = parts.canvas.get()](const std::string& name) { return c->ShapeOf(name); };
    DrawList shown;
    DrawList next;
    for (DrawList* list : {&shown, &next}) {
        list->ComparePicturesInPixels({kScale, 0, 0});
        list->UseShapes(shapes);
    }
    Record(shown, 0);
    // The first frame is drawn whole in both; its pictures' shapes are known from then on.
    shown.ReplayOnto(*parts.canvas, nullptr);
    shown.ReplayOnto(*whole.canvas, nullptr);
    float drawnShare = 0;
    for (int f = 1; f <= 40; ++f) {
        next.Reset();
        Record(next, f);
        const std::vector<unsigned char> before = parts.Pixels();
        // The window sends the display only these.
        std::vector<SDL_Rect> sent;
        for (const DrawRect& part : DrawList::Changes(shown, next, screen)) {
            parts.canvas->SetClip(&part);
            next.ReplayOnto(*parts.canvas, &part);
            sent.push_back(parts.canvas->clipInPixels());
            drawnShare += part.w * part.h / (screen.w * screen.h) / 40;
        }
        parts.canvas->SetClip(nullptr);
        SDL_RenderFlush(parts.renderer);
        whole.canvas->Clear({0, 0, 0, 1});
        next.ReplayOnto(*whole.canvas, nullptr);
        SDL_RenderFlush(whole.renderer);
        ASSERT_TRUE(parts.Pixels() == whole.Pixels()) << "frame " << f << " drawn in parts differs from the whole frame";
        const std::vector<unsigned char> after = parts.Pixels();
        for (std::size_t i = 0; i < after.size(); i += 4) {
            if (std::memcmp(&before[i], &after[i], 4) == 0) continue;
            const SDL_Point p{static_cast<int>(i / 4) % parts.surface->w, static_cast<int>(i / 4) / parts.surface->w};
            ASSERT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); }))
                << "frame " << f << ": pixel " << p.x << "," << p.y << " changed but is not sent to the display";
        }
        std::swap(shown, next);
    }
    EXPECT_LT(drawnShare, 0.5f) << "the still parts of the screen are not drawn again";
}

}  // namespace
}  // namespace tt
