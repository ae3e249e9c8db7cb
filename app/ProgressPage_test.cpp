// The grown-ups' progress page: tile colours, the week's play and its chart, and Start again.
#include "app/AppBehaviours.h"
#include "app/ProgressPage.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/ProgressStore.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Checks the sureness and play-time rules with tables of cases, then the page itself inside a
// headless app. The fixture writes a screen with twenty tiles, seven chart days and a hold button,
// and Launch starts it at a fixed time so that the weekday names are known. The page tests put
// counts into the app's progress store, open the page or hold the button, and read the objects
// back. Counts fills its array by position, so its arguments must follow the order of
// ProgressKind.
NumberProgress Counts(int heard, int asked, int firstTry, int afterMiss, int traced)
{
    return NumberProgress{{heard, asked, firstTry, afterMiss, traced}};
}

TEST(ProgressRulesTest, TilesAndPlayTime)
{
    struct Case {
        NumberProgress counts;
        Sureness expected;
    };
    // The rows 1 of 2 and 2 of 3 lie on either side of the majority rule. In the last row much
    // hearing and tracing does not help: 1 first try in 4 questions stays Seen.
    const Case tiles[] = {
        {Counts(0, 0, 0, 0, 0), Sureness::NotYetSeen},
        {Counts(1, 0, 0, 0, 0), Sureness::Seen},
        {Counts(0, 0, 0, 0, 1), Sureness::Seen},
        {Counts(0, 1, 0, 0, 0), Sureness::Seen},         // asked, never found
        {Counts(0, 1, 1, 0, 0), Sureness::Sure},
        {Counts(0, 2, 1, 1, 0), Sureness::Seen},         // half the time is not most times
        {Counts(0, 3, 2, 1, 0), Sureness::Sure},
        {Counts(9, 4, 1, 3, 2), Sureness::Seen},
    };
    for (const Case& c : tiles) {
        EXPECT_EQ(SurenessOf(c.counts), c.expected)
            << "asked " << c.counts[ProgressKind::Asked] << ", first try " << c.counts[ProgressKind::FirstTry];
    }
    // The times sit at the edges of the branches: 59 and 60 s around the first whole minute, and
    // 3599 s just before hours appear.
    const std::pair<int, const char*> times[] = {
        {0, "Not played this week yet"},
        {59, "Played this week: less than a minute"},
        {60, "Played this week: 1 min"},
        {3599, "Played this week: 59 min"},
        {3900, "Played this week: 1 h 5 min"},
    };
    for (const auto& [seconds, text] : times) EXPECT_EQ(PlayTimeText(seconds), text) << seconds;
}

