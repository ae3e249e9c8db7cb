// The typing board's marks, driven through the frame loop by taps on its keys. Labels are laid
// out with a fixed advance and line height: at 100 px, a character is 55 px wide and lines are
// 125 px apart; a 550 px label holds ten characters a line.
#include "app/AllBehaviours.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "typing/TypedTextMarks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tt {
namespace {

constexpr float kAdvance = 55;
constexpr float kLine = 125;
// The shown label's rectangle: 550 x 400 about (960, 300), its left edge at 685.
constexpr float kLeft = 685;
constexpr float kTop = 100;

class TypedTextMarksTest : public ::testing::Test {
protected:
    void Open(int maxLine)
    {
        RegisterAllBehaviours(registry);
        content.Picture("key");
        content.Picture("marker");
        content.File("clips.json", R"({"CursorPulse": {"loop": true, "tracks": {"scale": [[0, 1], [0.5, 1.1], [1, 1]]}}})");
        std::string keys;
        int x = 60;
        const auto key = [&](const std::string& name, const std::string& action, const std::string& arg) {
            keys += R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
                    R"(, 1000], "size": [80, 80], "picture": "key", "button": [{"target": "Board", "action": "TypeMngr.)" +
                    action + R"(")" + (arg.empty() ? "" : R"(, "arg": ")" + arg + R"(")") + "}]},";
            x += 100;
        };
        for (const char* digit : {"1", "2", "3", "4"}) key(std::string("Key") + digit, "alphabetFunction", digit);
        key("Delete", "backSpace", "");
        key("Return", "Enter", "");
        key("Clear", "Reset", "");
        content.Scene("Type", R"({"objects": [)" + keys + R"(
            {"name": "Typed", "active": false, "position": [960, 300], "size": [550, 400], "text": "", "textStyle": {"size": 100, "align": "left"}},
            {"name": "Panel", "position": [960, 300], "size": [550, 400], "children": [
                {"name": "Shown", "size": [550, 400], "text": "", "textStyle": {"size": 100, "align": "left"}},
                {"name": "Marker", "position": [40, 40], "size": [50, 80], "picture": "marker", "clips": ["CursorPulse"]}]},
            {"name": "Board", "components": [{"type": "TypeMngr", "fields": {"typedText": "Typed", "shownText": "Shown", "maxLine": )" +
                                      std::to_string(maxLine) + R"(}}]},
            {"name": "Marks", "components": [{"type": "TypedTextMarks", "fields": {"typedText": "Typed", "shownText": "Shown", "cursorMark": "Marker"}}]}]})");
        app = std::make_unique<TestApp>(content.root(), registry);
        ASSERT_TRUE(app->Start("Type"));
        app->RunFor(0.1);
    }

    // Taps the keys in turn; "\n" stands for the enter key, "<" for delete, "#" for clear. The
    // frame of the last tap's release is the frame after the key acted.
    void Type(const std::string& keys)
    {
        for (char c : keys) {
            const std::string target = c == '\n' ? "Return" : c == '<' ? "Delete" : c == '#' ? "Clear" : std::string("Key") + c;
            ASSERT_EQ(app->Do("tap " + target), "ok") << target;
        }
    }

    GameObject& shown() { return *app->engine().Find("Shown"); }
    const GrownRun& grown() { return shown().textStyle.grown; }
    Vec3 marker() { return app->engine().Find("Marker")->WorldPosition(); }

    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(TypedTextMarksTest, TheNewestNumberPopsInFromSmallPastFullSizeAndSettles)
{
    Open(3);
    Type("12");
    EXPECT_EQ(shown().text(), "12_");
    ASSERT_FALSE(grown().empty()) << "the 2 just typed should be popping";
    EXPECT_EQ(grown().from, 1u);
    EXPECT_EQ(grown().to, 2u);
    EXPECT_LT(grown().scale, 1) << "a pop starts small";
    float biggest = grown().scale;
    // Through the pop the 2 grows past its size, then comes back to it; just after, it is drawn
    // as the other numbers are.
    const double frame = 1.0 / 60;
    double t = frame;
    for (; t + frame < TypedTextMarks::kPopSeconds - frame; t += frame) {
        app->RunFor(frame);
        ASSERT_FALSE(grown().empty()) << "still popping " << t << " s in";
        biggest = std::max(biggest, grown().scale);
    }
    EXPECT_GT(biggest, 1.2f) << "the pop should reach well past full size";
    EXPECT_NEAR(grown().scale, 1, 0.1) << "near its end the pop is back to full size";
    app->RunFor(3 * frame);
    EXPECT_TRUE(grown().empty()) << "the pop should be over after " << TypedTextMarks::kPopSeconds << " s";
    EXPECT_EQ(TypedTextMarks::PopScale(1), 1.0f);
}

