// The review requester: which starts ask the store, how each answer is taken, and the panel's two buttons.
#include "app/AllBehaviours.h"
#include "app/DateForm.h"
#include "app/PrefKeys.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ScopedTimeZone.h"
#include "review/RateManager.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// 2024-01-01 00:00:00 UTC.
constexpr std::int64_t kFirstLaunchUtc = 638396640000000000;
// The margin on either side of a due time. The tests let a due time be off by two frames, about
// 0.03 s, so a minute is wide enough that this slack cannot decide a launch.
constexpr std::int64_t kMinute = 60 * kTicksPerSecond;
// The menu's first random draw is its review check: 0 (panel up) with this seed, 1 with the other.
constexpr std::uint64_t kPanelSeed = 1;
constexpr std::uint64_t kNoPanelSeed = 2;

// Each test launches the app repeatedly on one preference file, so the start count and the due
// time carry over, while every launch begins a new event record. Taps and holds run the actions
// authored in the screen below, and the results are read from the preferences, the opened links
// and the events.
class RateManagerTest : public ::testing::Test {
protected:
    RateManagerTest()
    {
        RegisterAllBehaviours(registry);
        content.Picture("dot");
        content.File("settings.json", R"({"links": {"reviewPageLink": "https://example.org/store/apps/details?id=app"}})");
        // As the authored menu has it: the requester carries the panel, whose veil covers the tile.
        content.Scene("MainMenu", R"({"objects": [
            {"name": "Menu", "components": [{"type": "MainMenuUIMngr", "fields": {
                "ratePanel": "RatePanel", "promoteOtherAppsPanel": "OtherPanel"}}]},
            {"name": "OtherPanel", "active": false, "position": [100, 100], "size": [50, 50], "picture": "dot"},
            {"name": "Tile", "position": [300, 300], "size": [200, 200], "picture": "dot",
             "button": [{"target": "Menu", "action": "MainMenuUIMngr.PromoteOtherApps"}]},
            {"name": "ReviewPrompt", "components": [{"type": "RateManager"}], "children": [
                {"name": "RatePanel", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "dot",
                 "children": [
                    {"name": "RateLater", "position": [-200, 100], "size": [300, 100], "picture": "dot",
                     "button": [{"target": "ReviewPrompt", "action": "RateManager.hideSelf"}]},
                    {"name": "RateNow", "position": [200, 100], "size": [300, 100], "picture": "dot",
                     "onPress": [{"target": "RateNow", "action": "LongClickButton.PointerDown"},
                                 {"target": "RateNow", "action": "LongClickOnce.Arm"}],
                     "onRelease": [{"target": "RateNow", "action": "LongClickButton.PointerUp"}],
                     "components": [
                        {"type": "LongClickButton", "fields": {"requiredHoldTime": 3,
                            "onLongClick": [{"target": "RateNow", "action": "LongClickOnce.Held"}]}},
                        {"type": "LongClickOnce", "fields": {
                            "onHeld": [{"target": "ReviewPrompt", "action": "RateManager.showRequestReview"}]}}]}
                 ]}
            ]}
        ]})");
        content.Scene("Other", R"({"objects": []})");
    }

    // One launch on the test's one store, at `utc`.
    void Launch(std::int64_t utc = kFirstLaunchUtc, std::uint64_t seed = kNoPanelSeed)
    {
        // The old app goes first. With the assignment alone, the new one would be built on the
        // same preference file while the old one was still alive.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, seed, prefsDir.Path() / "p.sqlite3", utc);
        // Set before Start, because OnStart reads HasStore as the menu comes up.
        app->review().SetHasStore(hasStore);
        ASSERT_TRUE(app->Start("MainMenu"));
    }
    // A first launch, then one past its due time with the review panel up.
    void LaunchWithPanel(std::int64_t utc = kFirstLaunchUtc + 3 * kTicksPerDay)
    {
        // On a new file these two launches are starts 1 and 2, so neither asks for a review flow.
        Launch();
        Launch(utc, kPanelSeed);
        ASSERT_TRUE(PanelShown()) << "the seed no longer puts the panel up";
    }
    // Looked up at each call, since a new launch or a return to the menu brings a new requester.
    RateManager& requester() { return *app->engine().Find("ReviewPrompt")->Find<RateManager>(); }
    // Asks for the state in the hierarchy because hideSelf turns off ReviewPrompt, the parent; the
    // panel's own flag does not change.
    bool PanelShown() { return app->engine().Find("RatePanel")->activeInHierarchy(); }
    std::size_t Requests() { return CountOps("request"); }
    // Off where the app runs with no store to rate it in (the browser).
    bool hasStore = true;
    // The count covers the present launch alone. "request" marks the store being asked and
    // "result" its answer.
    std::size_t CountOps(const std::string& op)
    {
        std::size_t n = 0;
        for (const auto& e : app->events().Named("review")) n += e["op"] == op ? 1 : 0;
        return n;
    }
    // The stored due time, as the UTC instant it names.
    std::int64_t DueUtc()
    {
        // The stored form names a local time, so the offset at that time is taken off: 09:00 in a
        // zone nine hours ahead gives 00:00 UTC. A string that does not decode fails the test and
        // yields 0, so an empty optional is never read.
        const auto local = DecodeDateForm(app->prefs().GetString(prefkeys::kLastReviewTime), app->clock());
        EXPECT_TRUE(local.has_value());
        return local ? *local - app->clock().OffsetAtLocal(*local) : 0;
    }
    // Press and release are sent apart, with frames run between them, so that the button's hold
    // time can pass.
    void Hold(const std::string& button, double seconds)
    {
        ASSERT_EQ(app->Do("press " + button), "ok");
        app->RunFor(seconds);
        ASSERT_EQ(app->Do("release"), "ok");
    }

    // Members are destroyed in reverse order, so the app goes before the folder, content and
    // registry it was built on. Keep it last.
    BehaviourRegistry registry;
    TestContent content;
    TempDir prefsDir;
    std::unique_ptr<TestApp> app;
};