class ProgressPageTest : public ::testing::Test {
protected:
    ProgressPageTest()
    {
        RegisterAppBehaviours(registry);
        for (const char* picture : {"dot", "progress_tile_unseen", "progress_tile_seen", "progress_tile_sure"}) {
            content.Picture(picture);
        }
        std::string objects;
        std::string tiles;
        for (int n = 1; n <= 20; ++n) {
            // Each object ends with a comma because the Week object always follows it. The name
            // lists have nothing after them, so there the comma goes before every entry but the
            // first.
            objects += R"({"name": "Tile)" + std::to_string(n) + R"(", "size": [10, 10], "picture": "progress_tile_unseen"},)";
            tiles += std::string(n > 1 ? "," : "") + "\"Tile" + std::to_string(n) + "\"";
        }
        std::string bars;
        std::string values;
        std::string days;
        for (int d = 1; d <= 7; ++d) {
            const std::string k = std::to_string(d);
            // Bars start inactive and tall, so an active bar of the right height can only come
            // from the page's own drawing.
            objects += R"({"name": "Bar)" + k + R"(", "active": false, "size": [70, 200], "picture": "dot"},
                          {"name": "Value)" + k + R"(", "size": [70, 20], "text": ""},
                          {"name": "Day)" + k + R"(", "size": [70, 20], "text": ""},)";
            bars += std::string(d > 1 ? "," : "") + "\"Bar" + k + "\"";
            values += std::string(d > 1 ? "," : "") + "\"Value" + k + "\"";
            days += std::string(d > 1 ? "," : "") + "\"Day" + k + "\"";
        }
        // A press reaches StartAgain in steps: LongClickButton times the 3 s hold and calls
        // LongClickOnce.Held, which passes it on to the page; the press also arms LongClickOnce.
        // The ProgressPage component sits on an object beside Page, so hiding the page does not
        // deactivate it. The bar height of 200 and baseline of 300 replace the defaults, and the
        // expected numbers below depend on them.
        content.Scene("MainMenu", R"({"objects": [
            {"name": "Card", "size": [100, 100], "picture": "dot"},
            {"name": "Page", "active": false, "children": [)" + objects + R"(
                {"name": "Week", "size": [400, 40], "text": ""},
                {"name": "StartAgain", "position": [960, 900], "size": [200, 100], "picture": "dot",
                 "onPress": [{"target": "StartAgain", "action": "LongClickButton.PointerDown"},
                             {"target": "StartAgain", "action": "LongClickOnce.Arm"}],
                 "onRelease": [{"target": "StartAgain", "action": "LongClickButton.PointerUp"}],
                 "components": [
                    {"type": "LongClickButton", "fields": {"requiredHoldTime": 3,
                        "onLongClick": [{"target": "StartAgain", "action": "LongClickOnce.Held"}]}},
                    {"type": "LongClickOnce", "fields": {"onHeld": [{"target": "Progress", "action": "ProgressPage.StartAgain"}]}}]}]},
            {"name": "Progress", "components": [{"type": "ProgressPage", "fields": {"card": "Card", "page": "Page",
                "weekLabel": "Week", "tiles": [)" + tiles + R"(], "bars": [)" + bars + R"(], "barValues": [)" + values +
                              R"(], "dayNames": [)" + days + R"(], "barHeight": 200, "barBaseline": 300}}]}]})");
    }

    // 2024-01-04 (a Thursday), 10:00 UTC.
    void Launch()
    {
        // The base is midnight on Monday 2024-01-01; three days and ten hours are added to it.
        app = std::make_unique<TestApp>(content.root(), registry, 1, std::filesystem::path{},
                                        638396640000000000 + 3 * kTicksPerDay + 10 * 3600 * kTicksPerSecond);
        ASSERT_TRUE(app->Start("MainMenu"));
    }
    ProgressPage& page() { return *app->engine().Find("Progress")->Find<ProgressPage>(); }
    GameObject& Find(const std::string& name) { return *app->engine().Find(name); }

    // The app is declared last and so destroyed first, before the registry and content it was
    // built from.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(ProgressPageTest, TheTilesTheWeekAndTheChartShowWhatWasCounted)
{
    Launch();
    ProgressStore& progress = app->progress();
    // The three numbers cover different tiles: 2 is only heard, 5 is found at the first try, and 9
    // is missed before it is found, so first tries are not its majority. Number 1 stays untouched.
    progress.Heard(2);
    progress.Answered(5, true);
    progress.Answered(9, false);
    progress.Answered(9, true);
    // Two minutes of play today, with a touch every half minute.
    for (int touch = 0; touch < 5; ++touch) {
        ASSERT_EQ(app->Do("tap 10,10"), "ok");
        // Five rounds of 25 s make the 125 s that the bar's height is checked against; in whole
        // minutes that is 2.
        app->RunFor(25);
    }
    page().ShowProgress();
    EXPECT_FALSE(Find("Card").activeSelf());
    EXPECT_TRUE(Find("Page").activeSelf());
    EXPECT_EQ(Find("Tile1").picture(), "progress_tile_unseen");
    EXPECT_EQ(Find("Tile2").picture(), "progress_tile_seen");
    EXPECT_EQ(Find("Tile5").picture(), "progress_tile_sure");
    EXPECT_EQ(Find("Tile9").picture(), "progress_tile_seen") << "found after a miss is not sure yet";
    EXPECT_EQ(Find("Week").text(), "Played this week: 2 min");
    EXPECT_EQ(Find("Day7").text(), "Today");
    // Today is Thursday, so the slot before it is Wed and the first slot, six days back, is Fri.
    EXPECT_EQ(Find("Day6").text(), "Wed");
    EXPECT_EQ(Find("Day1").text(), "Fri");
    EXPECT_TRUE(Find("Bar7").activeSelf());
    EXPECT_FALSE(Find("Bar6").activeSelf()) << "no play yesterday";
    // Two minutes against the chart's fifteen: a short bar standing on the baseline.
    EXPECT_NEAR(Find("Bar7").size.y, 200.0 * 125 / 900, 1);
    // The position is the bar's middle, so adding half the height gives its lower edge, which must
    // stay at 300.
    EXPECT_NEAR(Find("Bar7").localPosition.y + Find("Bar7").size.y / 2, 300, 0.01);
    EXPECT_EQ(Find("Value7").text(), "2 min") << "whole minutes, as the week counts them";
    // The 24 repeats the page's own gap between bar and label, so the two must change together.
    // Here the label lands at about 248.2.
    EXPECT_NEAR(Find("Value7").localPosition.y, 300 - Find("Bar7").size.y - 24, 0.01) << "the label sits on the bar";
    page().HideProgress();
    EXPECT_TRUE(Find("Card").activeSelf());
    EXPECT_FALSE(Find("Page").activeSelf());
}

// Start again clears only after a full second hold, and once however long the hold lasts.
TEST_F(ProgressPageTest, StartAgainClearsOnlyAfterAFullHoldAndOnce)
{
    Launch();
    // One right answer gives the clear something to remove: a count of 1 and a sure tile.
    app->progress().Answered(5, true);
    page().ShowProgress();
    app->RunFor(0.1);
    ASSERT_EQ(app->Do("press StartAgain"), "ok");
    app->RunFor(2.5);
    ASSERT_EQ(app->Do("release"), "ok");
    // With the 2.5 s before the release this makes 3 s since the press, so a timer that ran on
    // after the release would show up here.
    app->RunFor(0.5);
    EXPECT_EQ(app->progress().Number(5)[ProgressKind::FirstTry], 1) << "a short hold cleared the progress";
    ASSERT_EQ(app->Do("press StartAgain"), "ok");
    app->RunFor(3.5);
    EXPECT_EQ(app->progress().Number(5)[ProgressKind::FirstTry], 0);
    // The page was not opened again, so the changed tile shows that StartAgain also redraws.
    EXPECT_EQ(Find("Tile5").picture(), "progress_tile_unseen");
    // Counted while the hold goes on: a second clear would lose it.
    app->progress().Heard(1);
    // The same hold now reaches about 6.5 s, long enough for a second 3 s period to fire if the
    // hold could repeat.
    app->RunFor(3);
    ASSERT_EQ(app->Do("release"), "ok");
    EXPECT_EQ(app->progress().Number(1)[ProgressKind::Heard], 1) << "one hold cleared twice";
}

}  // namespace
}  // namespace tt
