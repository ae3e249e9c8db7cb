// Reading a picture's visible parts from its alpha.
#include "platform/render/PictureShape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tt {

namespace {

// Two neighbouring bands whose sides differ by less than this share of the picture's width are
// kept as one: a part of its own costs more than the sliver it leaves out.
constexpr float kSameWidth = 0.04f;

}  // namespace

PictureShape PictureShape::Of(const std::uint32_t* pixels, int width, int height, int pitch, std::uint32_t alphaMask,
                              int bandCount)
{
    PictureShape shape;
    if (width <= 0 || height <= 0 || bandCount <= 0) return shape;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
    for (int band = 0; band < bandCount; ++band) {
        const int y0 = static_cast<int>(static_cast<long long>(height) * band / bandCount);
        const int y1 = static_cast<int>(static_cast<long long>(height) * (band + 1) / bandCount);
        int left = width;
        int right = -1;
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * pitch);
            int x = 0;
            while (x < left && !(row[x] & alphaMask)) ++x;
            left = std::min(left, x);
            int last = width - 1;
            while (last > right && !(row[last] & alphaMask)) --last;
            right = std::max(right, last);
        }
        if (right < left) continue;
        const Band b{static_cast<float>(y0) / static_cast<float>(height), static_cast<float>(y1) / static_cast<float>(height),
                     static_cast<float>(left) / static_cast<float>(width), static_cast<float>(right + 1) / static_cast<float>(width)};
        if (!shape.bands.empty()) {
            Band& above = shape.bands.back();
            if (above.bottom == b.top && std::abs(above.left - b.left) < kSameWidth && std::abs(above.right - b.right) < kSameWidth) {
                above.bottom = b.bottom;
                above.left = std::min(above.left, b.left);
                above.right = std::max(above.right, b.right);
                continue;
            }
        }
        shape.bands.push_back(b);
    }
    return shape;
}

}  // namespace tt