TEST_F(RateManagerTest, EveryTwentiethStartAcrossLaunchesAsksTheStoreAndNoOther)
{
    // Running to 41 takes in both multiples, 20 and 40, and the start after each of them.
    for (int start = 1; start <= 41; ++start) {
        Launch();
        EXPECT_EQ(requester().launchCount, start);
        EXPECT_EQ(app->prefs().GetInt(prefkeys::kLaunchCount), start) << "the count is stored at once";
        // Written out instead of worked out from kStartsPerRequest, so that a change to that
        // constant fails here.
        const bool asks = start == 20 || start == 40;
        EXPECT_EQ(Requests(), asks ? 1u : 0u) << "start " << start;
        if (asks) {
            app->RunFor(1);
            EXPECT_EQ(CountOps("result"), 1u) << "start " << start << ": the answer is taken once";
            EXPECT_EQ(Requests(), 1u) << "start " << start << ": never asked again within the start";
        }
    }
    // A return to the menu within a launch is another start of the requester.
    Launch();
    // The launch above is start 42. Even visits go to the empty screen and odd ones to the menu,
    // so 18 visits add nine starts and end on the menu: 42 + 9 = 51.
    for (int visit = 0; visit < 18; ++visit) {
        app->engine().LoadScene(visit % 2 ? "MainMenu" : "Other");
        app->RunFor(0.1);
    }
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kLaunchCount), 51);
    // Loading the menu while it is already up still starts a new requester, so the count goes to
    // 52. None of 42 to 52 is a multiple of 20, hence no request.
    app->engine().LoadScene("MainMenu");
    app->RunFor(0.1);
    EXPECT_EQ(requester().launchCount, 52);
    EXPECT_EQ(Requests(), 0u);
}

// The rest favours both: days pass, the seed draws the panel, and the count reaches 20 and 40. The
// missing store is what must hold them back.
TEST_F(RateManagerTest, WithNoStoreNeitherThePanelNorARequestEverComes)
{
    hasStore = false;
    Launch();
    std::size_t requests = 0;
    for (int launch = 2; launch <= 41; ++launch) {
        Launch(kFirstLaunchUtc + launch * kTicksPerDay, kPanelSeed);
        app->RunFor(1);
        EXPECT_FALSE(PanelShown()) << "launch " << launch << ", past the due time, with the seed that shows the panel";
        // Added up launch by launch, because the next Launch discards this app and its events.
        requests += Requests();
    }
    EXPECT_EQ(requests, 0U) << "the twentieth and fortieth starts ask no store";
    EXPECT_TRUE(app->links().Opened().empty());
}

