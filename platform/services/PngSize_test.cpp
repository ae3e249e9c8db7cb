// A PNG's declared size and chunk structure are checked before any decoder sees it.
#include "platform/services/PngSize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tt {
namespace {

// A one-pixel picture, whole.
const std::string kPixel(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08"
    "\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x04\x00\x09\xfb"
    "\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    68);

TEST(PngSizeTest, SizesAndBrokenChunksAreFoundBeforeDecoding)
{
    std::string cut = kPixel.substr(0, 50);
    std::string flipped = kPixel;
    flipped[45] ^= 0x01;
    // Found by the fuzzer: a picture data chunk renamed tRNS, its checksum now wrong, and no
    // IEND; the decoder looped on it for ever, printing warnings.
    const std::string renamedChunk(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\x0btRNS"
        "\x78\x9c\x63\xf8\x0f\x04\0\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b",
        56);
    std::string noEnd = kPixel.substr(0, kPixel.size() - 12);
    struct Case {
        const char* what;
        std::string bytes;
        std::string_view problem;
    };
    const std::vector<Case> cases = {
        {"a whole picture", kPixel, ""},
        {"cut in its data", cut, "a chunk runs past the end of the file"},
        {"one bit flipped", flipped, "a chunk fails its checksum"},
        {"a renamed chunk and no end", renamedChunk, "a chunk fails its checksum"},
        {"no IEND chunk", noEnd, "the file ends before its IEND chunk"},
        {"not a PNG", "GIF89a", "not a PNG picture"},
    };
    for (const Case& c : cases) EXPECT_EQ(PngStructureProblem(c.bytes), c.problem) << c.what;

    const auto size = ReadPngSize(kPixel);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1u);
    EXPECT_EQ(PictureSizeProblem(*size), "");
    EXPECT_EQ(PictureSizeProblem({8192, 2048}), "");
    EXPECT_NE(PictureSizeProblem({8193, 1}), "");
    EXPECT_NE(PictureSizeProblem({8192, 2049}), "");
    EXPECT_NE(PictureSizeProblem({0, 10}), "");
}

// The content's own pictures, as rsvg-convert makes them, pass.
TEST(PngSizeTest, TheContentsPicturesAreWhole)
{
    const char* content = std::getenv("TT_TEST_CONTENT");
    if (!content || !std::filesystem::is_directory(std::filesystem::path(content) / "pictures"))
        GTEST_SKIP() << "no built content";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(content) / "pictures")) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(PngStructureProblem(bytes), "") << entry.path();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tt
