// Line breaking: where lines break and where each starts, with every character 10 wide.
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <random>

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

namespace tt {
namespace {

// Widths that differ from character to character, as in a real font.
float Proportional(const std::string& text)
{
    float width = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) width += 6 + static_cast<float>(c % 7) * 2;
    }
    return width;
}

// After any run of edits, laying out again from the lines of the text before each edit gives the
// lines of a layout made from scratch: typing at the end, deleting there, and edits in the middle.
TEST(TextLayoutTest, LayingOutAgainAfterAnEditMatchesAFreshLayout)
{
    const std::vector<std::string> pieces = {"7", "12", " ", "  ", "\n", "word", "\xC3\xA9", "\xF0\x9F\x98\x80", "i", "W"};
    for (float width : {0.0f, 45.0f, 60.0f, 200.0f}) {
        for (unsigned seed = 1; seed <= 30; ++seed) {
            std::mt19937 random(seed);
            std::string text;
            TextLines lines = LayOutText(text, width, Proportional);
            for (int step = 0; step < 150; ++step) {
                const std::string before = text;
                const unsigned kind = random() % 10;
                std::size_t at = text.size();
                if (kind == 0 && !text.empty()) at = random() % text.size();
                while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
                if (kind < 7) {
                    text.insert(at, pieces[random() % pieces.size()]);
                } else if (!text.empty()) {
                    std::size_t from = at == text.size() ? at - 1 : at;
                    while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
                    std::size_t to = from + 1;
                    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
                    text.erase(from, to - from);
                    at = from;
                }
                RelayOutText(text, width, Proportional, at, lines);
                const TextLines fresh = LayOutText(text, width, Proportional);
                ASSERT_EQ(lines.lines, fresh.lines) << "seed " << seed << " step " << step << " width " << width;
                ASSERT_EQ(lines.starts, fresh.starts) << "seed " << seed << " step " << step;
                ASSERT_EQ(lines.byteStarts, fresh.byteStarts) << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST(TextLayoutTest, UnitPositionsMapBackToBytes)
{
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80 bc\nd";
    const TextLines lines = LayOutText(text, 0, Monospace);
    struct Case {
        int unit;
        std::size_t byte;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 3}, {4, 7}, {5, 8}, {8, 11}, {9, 12}, {99, 12}}) {
        EXPECT_EQ(lines.ByteAt(text, c.unit), c.byte) << "unit " << c.unit;
    }
}

}  // namespace
}  // namespace tt
