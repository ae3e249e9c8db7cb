// Text from outside: which bytes are UTF-8, how bad bytes are repaired, and how text is quoted.
#include "platform/services/Utf8.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

TEST(Utf8Test, IllFormedSequencesAreFoundAndReplaced)
{
    struct Case {
        std::string text;
        bool valid;
        std::string repaired;
    };
    const std::string bad = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"", true, ""},
        {"plain", true, "plain"},
        {std::string("nul\0inside", 10), true, std::string("nul\0inside", 10)},
        {"Zo\xC3\xAB \xF0\x9F\xA6\x8A", true, "Zo\xC3\xAB \xF0\x9F\xA6\x8A"},
        {"a\xFF" "b", false, "a" + bad + "b"},
        {"\xC0\xAF", false, bad + bad},                       // overlong '/'
        {"\xE0\x80\xAF", false, bad + bad + bad},             // overlong, three bytes
        {"\xED\xA0\x80", false, bad + bad + bad},             // a surrogate
        {"\xF4\x90\x80\x80", false, bad + bad + bad + bad},   // past U+10FFFF
        {"cut \xE2\x82", false, "cut " + bad + bad},          // a sequence cut short at the end
        {"\x80", false, bad},                                 // a lone continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.repaired;
        EXPECT_EQ(RepairUtf8(c.text), c.repaired);
        EXPECT_TRUE(IsValidUtf8(RepairUtf8(c.text)));
    }
}

TEST(Utf8Test, QuotedTextIsOneShortPrintableLine)
{
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string quoted;
    };
    const std::vector<Case> cases = {
        {"Balloon1", 80, "\"Balloon1\""},
        {"say \"hi\"\\", 80, "\"say \\\"hi\\\"\\\\\""},
        {std::string("a\0b\nc\x7f", 6), 80, "\"a\\u0000b\\nc\\u007F\""},
        {"\xFF\xFE ok \xC3\xAB", 80, "\"\\xFF\\xFE ok \xC3\xAB\""},
        {std::string(10'000'000, 'x'), 5, "\"xxxxx\"..."},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteForMessage(c.text, c.maxBytes), c.quoted);
}

TEST(Utf8, TheLastCharacterStartsAtItsFirstByte)
{
    struct Case {
        std::string text;
        std::size_t end;
        std::size_t start;
    };
    // "9é€" is 1 + 2 + 3 bytes; an end past the text counts to the text's end.
    const std::vector<Case> cases = {
        {"", 0, 0}, {"12", 0, 0}, {"12", 1, 0}, {"12", 2, 1}, {"9\xC3\xA9\xE2\x82\xAC", 3, 1},
        {"9\xC3\xA9\xE2\x82\xAC", 6, 3}, {"9\xC3\xA9\xE2\x82\xAC", 99, 3}, {"9\xC3\xA9\xE2\x82\xAC", 5, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(LastCharacterStart(c.text, c.end), c.start) << c.text << " to " << c.end;
}

}  // namespace
}  // namespace tt
