// Reading the IHDR chunk of a PNG.
#include "platform/services/PngSize.h"

#include <array>

namespace tt {

namespace {

// Checks a PNG's bytes without decoding any pixels. ReadPngSize tests the fixed opening fields,
// and PngStructureProblem builds on it to walk the chunks up to IEND. PictureSizeProblem judges
// the dimensions separately, so a caller needs both checks.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The cast stops a byte such as 0x89 from being sign-extended where char is signed, which
    // would overwrite the higher bytes.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The CRC-32 of PNG chunks (polynomial 0xEDB88320), one table lookup a byte.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t Crc32(std::string_view bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace

std::string_view PngStructureProblem(std::string_view bytes)
{
    // Success also means at least 24 bytes, so `bytes.size() - at` cannot wrap below zero.
    if (!ReadPngSize(bytes)) return "not a PNG picture";
    std::size_t at = 8;
    // Twelve bytes are the least a chunk takes: length, type and checksum, four each.
    while (bytes.size() - at >= 12) {
        const std::uint64_t length = BigEndian32(bytes, at);
        // In a 50-byte file, a chunk at 33 with length 11 fails, as only 50 - 33 - 12 = 5 data
        // bytes fit.
        if (length > bytes.size() - at - 12) return "a chunk runs past the end of the file";
        const std::string_view typeAndData = bytes.substr(at + 4, 4 + length);
        // The checksum covers type and data but not the length field.
        if (Crc32(typeAndData) != BigEndian32(bytes, at + 8 + length)) return "a chunk fails its checksum";
        // Bytes after IEND are not looked at.
        if (typeAndData.substr(0, 4) == "IEND") return "";
        at += 12 + length;
    }
    return "the file ends before its IEND chunk";
}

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
    // The limit itself passes: 8192 x 2048 is exactly 16 << 20, while 8192 x 2049 is refused.
    if (std::uint64_t(size.width) * size.height > kMaxPicturePixels) return "it has more than 16 million pixels";
    return "";
}

}  // namespace tt
