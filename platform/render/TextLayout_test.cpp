// Line breaking: where lines break and where each starts, with every character 10 wide.
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Ten units a character, counting a UTF-8 sequence once.
float Monospace(const std::string& text)
{
    float width = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) width += 10;
    }
    return width;
}

TEST(TextLayoutTest, LinesAndTheirStarts)
{
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
        std::vector<int> starts;
    };
    const std::vector<Case> cases = {
        {"one two three", 100, {"one two", "three"}, {0, 8}},
        {"one two three", 0, {"one two three"}, {0}},
        {"one\ntwo", 1000, {"one", "two"}, {0, 4}},
        {"a\n\nb", 1000, {"a", "", "b"}, {0, 2, 3}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}, {0, 5, 10}},
        {"hi abcdefghijkl", 50, {"hi", "abcde", "fghij", "kl"}, {0, 3, 8, 13}},
        {"", 100, {""}, {0}},
        // "é" is one 16-bit unit, the emoji two: starts count in those units.
        {"\xC3\xA9\xF0\x9F\x98\x80 ab", 30, {"\xC3\xA9\xF0\x9F\x98\x80", "ab"}, {0, 4}},
        {"  lead", 100, {"  lead"}, {0}},
    };
    for (const Case& c : cases) {
        const TextLines laid = LayOutText(c.text, c.width, Monospace);
        EXPECT_EQ(laid.lines, c.lines) << "\"" << c.text << "\" at " << c.width;
        EXPECT_EQ(laid.starts, c.starts) << "\"" << c.text << "\" at " << c.width;
        EXPECT_EQ(laid.count(), static_cast<int>(c.lines.size()));
    }
}

TEST(TextLayoutTest, EveryLineFitsWhereItCan)
{
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    for (float width : {40.0f, 70.0f, 110.0f, 250.0f}) {
        for (const std::string& line : LayOutText(text, width, Monospace).lines) {
            EXPECT_LE(Monospace(line), width) << "\"" << line << "\" at " << width;
        }
    }
}

}  // namespace
}  // namespace tt