TEST_F(TypedTextMarksTest, OnlyAKeyStartsAPopAndAnyOtherEditEndsIt)
{
    struct Case {
        const char* keys;
        bool pops;
        const char* what;
    };
    const std::vector<Case> cases = {
        {"3", true, "a number key"},
        {"34<", false, "a delete right after a key"},
        {"3\n", false, "an enter"},
        {"34#", false, "a clear"},
        {"3\n<", false, "a delete of the line break"},
        {"3\n4", true, "a key on a new line"},
    };
    Open(3);
    for (const Case& c : cases) {
        Type(std::string("#") + c.keys);
        EXPECT_EQ(!grown().empty(), c.pops) << "after " << c.what;
        if (!grown().empty()) {
            const std::string& text = shown().text();
            EXPECT_EQ(text.substr(grown().from, grown().to - grown().from), text.substr(text.size() - 2, 1))
                << "the character popping should be the one before the cursor, after " << c.what;
        }
    }
}

TEST_F(TypedTextMarksTest, TheMarkerPulsesAWhileAfterEachKeyThenRestsAndAStillBoardAsksForNoFrame)
{
    Open(3);
    Engine& engine = app->engine();
    const Animator& pulse = *engine.Find("Marker")->animator();
    EXPECT_TRUE(pulse.playing()) << "the marker should pulse as the board opens";
    app->RunFor(TypedTextMarks::kPulseSeconds - 0.2);
    EXPECT_TRUE(pulse.playing());
    // The test's pulse is 1 s long: the one under way ends, and the marker rests.
    app->RunFor(1.3);
    EXPECT_FALSE(pulse.playing()) << "the marker still pulses " << engine.time() << " s after the last key";
    EXPECT_FALSE(engine.Animating());
    EXPECT_TRUE(std::isinf(engine.NextWake())) << "a board nobody types on should ask for no frame";

    Type("1");
    EXPECT_TRUE(pulse.playing()) << "a key should wake the marker";
    EXPECT_EQ(engine.NextWake(), engine.time()) << "the popping number should ask for every frame";
    app->RunFor(TypedTextMarks::kPulseSeconds - 0.5);
    Type("2");
    app->RunFor(TypedTextMarks::kPulseSeconds - 0.5);
    EXPECT_TRUE(pulse.playing()) << "a second key should put the rest off";
    app->RunFor(1.6);
    EXPECT_FALSE(pulse.playing());
}

TEST_F(TypedTextMarksTest, ThePopFollowsTheNewestNumberAsTheTextScrolls)
{
    Open(2);
    Type("1\n2\n3\n4");
    ASSERT_EQ(shown().text(), "3\n4_");
    EXPECT_EQ(grown().from, 2u) << "the 4 is the third byte of the shown text, wherever it was typed";
    EXPECT_EQ(grown().to, 3u);
}

TEST_F(TypedTextMarksTest, TheMarkerSitsWhereTheCursorIsDrawn)
{
    struct Case {
        const char* keys;
        int column;
        int line;
        int lines;
    };
    // Shown from the top of a block of lines centred in the label; the marker's centre is the
    // middle of the cursor's place.
    const std::vector<Case> cases = {
        {"", 0, 0, 1},
        {"12", 2, 0, 1},
        {"12\n3", 1, 1, 2},
        {"12\n3\n", 0, 2, 3},
        {"12\n3\n<<", 0, 1, 2},
        {"123412341234", 2, 1, 2},   // wrapped after ten characters
        {"1\n2\n3\n4", 1, 2, 3},      // scrolled: the last three lines are shown
    };
    Open(3);
    for (const Case& c : cases) {
        Type(std::string("#") + c.keys);
        app->RunFor(1.0 / 60);
        const float blockTop = kTop + (400 - kLine * static_cast<float>(c.lines)) / 2;
        const Vec3 at = marker();
        EXPECT_FLOAT_EQ(at.x, kLeft + kAdvance * (static_cast<float>(c.column) + 0.5f)) << "after the keys \"" << c.keys << "\"";
        EXPECT_FLOAT_EQ(at.y, blockTop + kLine * (static_cast<float>(c.line) + 0.5f)) << "after the keys \"" << c.keys << "\"";
    }
    EXPECT_EQ(app->engine().Find("Marker")->animator()->current(), "CursorPulse") << "the marker pulses all along";
}

}  // namespace
}  // namespace tt
