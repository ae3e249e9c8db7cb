// Where a picture has visible pixels: a few bands from top to bottom, each with the left and right
// of what shows in it, as shares of the picture's size. A balloon fills about half of its box; the
// window draws again, and sends the display, only around what shows.
#pragma once

#include <cstdint>
#include <vector>

namespace tt {

struct PictureShape {
    struct Band {
        float top = 0;
        float bottom = 1;
        float left = 0;
        float right = 1;
    };
    // Top to bottom, side by side; rows with nothing visible are in none.
    std::vector<Band> bands;

    // The shape of 32-bit pixels (`pitch` bytes a row) whose alpha is under `alphaMask`, read in
    // `bandCount` bands; neighbouring bands of about the same width become one.
    static PictureShape Of(const std::uint32_t* pixels, int width, int height, int pitch, std::uint32_t alphaMask,
                           int bandCount);
};

}  // namespace tt
