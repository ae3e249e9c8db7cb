// The rate-us reminder: on which launches it shows, when its parts appear, and its two buttons.
#include "app/AllBehaviours.h"
#include "app/LaunchCounter.h"
#include "app/PrefKeys.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"
#include "review/RateUsMngr.h"

#include <gtest/gtest.h>

#include <set>

namespace tt {
namespace {

// The expected launches are written out again here, apart from the program's own list, so that a
// change to that list alone fails the tests.
const std::set<int> kReminderLaunches = {3, 8, 15, 20, 25, 30, 35};

// The tests follow the reminder's timers: the check at 0.1 s after the screen starts, the window
// at 0.6 s and the store button at 0.7 s. How long a test runs the app decides which of these
// steps have happened, and the marks in the shared preference file carry the outcome to later
// launches.
class RateUsMngrTest : public ::testing::Test {
protected:
    RateUsMngrTest()
    {
        RegisterAllBehaviours(registry);
        content.Picture("dot");
        content.File("settings.json", R"({"links": {"rateUsStoreLink": "market://details?id=com.Bramblekite.Tumbletally"}})");
        // No panelQueue is set in this screen, so the window does not wait for a turn and the
        // times depend on the reminder's own delays.
        content.Scene("MainMenu", R"({"objects": [
            {"name": "RateUs", "components": [{"type": "RateUsMngr", "fields": {
                "rateUsPanel": "Panel", "popUpBackGround": "Backdrop", "rateUsFinalButton": "Store"}}]},
            {"name": "Backdrop", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "dot"},
            {"name": "Panel", "active": false, "position": [960, 540], "size": [800, 500], "picture": "dot", "children": [
                {"name": "Close", "position": [-200, 100], "size": [300, 100], "picture": "dot",
                 "button": [{"target": "RateUs", "action": "RateUsMngr.CloseRateUsWindow"}]},
                {"name": "Store", "active": false, "position": [200, 100], "size": [300, 100], "picture": "dot",
                 "onPress": [{"target": "Store", "action": "LongClickButton.PointerDown"},
                             {"target": "Store", "action": "LongClickOnce.Arm"}],
                 "onRelease": [{"target": "Store", "action": "LongClickButton.PointerUp"}],
                 "components": [
                    {"type": "LongClickButton", "fields": {"requiredHoldTime": 3,
                        "onLongClick": [{"target": "Store", "action": "LongClickOnce.Held"}]}},
                    {"type": "LongClickOnce", "fields": {
                        "onHeld": [{"target": "RateUs", "action": "RateUsMngr.LoadReviewWebsite"}]}}]}
            ]}
        ]})");
        content.Scene("Other", R"({"objects": []})");
    }

    // One launch of the app, counted as the program counts it when its first screen starts.
    void Launch(const std::string& firstScreen = "MainMenu")
    {
        // Frees the old app before the next one is built on the same preference file.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, 1, prefsDir.Path() / "p.sqlite3");
        app->review().SetHasStore(hasStore);
        // Must be in place before Start, which brings up the first screen. The count has to be
        // raised by the time RateUsCheck reads it 0.1 s later.
        app->engine().SetFirstSceneStarted([raw = app.get()] { CountLaunch(raw->prefs()); });
        ASSERT_TRUE(app->Start(firstScreen));
    }
    // Whether the window came up within a second of the screen's start.
    bool WindowShows()
    {
        // One second is enough for the whole chain, which ends with the store button at 0.7 s.
        app->RunFor(1);
        return Shown("Panel");
    }
    bool Shown(const std::string& name) { return app->engine().Find(name)->activeInHierarchy(); }
    void Reopen(const std::string& screen)
    {
        app->engine().LoadScene(screen);
        app->RunFor(1.0 / 60);
    }

    // Off where the app runs with no store to rate it in (the browser).
    bool hasStore = true;
    BehaviourRegistry registry;
    TestContent content;
    TempDir prefsDir;
    std::unique_ptr<TestApp> app;
};

TEST_F(RateUsMngrTest, TheWindowShowsOnceOnEachSetLaunchAndClosingKeepsTheLaterOnes)
{
    for (int launch = 1; launch <= 40; ++launch) {
        Launch();
        const bool due = kReminderLaunches.count(launch) > 0;
        ASSERT_EQ(WindowShows(), due) << "launch " << launch;
        // Read only after WindowShows has run the check, which sets sessionCount on launches that
        // are not due as well.
        EXPECT_EQ(app->engine().Find("RateUs")->Find<RateUsMngr>()->sessionCount, launch);
        if (!due) continue;
        EXPECT_EQ(app->prefs().GetInt("RateUsNotificationDay" + std::to_string(launch)), 1);
        EXPECT_EQ(app->Do("tap Close"), "ok");
        EXPECT_FALSE(Shown("Panel") || Shown("Backdrop") || Shown("Store")) << "one tap closes the whole window";
        // Coming back creates a new RateUsMngr that reads the same launch number. It finds that
        // launch's mark at 1 and stops.
        Reopen("Other");
        Reopen("MainMenu");
        EXPECT_FALSE(WindowShows()) << "launch " << launch << ": a second visit of the screen does not remind again";
    }
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kHasPlayerRatedUs), 0) << "closing is not rating";
    EXPECT_TRUE(app->links().Opened().empty());
}

