// A picture's visible parts read from its alpha: bands follow the outline, empty rows are left out.
#include "platform/render/PictureShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tt {
namespace {

constexpr std::uint32_t kAlpha = 0xff000000u;

// Rows of a picture as text: '#' opaque, '+' half seen, '.' clear.
std::vector<std::uint32_t> Pixels(const std::vector<std::string>& rows)
{
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : rows) {
        for (const char c : row) pixels.push_back(c == '#' ? 0xff336699u : c == '+' ? 0x80336699u : 0x00ffffffu);
    }
    return pixels;
}

TEST(PictureShape, BandsFollowWhatShows)
{
    const std::vector<std::string> rows = {
        "........",  //
        "..####..",  //
        ".######.",  //
        ".######.",  //
        "...++...",  //
        "...+....",  //
        "........",  //
        "........",  //
    };
    const auto pixels = Pixels(rows);
    const PictureShape shape = PictureShape::Of(pixels.data(), 8, 8, 8 * 4, kAlpha, 8);
    // The two wide rows are one band; the empty rows above and below are in none.
    const std::vector<PictureShape::Band> expected = {
        {1 / 8.0f, 2 / 8.0f, 2 / 8.0f, 6 / 8.0f},
        {2 / 8.0f, 4 / 8.0f, 1 / 8.0f, 7 / 8.0f},
        {4 / 8.0f, 5 / 8.0f, 3 / 8.0f, 5 / 8.0f},
        {5 / 8.0f, 6 / 8.0f, 3 / 8.0f, 4 / 8.0f},
    };
    ASSERT_EQ(shape.bands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(shape.bands[i].top, expected[i].top) << "band " << i;
        EXPECT_FLOAT_EQ(shape.bands[i].bottom, expected[i].bottom) << "band " << i;
        EXPECT_FLOAT_EQ(shape.bands[i].left, expected[i].left) << "band " << i;
        EXPECT_FLOAT_EQ(shape.bands[i].right, expected[i].right) << "band " << i;
    }
    // Read in fewer bands, each band holds every row it spans.
    const PictureShape coarse = PictureShape::Of(pixels.data(), 8, 8, 8 * 4, kAlpha, 2);
    ASSERT_EQ(coarse.bands.size(), 2u);
    EXPECT_FLOAT_EQ(coarse.bands[0].left, 1 / 8.0f);
    EXPECT_FLOAT_EQ(coarse.bands[1].right, 5 / 8.0f);
    // A clear picture shows nowhere.
    const auto clear = Pixels(std::vector<std::string>(4, "...."));
    EXPECT_TRUE(PictureShape::Of(clear.data(), 4, 4, 16, kAlpha, 4).bands.empty());
}

}  // namespace
}  // namespace tt
