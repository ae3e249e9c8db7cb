// The grown-ups' progress page: tile colours, the week's play and its chart, and Start again.
#include "app/AppBehaviours.h"
#include "app/ProgressPage.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ProgressStore.h"
#include "platform/services/TestSqlite.h"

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

    // 2024-01-04 (a Thursday), 10:00 UTC; on the store in `prefsFile` when one is named.
    void Launch(const std::filesystem::path& prefsFile = {})
    {
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, 1, prefsFile,
                                        638396640000000000 + 3 * kTicksPerDay + 10 * 3600 * kTicksPerSecond);
        ASSERT_TRUE(app->Start("MainMenu"));
    }
    // The app's own store in `file`, made by a run of the app, then changed by `sql` behind its back.
    void MakeStore(const std::filesystem::path& file, const std::string& sql)
    {
        Launch(file);
        app->progress().Heard(3);
        app->progress().Answered(5, true);
        app->prefs().SetInt("MusicPref", 0);
        app.reset();
        testsql::Run(file, sql);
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

// The loader takes counts and seconds up to the largest 32-bit value: the page adds up seven such
// days and compares such counts without wrapping round to "not played" or "not sure".
TEST_F(ProgressPageTest, TheLargestCountsTheStoreTakesAddUpOnThePage)
{
    TempDir dir;
    std::string days;
    for (int d = 29; d <= 35; ++d) {
        days += std::string(days.empty() ? "" : ",") + "('" + (d <= 31 ? "2023-12-" + std::to_string(d) : "2024-01-0" + std::to_string(d - 31)) +
                "', 2147483647)";
    }
    MakeStore(dir / "prefs.sqlite3",
              "DELETE FROM progress; INSERT INTO progress VALUES (1, 'asked', 2147483647), (1, 'first_try', 2147483647),"
              "(2, 'asked', 2147483647), (2, 'first_try', 5); INSERT INTO progress_days VALUES " + days);
    Launch(dir / "prefs.sqlite3");
    ASSERT_EQ(app->Do("tap 10,10"), "ok");
    app->RunFor(5);  // play today on top of a full day
    page().ShowProgress();
    EXPECT_EQ(Find("Tile1").picture(), "progress_tile_sure") << "found at once every time, yet not sure";
    EXPECT_EQ(Find("Tile2").picture(), "progress_tile_seen");
    // 7 x 2147483647 s = 15032385529 s.
    EXPECT_EQ(Find("Week").text(), "Played this week: 4175662 h 38 min");
    EXPECT_EQ(Find("Value7").text(), "35791394 min") << "today's play ran past the largest day";
    EXPECT_EQ(Find("Value1").text(), "35791394 min");
    EXPECT_NEAR(Find("Bar7").size.y, 200, 0.01);
    EXPECT_EQ(app->LogText(), "");
    app.reset();
}

// A preference row the app could not have written (a real number, bytes, a 64-bit number) is left
// out of the preferences, and the file with the child's progress beside it is kept and shown.
TEST_F(ProgressPageTest, OneDamagedPreferenceRowCostsThatRowAndNotTheProgress)
{
    TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite3";
    MakeStore(file, "INSERT INTO prefs VALUES ('Broken', 1.5), ('Bytes', x'00ff'), ('Huge', 1099511627776)");
    Launch(file);
    page().ShowProgress();
    EXPECT_EQ(Find("Tile3").picture(), "progress_tile_seen") << "the child's progress was lost over one preference";
    EXPECT_EQ(Find("Tile5").picture(), "progress_tile_sure");
    EXPECT_EQ(app->prefs().GetInt("MusicPref", 1), 0) << "the good preferences were lost";
    EXPECT_FALSE(app->prefs().HasKey("Broken"));
    EXPECT_NE(app->LogText().find("left out 3"), std::string::npos) << app->LogText();
    for (const auto& [name, bytes] : testsql::FolderBytes(dir.Path())) {
        EXPECT_EQ(name.find("damaged"), std::string::npos) << "the file was set aside: " << name;
    }
    app.reset();
}

// A file whose preferences table is damaged is set aside whole; the progress tables in it that pass
// their checks come along into the new file and stay on the page.
TEST_F(ProgressPageTest, ProgressThatPassesItsChecksOutlivesADamagedPreferencesTable)
{
    TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite3";
    MakeStore(file, "DROP TABLE prefs; CREATE TABLE prefs (key TEXT, value)");
    Launch(file);
    EXPECT_NE(app->LogText().find("damaged"), std::string::npos) << app->LogText();
    page().ShowProgress();
    EXPECT_EQ(Find("Tile3").picture(), "progress_tile_seen") << "the progress went with the damaged preferences";
    EXPECT_EQ(Find("Tile5").picture(), "progress_tile_sure");
    app->progress().Heard(7);
    Launch(file);
    EXPECT_EQ(app->progress().Number(3)[ProgressKind::Heard], 1) << "the progress kept is not in the new file";
    EXPECT_EQ(app->progress().Number(7)[ProgressKind::Heard], 1);
    EXPECT_EQ(app->LogText(), "") << "the new file is not sound";
    app.reset();
}

// Tables under the progress tables' names that are not exactly the app's make the file another
// program's: it is left byte for byte, and the child's counts live for the run only.
TEST_F(ProgressPageTest, AnotherProgramsTablesUnderTheProgressNamesAreLeftByteForByte)
{
    const std::string counts =
        "CREATE TABLE progress (number INTEGER NOT NULL, kind TEXT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY (number, kind));";
    const std::string days = "CREATE TABLE progress_days (day TEXT PRIMARY KEY NOT NULL, seconds INTEGER NOT NULL);";
    const std::pair<const char*, std::string> databases[] = {
        {"a progress table of its own", "CREATE TABLE progress (id INTEGER PRIMARY KEY, percent REAL); INSERT INTO progress VALUES (1, 0.5)"},
        {"the app's column names without their types", "CREATE TABLE progress (number, kind, count)"},
        {"a column more", "CREATE TABLE progress_days (day TEXT PRIMARY KEY NOT NULL, seconds INTEGER NOT NULL, note TEXT)"},
        {"the app's tables with a trigger of its own",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);" + counts + days +
             "CREATE TRIGGER tell AFTER INSERT ON progress BEGIN SELECT 1; END"},
        {"an index of its own on the days", days + "CREATE INDEX longest ON progress_days (seconds)"},
        {"a view under the days' name", "CREATE VIEW progress_days AS SELECT '2024-01-01' AS day, 5 AS seconds"},
    };
    for (const auto& [what, sql] : databases) {
        SCOPED_TRACE(what);
        TempDir dir;
        testsql::Run(dir / "other.db", sql);
        const auto before = testsql::FolderBytes(dir.Path());
        Launch(dir / "other.db");
        app->progress().Heard(3);
        app->prefs().SetInt("MusicPref", 0);
        ASSERT_EQ(app->Do("tap 10,10"), "ok");
        app->RunFor(40);
        page().ShowProgress();
        EXPECT_EQ(Find("Tile3").picture(), "progress_tile_seen") << "the run's own counts are not shown";
        EXPECT_NE(app->LogText().find("another program"), std::string::npos) << app->LogText();
        app.reset();
        EXPECT_EQ(testsql::FolderBytes(dir.Path()), before) << "the other program's database was changed";
    }
}

}  // namespace
}  // namespace tt
