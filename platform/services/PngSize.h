// The size a PNG picture declares, read from its header before anything decodes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tt {

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The largest picture the app decodes: a side of 8192 pixels, and 16 million pixels in all
// (64 MB once decoded); the content's own pictures are at most 1920 pixels wide.
inline constexpr std::uint32_t kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixels = 16u << 20;

// The width and height of the IHDR chunk that a PNG must start with; nothing when `bytes` does
// not start as a PNG does.
std::optional<PngSize> ReadPngSize(std::string_view bytes);

// "" when a picture of `size` may be decoded, else why not.
std::string_view PictureSizeProblem(const PngSize& size);

// "" when every chunk of the PNG in `bytes` lies inside it with a matching checksum, up to its
// IEND chunk; else what is wrong. The decoder is given only whole, unbroken files: on a cut or
// damaged chunk it was seen to loop for ever, printing warnings.
std::string_view PngStructureProblem(std::string_view bytes);

}  // namespace tt
