// How far lines went along a numeral: a table of lines over a small L-shaped numeral.
#include "tracing/TracedShare.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

TEST(TracedShareTest, ShareOfTheInkThatALinePassesNear)
{
    // Ten points down a stroke, then ten along its foot.
    std::vector<Vec2> ink;
    for (int i = 0; i < 10; ++i) ink.push_back({0, 10.0f * static_cast<float>(i)});
    for (int i = 1; i <= 10; ++i) ink.push_back({10.0f * static_cast<float>(i), 90});
    struct Case {
        const char* what;
        std::vector<std::vector<Vec2>> lines;
        float share;
    };
    const std::vector<Case> cases = {
        {"nothing drawn", {}, 0},
        {"the whole L in one line, a little beside it", {{{3, 0}, {3, 87}, {100, 87}}}, 1},
        {"the stroke only", {{{0, -5}, {0, 95}}}, 0.5f},
        {"the L in two lines", {{{0, 0}, {0, 90}}, {{10, 90}, {100, 90}}}, 1},
        {"a line just out of reach all along", {{{6, 0}, {6, 84}, {100, 84}}}, 0},
        {"a dot in the corner's reach", {{{5, 90}}}, 2.0f / 20},
        {"a tap: two equal points", {{{5, 90}, {5, 90}}}, 2.0f / 20},
        {"a scribble far away", {{{300, 300}, {400, 310}, {310, 400}}}, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TracedShare(ink, c.lines, 5.5f), c.share) << c.what;
    EXPECT_EQ(TracedShare({}, {{{0, 0}, {1, 1}}}, 5), 0) << "no ink is nothing traced";
}

}  // namespace
}  // namespace tt