TEST_F(RateManagerTest, EachAnswerOfTheStoreIsTakenOnTheFrameItComes)
{
    for (ReviewErrorCode code : kReviewErrorCodes) {
        const std::string name(ReviewErrorCodeName(code));
        app.reset();
        // Each code starts from a new file, removed only after the app using it is gone.
        std::filesystem::remove(prefsDir.Path() / "p.sqlite3");
        Launch();
        // OnStart adds one to the stored count, so 19 makes the next start the 20th, which asks
        // the store.
        app->prefs().SetInt(prefkeys::kLaunchCount, 19);
        app.reset();
        // Built by hand because Launch would also start the menu, and the request goes out during
        // that start, before an answer could be chosen.
        app = std::make_unique<TestApp>(content.root(), registry, kNoPanelSeed, prefsDir.Path() / "p.sqlite3",
                                        kFirstLaunchUtc);
        app->review().SetAnswer(code);
        ASSERT_TRUE(app->Start("MainMenu"));
        EXPECT_EQ(requester().reviewManager, &app->engine().services().review) << name << ": the client is kept";

        // Stops one frame short of the answer; the two frames run further down then end one frame
        // past it.
        app->RunFor(LocalReviewService::kAnswerSeconds - 1.0 / 60);
        EXPECT_EQ(CountOps("result"), 0u) << name;
        EXPECT_TRUE(app->engine().routines().IsWaiting(requester())) << name << ": waits for the store";
        // Taken after the start, so the raised launch count is already in it and a later
        // difference would come from the answer.
        const auto storedBefore = app->prefs().All();
        app->RunFor(2.0 / 60);
        ASSERT_EQ(CountOps("result"), 1u) << name;
        EXPECT_FALSE(app->engine().routines().IsWaiting(requester())) << name;

        const auto logs = app->events().Named("log");
        if (code == ReviewErrorCode::NoError) {
            ASSERT_TRUE(requester().playReviewInfo.has_value()) << "the review information is held";
            EXPECT_FALSE(requester().playReviewInfo->token.empty());
            EXPECT_TRUE(logs.empty());
        } else {
            EXPECT_FALSE(requester().playReviewInfo.has_value()) << name;
            ASSERT_EQ(logs.size(), 1u) << name << ": the error is logged once";
            EXPECT_EQ(logs[0]["text"], name) << "the log names the error as the store does";
        }
        EXPECT_EQ(app->prefs().All(), storedBefore) << name << ": an answer stores nothing";
        app->RunFor(2);
        EXPECT_EQ(Requests(), 1u) << name << ": a failed request is not retried";
    }
}

TEST_F(RateManagerTest, AnAnswerThatComesAfterTheMenuEndedIsNeverTaken)
{
    Launch();
    app->prefs().SetInt(prefkeys::kLaunchCount, 19);
    app.reset();
    app = std::make_unique<TestApp>(content.root(), registry, kNoPanelSeed, prefsDir.Path() / "p.sqlite3", kFirstLaunchUtc);
    // A failure is chosen because ReviewFlowAnswered logs it. A late answer that was still taken
    // would therefore leave a trace after the requester is gone.
    app->review().SetAnswer(ReviewErrorCode::NetworkError);
    ASSERT_TRUE(app->Start("MainMenu"));
    // Leaves while the wait is still open; the second run next is longer than the store takes to
    // answer.
    app->engine().LoadScene("Other");
    app->RunFor(1);
    EXPECT_EQ(app->engine().routines().WaitingCount(), 0u);
    EXPECT_TRUE(app->events().Named("log").empty()) << "the routine ended with its screen";
}

TEST_F(RateManagerTest, TheCloseButtonHidesThePanelAtOnceAndTheTilesWorkOnTheNextTap)
{
    LaunchWithPanel();
    // The tap reports "ok" even though the veil takes it, so OtherPanel's state is what tells
    // whether the tile's action ran.
    EXPECT_EQ(app->Do("tap Tile"), "ok");
    EXPECT_FALSE(app->engine().Find("OtherPanel")->activeSelf()) << "the panel's veil keeps taps off the tiles";
    EXPECT_EQ(app->Do("tap RateLater"), "ok");
    EXPECT_FALSE(PanelShown()) << "one tap closes the panel";
    ASSERT_EQ(app->events().Named("log").size(), 1u);
    EXPECT_EQ(app->events().Named("log")[0]["text"], "hideself");
    EXPECT_EQ(app->Do("tap Tile"), "ok");
    EXPECT_TRUE(app->engine().Find("OtherPanel")->activeSelf()) << "the tile works at once";
    EXPECT_TRUE(app->links().Opened().empty());
}

