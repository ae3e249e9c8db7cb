// For tests: a software canvas drawing on a surface of its own, and the surface's bytes.
#pragma once

#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace tt {

// Owns all three objects, so a test can draw through the canvas and read the result.
struct TestSurfaceCanvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlCanvas> canvas;

    // The initializers depend on the declaration order: surface, renderer, canvas. The format must
    // be a 32-bit one.
    TestSurfaceCanvas(int width, int height, Uint32 format)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)),
          renderer(SDL_CreateSoftwareRenderer(surface)), canvas(std::make_unique<SdlCanvas>(renderer, "", ""))
    {
    }
    ~TestSurfaceCanvas()
    {
        // Reset by hand, since the member would otherwise outlive the renderer it uses.
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    TestSurfaceCanvas(const TestSurfaceCanvas&) = delete;
    TestSurfaceCanvas& operator=(const TestSurfaceCanvas&) = delete;

    // Copies whole rows, including any padding, and flushes nothing: commands still queued in the
    // renderer are not in the bytes.
    std::vector<unsigned char> Pixels() const
    {
        const auto* bytes = static_cast<const unsigned char*>(surface->pixels);
        return {bytes, bytes + static_cast<std::ptrdiff_t>(surface->pitch) * surface->h};
    }
};

}  // namespace tt
