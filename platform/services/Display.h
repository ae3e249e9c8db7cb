// The display's size and the part of it that no notch or rounded corner hides, in pixels.
#pragma once

namespace tt {

struct PixelRect {
    // Origin bottom-left, as displays report it.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct Display {
    int width = 1920;
    int height = 1080;
    PixelRect safeArea{0, 0, 1920, 1080};
    bool operator==(const Display&) const = default;
};

}  // namespace tt