TEST_F(RateManagerTest, TheRateButtonOpensThePageOnlyAfterTheGrownUpsHoldAndOncePerHold)
{
    LaunchWithPanel();
    // showRequestReview moves the due time before it opens the link, so an unchanged value shows
    // that the action did not run at all.
    const std::string due = app->prefs().GetString(prefkeys::kLastReviewTime);
    for (int tap = 0; tap < 5; ++tap) ASSERT_EQ(app->Do("tap RateNow"), "ok");
    Hold("RateNow", 2.9);
    EXPECT_TRUE(app->links().Opened().empty()) << "taps and short holds open nothing";
    EXPECT_EQ(app->prefs().GetString(prefkeys::kLastReviewTime), due) << "nor move the due time";

    // Twice the three seconds required, so a button that fired again after each full period would
    // open two pages.
    Hold("RateNow", 6);
    EXPECT_EQ(app->links().Opened(), std::vector<std::string>{"https://example.org/store/apps/details?id=app"})
        << "one hold, held past its time, opens one page";
    EXPECT_TRUE(PanelShown()) << "the panel stays up after the page opens";
    Hold("RateNow", 3.1);
    EXPECT_EQ(app->links().Opened().size(), 2u) << "a second hold opens it again";
}

TEST_F(RateManagerTest, EachButtonMovesTheDueTimeAndTheMenuHonoursItInAnyZone)
{
    struct Case {
        const char* button;
        int days;
        const char* writeZone;
        const char* readZone;
    };
    // The pairs cross UTC in opposite directions. In January the zones lie 10.5 hours apart in the
    // first case and 17 in the second, so an offset left uncorrected would show far beyond the
    // slack allowed.
    for (const Case& c : {Case{"RateLater", 2, "America/New_York", "Asia/Kolkata"},
                          Case{"RateNow", 3, "Asia/Tokyo", "America/Los_Angeles"}}) {
        app.reset();
        // Without a new file, the first case's due time, near day 5, would still stand when the
        // second case launches on day 3, and the panel would stay down.
        std::filesystem::remove(prefsDir.Path() / "p.sqlite3");
        std::int64_t pressedAt = 0;
        {
            ScopedTimeZone zone(c.writeZone);
            LaunchWithPanel();
            const std::string button = c.button;
            if (button == "RateLater") {
                app->Do("tap RateLater");
            } else {
                // Held until the frame the page opens: that is the press that counts.
                app->Do("press RateNow");
                // At most 240 frames, or four seconds, which leaves room for the three-second
                // hold. Stopping as the link opens keeps pressedAt next to the moment the due time
                // was written.
                for (int frame = 0; frame < 240 && app->links().Opened().empty(); ++frame) app->RunFor(1.0 / 60);
                app->Do("release");
                ASSERT_EQ(app->links().Opened().size(), 1u);
            }
            pressedAt = app->clock().UtcNowTicks();
            const std::string stored = app->prefs().GetString(prefkeys::kLastReviewTime);
            ASSERT_EQ(stored.front(), '-') << c.button << ": stored as a negative decimal";
            EXPECT_NEAR(static_cast<double>(DueUtc() - pressedAt), static_cast<double>(c.days * kTicksPerDay),
                        2.0 * kTicksPerSecond / 60)
                << c.button;
        }
        ScopedTimeZone zone(c.readZone);
        const std::int64_t due = pressedAt + c.days * kTicksPerDay;
        // Gives DueUtc an app running in the read zone, so the same stored string is decoded
        // there.
        Launch(due);
        EXPECT_NEAR(static_cast<double>(DueUtc() - due), 0.0, 2.0 * kTicksPerSecond / 60)
            << c.button << ": read in " << c.readZone << " as the same instant";
        // The panel also depends on a random draw, so one launch without it proves little. Before
        // the due time none of twelve seeds may show it; after it at least one must, and
        // kPanelSeed is among them.
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            Launch(due - kMinute, seed);
            EXPECT_FALSE(PanelShown()) << c.button << ": shown a minute before its " << c.days << " days";
        }
        int shown = 0;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            Launch(due + kMinute, seed);
            shown += PanelShown() ? 1 : 0;
        }
        EXPECT_GT(shown, 0) << c.button << ": never shown once due again";
    }
}

}  // namespace
}  // namespace tt
