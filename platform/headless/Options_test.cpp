// The program's flags.
#include "platform/headless/Options.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Feeds argument lists straight to the parser and checks the resulting fields, or that a refusal
// comes with a message. The first test covers both ways of giving a value, the largest accepted
// numbers and the defaults; the second is a table of lists that must fail. Neither needs files or
// a running app, as parsing only stores the paths it is given.
TEST(OptionsTest, FlagsAndValues)
{
    std::string error;
    const auto o = ParseOptions({"--headless", "--script", "-", "--trace=t.jsonl", "--seed", "42", "--scene", "Quiz1",
                                 "--size", "2400x1080", "--safe-area", "80,0,2240,1080", "--clock",
                                 "2023-12-30T00:00:00Z", "--prefs", "p.db", "--review-answer", "NetworkError", "--drawings", "kept"},
                                &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->script, "-");
    EXPECT_EQ(o->trace, "t.jsonl");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->scene, "Quiz1");
    EXPECT_EQ(o->display.width, 2400);
    EXPECT_EQ(o->display.safeArea.x, 80);
    EXPECT_EQ(o->display.safeArea.width, 2240);
    EXPECT_EQ(o->clockUtcTicks, 638394912000000000);
    EXPECT_EQ(o->prefs, "p.db");
    EXPECT_EQ(o->drawings, "kept");
    EXPECT_EQ(o->reviewAnswer, ReviewErrorCode::NetworkError);

    // The upper limits themselves are accepted: the area's top edge is 32767 + 1 = 32768, equal to
    // the display's height, and the seed is the largest 64-bit value.
    const auto largest = ParseOptions({"--size", "32768x32768", "--safe-area", "0,32767,32768,1", "--seed",
                                       "18446744073709551615"}, &error);
    ASSERT_TRUE(largest) << error;
    EXPECT_EQ(largest->seed, 18446744073709551615u);

    // --size alone must also change the safe area, which shows that the default is taken from the
    // parsed size and not from the initial one.
    const auto defaults = ParseOptions({"--size", "1280x720"}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->scene, "MainMenu");
    EXPECT_EQ(defaults->reviewAnswer, ReviewErrorCode::NoError) << "the review stand-in answers without error";
    EXPECT_EQ(defaults->display.safeArea.width, 1280) << "the safe area defaults to the whole display";
    EXPECT_EQ(defaults->display.safeArea.height, 720);
}

// Each list should fail for one reason of its own, so that a lost check shows up as a list that
// parses. A new rule in the parser needs a row here.
TEST(OptionsTest, BadArgumentsAreRefusedWithAReason)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--nope"},          {"headless"},          {"--seed"},           {"--seed", "-1"},
        {"--seed", "12x"},   {"--size", "0x10"},    {"--size", "10"},     {"--safe-area", "1,2,3"},
        {"--clock", "2023-13-01T00:00:00"}, {"--headless=yes"}, {"--size", "100x100", "--safe-area", "0,0,200,100"},
        {"--scene", ""}, {"--review-answer", "networkerror"}, {"--review-answer"}, {"--drawings", ""}, {"--drawings"},
        // Values near the integer limits, whose sums overflowed, and areas outside the display.
        {"--safe-area", "2147483647,0,1,1"}, {"--safe-area", "1,1,2147483647,2147483647"},
        {"--safe-area", "0,0,2147483648,1"}, {"--size", "2147483647x2147483647"}, {"--size", "40000x100"},
        {"--size", "100x100", "--safe-area", "99,0,2,100"}, {"--size", "100x100", "--safe-area", "0,0,0,100"},
        {"--seed", "18446744073709551616"}, {"--size", "-5x10"}, {"--safe-area", "0,0,+1,1"},
    };
    for (const auto& args : cases) {
        // Declared anew for each list, so a message left by an earlier failure cannot hide a
        // missing one.
        std::string error;
        EXPECT_FALSE(ParseOptions(args, &error)) << args.front() << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty()) << args.front();
    }
}

}  // namespace
}  // namespace tt
