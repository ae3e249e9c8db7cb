// Reading the IHDR chunk of a PNG.
#include "platform/services/PngSize.h"

namespace tt {

namespace {

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::optional<PngSize> ReadPngSize(std::string_view bytes)
{
    // The signature, then the IHDR chunk: length 13, type, width, height.
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    if (BigEndian32(bytes, 8) != 13) return std::nullopt;
    return PngSize{BigEndian32(bytes, 16), BigEndian32(bytes, 20)};
}

std::string_view PictureSizeProblem(const PngSize& size)
{
    if (size.width == 0 || size.height == 0) return "the picture has no pixels";
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide) return "a side is longer than 8192 pixels";
    if (std::uint64_t(size.width) * size.height > kMaxPicturePixels) return "it has more than 16 million pixels";
    return "";
}

}  // namespace tt
