// Fuzz target: arbitrary bytes as a picture, size-checked and decoded as pictures are for drawing.
#include "platform/services/PngSize.h"
#include "platform/sdl/PngDecoder.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    SDL_Surface* surface = tt::DecodePng(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!surface) return 0;
    // A decoded picture is never larger than its checked header allows.
    if (surface->w <= 0 || surface->h <= 0 || std::uint32_t(surface->w) > tt::kMaxPictureSide ||
        std::uint32_t(surface->h) > tt::kMaxPictureSide ||
        std::uint64_t(surface->w) * std::uint64_t(surface->h) > tt::kMaxPicturePixels) {
        std::fprintf(stderr, "decoded a picture of %d x %d\n", surface->w, surface->h);
        std::abort();
    }
    SDL_FreeSurface(surface);
    return 0;
}
