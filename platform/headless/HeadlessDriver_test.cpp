// The driver's answers: a hidden object cannot be touched, and an answer repeats bad input quoted and short.
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"
#include "platform/services/Utf8.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Drives a small scene through text commands and checks both the answers and what the buttons
// logged. The fixture registers the Probe behaviour and writes the scene; each test then starts
// its own TestApp on that content. Probe's log is reached through a static call, so a test clears
// it before each command it judges.
class HeadlessDriverTest : public ::testing::Test {
protected:
    HeadlessDriverTest()
    {
        registry.Add<Probe>();
        // A hidden button lies over a shown one, at the same place.
        content.Scene("Test", R"({"objects": [
            {"name": "Under", "size": [100, 100], "position": [500, 500], "components": [{"type": "Probe"}],
             "button": [{"target": "Under", "action": "Probe.Say", "arg": "under"}]},
            {"name": "Panel", "active": false, "children": [
              {"name": "Hidden", "size": [100, 100], "position": [500, 500], "components": [{"type": "Probe"}],
               "button": [{"target": "Hidden", "action": "Probe.Say", "arg": "hidden"}]}]}]})");
    }
    BehaviourRegistry registry;
    TestContent content;
};

TEST_F(HeadlessDriverTest, AHiddenObjectCannotBeTouched)
{
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Test"));
    app.RunFor(0.1);
    // One command for each pointer verb that takes a target; the drag has the hidden object as its
    // start.
    for (const char* command : {"tap Hidden", "press Hidden", "move Hidden", "drag Hidden Under 0.1"}) {
        Probe::Log().clear();
        EXPECT_EQ(app.Do(command), "error Hidden is not shown") << command;
        // Lifts the pointer in case the refused command had pressed it, so that a click completed
        // by the release would show in the log too.
        app.Do("release");
        EXPECT_TRUE(Probe::Log().empty()) << command << " pressed what lies under the hidden object";
    }
    // Shows that the shared place can be touched when the shown object is named.
    EXPECT_EQ(app.Do("tap Under"), "ok");
}

TEST_F(HeadlessDriverTest, ErrorAnswersQuoteAndShortenWhatTheyRepeat)
{
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Test"));
    // Explicit lengths keep the embedded zero bytes, at which a plain literal would end. The other
    // lines hold invalid UTF-8 or text far longer than an answer may be.
    const std::vector<std::string> lines = {
        std::string("tap No\0Such\xFF", 12),
        "dump " + std::string(10'000'000, 'x'),
        "wait \xC0\xAF",
        std::string("fl\0y\x01", 5),
        "tap @Probe.Say(" + std::string(5000, '\xFE') + ")",
    };
    for (const std::string& line : lines) {
        const std::string answer = app.Do(line);
        EXPECT_EQ(answer.rfind("error ", 0), 0u) << answer.substr(0, 200);
        EXPECT_LT(answer.size(), 300u) << answer.substr(0, 200);
        EXPECT_TRUE(IsValidUtf8(answer)) << answer;
        for (const char c : answer) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << QuoteForMessage(answer);
    }
}

}  // namespace
}  // namespace tt