// RateUsCheck returns on the missing store before it looks at the launch number, so no mark is
// written, not even a 0. HasKey can tell that apart where GetInt could not.
TEST_F(RateUsMngrTest, WithNoStoreTheWindowNeverShowsAndNoLaunchIsMarked)
{
    hasStore = false;
    for (int launch = 1; launch <= 40; ++launch) {
        Launch();
        ASSERT_FALSE(WindowShows()) << "launch " << launch;
        EXPECT_FALSE(app->prefs().HasKey("RateUsNotificationDay" + std::to_string(launch))) << "launch " << launch;
    }
}

TEST_F(RateUsMngrTest, ALaunchThatNeverShowsTheScreenIsNotMadeUpLater)
{
    // No time is run between these launches, so each ends before its check and launch 3 gives no
    // reminder either.
    for (int launch = 1; launch <= 7; ++launch) Launch();
    Launch("Other");
    app->RunFor(1);
    // This is launch 9, which is not in the list. The check compares the present number only and
    // does not look back for reminders that were missed.
    Launch();
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kSessionCount), 9);
    EXPECT_FALSE(WindowShows()) << "launch 8's reminder is not given on launch 9";
    EXPECT_FALSE(app->prefs().HasKey("RateUsNotificationDay8"));
    for (int launch = 10; launch <= 15; ++launch) Launch();
    EXPECT_TRUE(WindowShows()) << "launch 15 still reminds";
}

TEST_F(RateUsMngrTest, TheReminderIsMarkedWhenScheduledEvenIfTheScreenEndsFirst)
{
    for (int launch = 1; launch <= 3; ++launch) Launch();
    // Past the check at 0.1 s but short of the window at 0.6 s, so the mark is written while the
    // window is still pending.
    app->RunFor(0.2);
    EXPECT_EQ(app->prefs().GetInt("RateUsNotificationDay3"), 1) << "marked at the check, before the window";
    Reopen("Other");
    Reopen("MainMenu");
    EXPECT_FALSE(WindowShows()) << "the reminder of launch 3 counts as given";
}

TEST_F(RateUsMngrTest, ThePanelComesAtSixTenthsAndTheStoreButtonATenthLater)
{
    for (int launch = 1; launch <= 3; ++launch) Launch();
    struct Step {
        double until;  // seconds since the screen started
        bool panel;
        bool button;
    };
    double now = 0;
    // Each limit, 0.6 s for the panel and 0.7 s for the button, is tested 0.02 s before and after,
    // a little more than one frame of 1/60 s.
    for (const Step& step : {Step{0.58, false, false}, Step{0.62, true, false}, Step{0.68, true, false},
                             Step{0.72, true, true}}) {
        // RunFor takes a length of time, not a moment, so the steps run 0.58, 0.04, 0.06 and 0.04
        // s.
        app->RunFor(step.until - now);
        now = step.until;
        EXPECT_EQ(Shown("Panel"), step.panel) << "at " << step.until << " s";
        EXPECT_EQ(Shown("Backdrop"), step.panel) << "at " << step.until << " s";
        EXPECT_EQ(Shown("Store"), step.button) << "at " << step.until << " s";
    }
}

TEST_F(RateUsMngrTest, TheStoreOpensOnlyAfterTheGrownUpsHoldAndEndsEveryReminder)
{
    for (int launch = 1; launch <= 3; ++launch) Launch();
    ASSERT_TRUE(WindowShows());
    ASSERT_TRUE(Shown("Store"));
    for (int tap = 0; tap < 5; ++tap) ASSERT_EQ(app->Do("tap Store"), "ok");
    EXPECT_TRUE(app->links().Opened().empty()) << "a child's taps open nothing";
    EXPECT_TRUE(Shown("Panel"));

    // Remembers where the record stands, so that the order check below looks only at what the hold
    // brings about.
    const std::size_t eventsBefore = app->events().events.size();
    ASSERT_EQ(app->Do("press Store"), "ok");
    // The link opens at three seconds and the window closes with it, so the release comes about
    // two seconds after the button has gone.
    app->RunFor(5);
    ASSERT_EQ(app->Do("release"), "ok");
    EXPECT_EQ(app->links().Opened(), std::vector<std::string>{"market://details?id=com.Bramblekite.Tumbletally"})
        << "one hold opens this app's store page once";
    EXPECT_FALSE(Shown("Panel") || Shown("Backdrop") || Shown("Store")) << "the window closes";
    // "HasPlayerRatedUs" is written before the link opens.
    std::vector<std::string> order;
    for (std::size_t i = eventsBefore; i < app->events().events.size(); ++i) {
        const auto& e = app->events().events[i];
        // Other preference writes are left out; only the rated flag and the opened link matter for
        // the order.
        if (e.name == "url" || (e.name == "pref" && e.fields["key"] == prefkeys::kHasPlayerRatedUs)) order.push_back(e.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"pref", "url"}));

    // Whatever the launch number and marks, nothing is scheduled again.
    for (int launch = 4; launch <= 40; ++launch) {
        Launch();
        // A mark of 0 counts as not yet given, so at launch 15 the rated flag alone keeps the
        // reminder away.
        if (launch == 8) app->prefs().SetInt("RateUsNotificationDay15", 0);
        // Looks between the check and the window's time: had the check scheduled a reminder,
        // RateUs would still be pending here.
        app->RunFor(0.2);
        EXPECT_EQ(app->engine().scheduler().PendingCount(), 0u) << "launch " << launch;
        EXPECT_FALSE(WindowShows()) << "launch " << launch;
    }
}

}  // namespace
}  // namespace tt
