// The changed parts of the surface, row by row into an image of their size, made opaque, put on the canvas.
#include "platform/web/CanvasPresenter.h"

#include <SDL.h>
#include <emscripten.h>

namespace {

// One image of the canvas's size is kept and its changed parts refreshed from the surface; only
// those parts are put on the canvas. The surface's fourth byte is unused: every pixel is opaque.
EM_JS(void, PutOnCanvas, (const void* pixels, int pitch, int width, int height, const int* rects, int count), {
    var canvas = Module['canvas'];
    if (canvas.width !== width || canvas.height !== height) return;
    if (Module.ttCanvasOf !== canvas) {
        Module.ttCanvas2d = canvas.getContext('2d');
        Module.ttCanvasOf = canvas;
    }
    var ctx = Module.ttCanvas2d;
    var image = Module.ttImage;
    if (!image || image.width !== width || image.height !== height) {
        image = Module.ttImage = ctx.createImageData(width, height);
        Module.ttImageWords = new Int32Array(image.data.buffer);
    }
    var words = Module.ttImageWords;
    var n = count > 0 ? count : 1;
    for (var i = 0; i < n; ++i) {
        var x = 0, y = 0, w = width, h = height;
        if (count > 0) {
            var r = (rects >> 2) + 4 * i;
            x = Math.max(0, HEAP32[r]);
            y = Math.max(0, HEAP32[r + 1]);
            w = Math.min(width, HEAP32[r] + HEAP32[r + 2]) - x;
            h = Math.min(height, HEAP32[r + 1] + HEAP32[r + 3]) - y;
        }
        if (w <= 0 || h <= 0) continue;
        for (var row = 0; row < h; ++row) {
            var from = (pixels + (y + row) * pitch + 4 * x) >> 2;
            var to = (y + row) * width + x;
            for (var k = 0; k < w; ++k) words[to + k] = HEAP32[from + k] | 0xff000000;
        }
        ctx.putImageData(image, 0, 0, x, y, w, h);
    }
});

}  // namespace

namespace tt {

void PresentOnCanvas(const SDL_Surface& surface, const SDL_Rect* rects, int count)
{
    static_assert(sizeof(SDL_Rect) == 4 * sizeof(int), "the page reads each rectangle as four ints");
    PutOnCanvas(surface.pixels, surface.pitch, surface.w, surface.h, reinterpret_cast<const int*>(rects), count);
}

}  // namespace tt
