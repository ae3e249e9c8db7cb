// The typing board, driven through the frame loop by taps on its keys. Labels are laid out with
// a fixed advance: at 100 px in a 550 px label, ten characters make a line.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/render/MeasuredTextLayouter.h"
#include "platform/render/TextLayout.h"
#include "typing/TypeMngr.h"

#include <gtest/gtest.h>

#include <random>

namespace tt {
namespace {

class TypingTest : public ::testing::Test {
protected:
    void Open(int maxLine)
    {
        RegisterAllBehaviours(registry);
        content.Picture("key");
        std::string keys;
        int x = 60;
        const auto key = [&](const std::string& name, const std::string& action, const std::string& arg) {
            keys += R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
                    R"(, 1000], "size": [80, 80], "picture": "key", "button": [{"target": "Board", "action": "TypeMngr.)" +
                    action + R"(")" + (arg.empty() ? "" : R"(, "arg": ")" + arg + R"(")") + "}]},";
            x += 100;
        };
        for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "AB"}) {
            key(std::string("Key") + digit, "alphabetFunction", digit);
        }
        key("KeySmile", "alphabetFunction", "\xF0\x9F\x98\x80");
        key("Delete", "backSpace", "");
        key("Return", "Enter", "");
        key("Clear", "Reset", "");
        content.Scene("Type", R"({"objects": [)" + keys + R"(
            {"name": "Typed", "active": false, "position": [960, 300], "size": [550, 400], "text": "", "textStyle": {"size": 100}},
            {"name": "Shown", "position": [960, 300], "size": [550, 400], "text": "", "textStyle": {"size": 100}},
            {"name": "Board", "components": [{"type": "TypeMngr", "fields": {"typedText": "Typed", "shownText": "Shown", "maxLine": )" +
                                      std::to_string(maxLine) + "}}]}]}");
        app = std::make_unique<TestApp>(content.root(), registry);
        ASSERT_TRUE(app->Start("Type"));
        app->RunFor(0.1);
    }

    // Taps the keys in turn; "\n" stands for the enter key, "<" for delete, "#" for clear.
    void Type(const std::string& keys)
    {
        for (char c : keys) {
            const std::string target = c == '\n' ? "Return" : c == '<' ? "Delete" : c == '#' ? "Clear" : std::string("Key") + c;
            ASSERT_EQ(app->Do("tap " + target), "ok") << target;
        }
        app->RunFor(1.0 / 60);
    }
    void Press(const std::string& keyName)
    {
        ASSERT_EQ(app->Do("tap " + keyName), "ok");
        app->RunFor(1.0 / 60);
    }

    std::string Typed() { return app->engine().Find("Typed")->text(); }
    std::string Shown() { return app->engine().Find("Shown")->text(); }
    TypeMngr& board() { return *app->engine().Find("Board")->Find<TypeMngr>(); }

    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(TypingTest, KeysEnterAndDeleteAroundTheCursor)
{
    Open(3);
    EXPECT_EQ(Typed(), "_");
    EXPECT_EQ(Shown(), "_");
    struct Step {
        std::string keys;
        std::string typed;
        int lines;
    };
    const std::vector<Step> steps = {
        {"<", "_", 0},            // delete with only the cursor leaves it alone
        {"34", "34_", 1},         // each key before the cursor
        {"\n", "34\n_", 2},       // enter: a line feed and a new cursor, on two lines
        {"<", "34_", 1},          // delete takes the line feed back
        {"<<<", "_", 1},          // and never the cursor
        {"#<", "_", 1},           // delete after clear; clear leaves the line count as it was
    };
    for (const Step& step : steps) {
        Type(step.keys);
        EXPECT_EQ(Typed(), step.typed) << "after the keys \"" << step.keys << "\"";
        EXPECT_EQ(Shown(), step.typed) << "a text within three lines is shown whole";
        EXPECT_EQ(board().word, step.typed);
        EXPECT_EQ(board().lineCount, step.lines) << "after the keys \"" << step.keys << "\"";
    }
}

TEST_F(TypingTest, TheShownTextKeepsTheLastLines)
{
    struct Case {
        std::string keys;
        std::string shown;
        int lines;
    };
    const std::vector<Case> cases = {
        // Three typed lines: the last two are shown.
        {"1\n2\n3", "2\n3_", 3},
        // Twenty-five keys wrap onto a third line: the shown text starts at the second laid-out
        // line's first character, the eleventh key.
        {"1234567890123456789012345", "123456789012345_", 3},
        // A wrapped line and a typed one together.
        {"12345678901234\n5", "1234\n5_", 3},
    };
    Open(2);
    for (const Case& c : cases) {
        Type("#" + c.keys);
        EXPECT_EQ(Shown(), c.shown) << "after the keys \"" << c.keys << "\"";
        EXPECT_EQ(board().lineCount, c.lines);
        const TextLines& lines = app->engine().Find("Typed")->textLines();
        ASSERT_EQ(lines.count(), c.lines);
        EXPECT_EQ(Typed().substr(lines.byteStarts[1]), Shown()) << "the tail starts where the typed text's second line starts";
    }
}

TEST_F(TypingTest, ATwoCharacterKeyLosesOnlyItsSecondToDelete)
{
    Open(3);
    Type("3");
    Press("KeyAB");
    EXPECT_EQ(Typed(), "3AB_");
    Type("<");
    EXPECT_EQ(Typed(), "3A_");
    EXPECT_EQ(Shown(), "3A_");
}

TEST_F(TypingTest, ACharacterBeyondTheBasicPlaneCountsTwoUnitsAndGoesWhole)
{
    const std::string smile = "\xF0\x9F\x98\x80";
    Open(1);
    for (int k = 0; k < 12; ++k) Press("KeySmile");
    const TextLines& lines = app->engine().Find("Typed")->textLines();
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.starts[1], 20) << "ten characters of two 16-bit units each on the first line";
    EXPECT_EQ(Shown(), smile + smile + "_") << "the last line, from a whole character";
    Type("<");
    EXPECT_EQ(Typed().size(), 11 * smile.size() + 1) << "delete removes the whole character, never half of it";
}

TEST_F(TypingTest, ClearAfterManyLinesEmptiesBothLabelsAtOnce)
{
    Open(2);
    for (int k = 0; k < 40; ++k) Type("7\n");
    EXPECT_EQ(board().lineCount, 41);
    EXPECT_EQ(Shown(), "7\n_");
    ASSERT_EQ(app->Do("tap Clear"), "ok");
    EXPECT_EQ(Typed(), "_") << "in the frame of the tap";
    EXPECT_EQ(Shown(), "_");
    EXPECT_EQ(board().word2, "_");
    EXPECT_EQ(board().lineCount, 41) << "the count waits for the next key";
    Type("5");
    EXPECT_EQ(board().lineCount, 1);
    EXPECT_EQ(Shown(), "5_");
}

TEST_F(TypingTest, KeyAfterKeyTheLinesAreThoseOfTheWholeTextLaidOutAfresh)
{
    Open(2);
    const std::string keys = "0123456789AAAA\n<#";
    std::mt19937 random(7);
    const auto measure = [](const std::string& text) { return MeasuredTextLayouter::FixedAdvance(text, 100); };
    for (int step = 0; step < 300; ++step) {
        const char key = keys[random() % (step % 50 < 40 ? 10 : keys.size())];
        if (key == 'A') {
            Press("KeyAB");
        } else {
            Type(std::string(1, key));
        }
        // Clear lays nothing out: its lines wait for the next key.
        if (key == '#') continue;
        const TextLines fresh = LayOutText(Typed(), 550, measure);
        const TextLines& lines = app->engine().Find("Typed")->textLines();
        ASSERT_EQ(lines.starts, fresh.starts) << "after " << step + 1 << " keys, typed \"" << Typed() << "\"";
        const std::size_t tail = fresh.count() > 2 ? fresh.byteStarts[static_cast<std::size_t>(fresh.count() - 2)] : 0;
        ASSERT_EQ(Shown(), Typed().substr(tail)) << "after " << step + 1 << " keys";
    }
}

TEST_F(TypingTest, NoLinesToShowLeavesTheShownTextEmpty)
{
    Open(0);
    Type("4");
    EXPECT_EQ(Typed(), "4_");
    EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace tt
