// Parsing the driver's command lines and targets.
#include "platform/headless/Command.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Runs tables of script lines and targets through the two parsers and checks what kind of result
// each gives. The first test checks the frame count of every accepted line and a non-empty message
// for every refused one; the second looks into the fields of a parsed target and ends with
// malformed actions.
TEST(CommandTest, LinesParseToCommandsSkipsOrErrors)
{
    using K = ParsedLine::Kind;
    struct Case {
        std::string line;
        K kind;
        long frames = 0;
    };
    // Frames left out of a row are expected to be 0, so commands without a duration are checked
    // for that too. "wait 0.01" is 0.6 of a frame and rounds up to 1; "wait 1e300" is a finite
    // number but over the limit.
    const std::vector<Case> cases = {
        {"", K::Skip},           {"   ", K::Skip},          {"# note", K::Skip},       {"  # note", K::Skip},
        {"wait 1", K::Command, 60}, {"wait 0.01", K::Command, 1}, {"wait 0", K::Command, 0}, {"wait 1.0e0", K::Command, 60},
        {"wait", K::Error},      {"wait -1", K::Error},     {"wait x", K::Error},      {"wait nan", K::Error},
        {"wait inf", K::Error},  {"wait 1e300", K::Error},  {"wait 1 2", K::Error},
        {"frames 5", K::Command, 5}, {"frames 2.5", K::Error}, {"frames -1", K::Error},
        {"tap A", K::Command},   {"tap", K::Error},         {"release", K::Command},   {"release now", K::Error},
        {"back", K::Command},    {"back home", K::Error},
        {"drag A B 0.5", K::Command, 30}, {"drag A B", K::Error}, {"drag A B C D", K::Error},
        {"dump", K::Command},    {"dump Some Name", K::Command}, {"prefs", K::Command}, {"quit", K::Command},
        {"screenshot", K::Error}, {"screenshot a.png", K::Command}, {"fly", K::Error}, {"WAIT 1", K::Error},
    };
    for (const Case& c : cases) {
        const ParsedLine parsed = ParseCommandLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << "\"" << c.line << "\": " << parsed.error;
        if (c.kind == K::Command) {
            EXPECT_EQ(parsed.command.frames, c.frames) << c.line;
        }
        if (c.kind == K::Error) {
            EXPECT_FALSE(parsed.error.empty()) << c.line;
        }
    }
}

TEST(CommandTest, TargetsAreObjectsActionsOrPoints)
{
    Target t;
    std::string error;
    ASSERT_TRUE(ParseTarget("@MainMenuUIMngr.LoadScene(Quiz1)", &t, &error));
    EXPECT_EQ(t.kind, Target::Kind::Action);
    EXPECT_EQ(t.className, "MainMenuUIMngr");
    EXPECT_EQ(t.action, "LoadScene");
    EXPECT_EQ(t.argument, "Quiz1");

    ASSERT_TRUE(ParseTarget("@MusicOnOff.MusicSwitch", &t, &error));
    // The same target is used throughout, so this also shows that the argument "Quiz1" from the
    // call before does not linger.
    EXPECT_FALSE(t.argument.has_value());

    ASSERT_TRUE(ParseTarget("@A.B()", &t, &error));
    EXPECT_EQ(t.argument, "") << "an empty argument is still an argument";

    ASSERT_TRUE(ParseTarget("120.5,-3", &t, &error));
    EXPECT_EQ(t.kind, Target::Kind::Point);
    EXPECT_FLOAT_EQ(t.x, 120.5f);
    EXPECT_FLOAT_EQ(t.y, -3);

    ASSERT_TRUE(ParseTarget("Balloon 1", &t, &error));
    EXPECT_EQ(t.kind, Target::Kind::Object);
    EXPECT_EQ(t.name, "Balloon 1");

    ASSERT_TRUE(ParseTarget("1e300,5", &t, &error));
    EXPECT_EQ(t.kind, Target::Kind::Object) << "a point must fit a float";

    ASSERT_TRUE(ParseTarget("a,b", &t, &error));
    EXPECT_EQ(t.kind, Target::Kind::Object) << "a name with a comma is still a name";

    // In turn: no dot, no dot, no action, no class, an unclosed argument, and a hyphen in the
    // class name.
    for (const char* bad : {"@", "@A", "@A.", "@.B", "@A.B(x", "@A-B.C"}) EXPECT_FALSE(ParseTarget(bad, &t, &error)) << bad;
}

}  // namespace
}  // namespace tt
