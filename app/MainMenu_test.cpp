// The menu: its start, the swipe hint, opening activities, the shield, the pop-ups, the links and
// the greeting.
#include "app/AnalyticsStartup.h"
#include "app/AppBehaviours.h"
#include "app/AudioManager.h"
#include "app/MainMenuUIMngr.h"
#include "app/MenuGreeting.h"
#include "app/PrefKeys.h"
#include "app/SoundTimeline.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"

#include <gtest/gtest.h>

#include <thread>

namespace tt {
namespace {

// Builds a small menu out of text files and runs it without a display. Each test gets a fresh
// fixture, and so an empty preferences folder; launches within one test share that folder, which
// is how a later launch sees what an earlier one stored. Tests drive the menu by taps or direct
// calls, advance its time, then read the recorded events.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest()
    {
        RegisterAppBehaviours(registry);
        registry.Add<MenuGreeting>();
        content.Picture("dot");
        content.Clip("tune", 2);
        // Spoken lines live under voice/: the greeting waits for them to end.
        content.Clip("voice/hello", 1.5);
        content.Clip("voice/choose", 1);
        content.Clip("voice/name", 0.8);
        content.Clip("voice/praise", 2);
        content.File("clips.json", R"({"SwipingFinger": {"tracks": {"opacity": [[0, 1], [1, 0]]}},
                                        "LetterSelectAnimation 2": {"tracks": {"scale": [[0, 1], [0.3, 1]]}}})");
        content.File("settings.json", R"({"links": {"privacyPolicy": "https://example.org/p/bramblekite-privacy-policy.html",
                                                    "otherAppStore": "market://details?id=com.Bramblekite.Wobblecard"}})");
        content.File("songs.json", R"([{"name": "ThemeSong", "clip": "tune", "volume": 1, "pitch": 1, "loop": true}])");
        // Click uses a clip outside voice/, so it does not count as a spoken line. The clip
        // lengths set the times expected below: hello lasts 1.5 seconds and the praise 2.
        content.File("sounds.json", R"([{"name": "Click", "clip": "tune", "volume": 1, "pitch": 1, "loop": false},
                                        {"name": "Quiz1", "clip": "voice/name", "volume": 1, "pitch": 1, "loop": false},
                                        {"name": "Hello", "clip": "voice/hello", "volume": 1, "pitch": 1, "loop": false},
                                        {"name": "ChooseGame", "clip": "voice/choose", "volume": 1, "pitch": 1, "loop": false},
                                        {"name": "RightAnswer1", "clip": "voice/praise", "volume": 1, "pitch": 1, "loop": false}])");
        std::string panels;
        for (const char* name : {"Finger", "PopUpBg", "OtherPanel", "OtherFinal", "Welcome", "Rate", "Parents"}) {
            // Every panel starts hidden, as the authored menu has them; the hint starts shown.
            const bool finger = std::string(name) == "Finger";
            // Each entry ends in a comma, since the list is pasted in front of further objects in
            // the scene.
            panels += std::string(R"({"name": ")") + name + R"(", "active": )" + (finger ? "true" : "false") +
                      R"(, "position": [100, 900], "size": [50, 50], "picture": "dot")" +
                      (finger ? R"(, "clips": ["SwipingFinger"])" : "") + "},\n";
        }
        // The Quiz1 button's five bindings run in the order listed, which the sound checks rely
        // on. The cover spans the full 1920 by 1080 screen, so once shown it lies over that
        // button. The menu object carries no panel queue, so panels that are due show during the
        // start itself.
        content.Scene("MainMenu", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            {"name": "Music", "components": [{"type": "MusicManager", "fields": {"songs": "songs.json"}}]},
            {"name": "Analytics", "components": [{"type": "AnalyticsStartup"}]},
            )" + panels + R"(
            {"name": "Quiz1Button", "position": [960, 540], "size": [300, 300], "picture": "dot", "clips": ["LetterSelectAnimation 2"],
             "button": [{"target": "Menu", "action": "MainMenuUIMngr.ClickSFX"},
                        {"target": "Menu", "action": "MainMenuUIMngr.ButtonAnimation", "arg": "Quiz1Button"},
                        {"target": "Menu", "action": "MainMenuUIMngr.ReadCategoryName", "arg": "Quiz1"},
                        {"target": "Menu", "action": "MainMenuUIMngr.ScreenShieldUp"},
                        {"target": "Menu", "action": "MainMenuUIMngr.LoadScene", "arg": "Quiz1"}]},
            {"name": "Cover", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "dot"},
            {"name": "Menu", "components": [{"type": "MainMenuUIMngr", "fields": {
                "swipingFinger": "Finger", "initiationCover": "Cover", "popUpBackGround": "PopUpBg",
                "promoteOtherAppsPanel": "OtherPanel", "promoteOtherAppsFinalButton": "OtherFinal",
                "welcomeParentsPanel": "Welcome", "ratePanel": "Rate", "parentsCorner": "Parents"}},
                {"type": "MenuGreeting", "fields": {"holdBackWhileShown": ["Welcome", "Rate", "Parents", "Cover"]}}]}
        ]})");
        // Empty screens are enough: the tests only check which one is open.
        for (const char* screen : {"Quiz1", "CountingWithFingers"}) content.Scene(screen, R"({"objects": []})");
    }

    void Launch(std::int64_t utcStart = 638396640000000000)
    {
        // The timeline refers to the app, so it goes first. The old app is then destroyed before
        // the new one is built, so two apps never have the same preferences file open together.
        heard.reset();
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, seed, prefsDir.Path() / "p.sqlite3", utcStart);
        // A failed assertion here returns from Launch only, not from the test that called it.
        ASSERT_TRUE(app->Start("MainMenu"));
        heard = std::make_unique<SoundTimeline>(*app);
    }
    // A later launch: the parents dismissed their welcome panel on an earlier one.
    void LaunchWelcomed()
    {
        // The first launch exists only to store the dismissal. The second starts with no panel up
        // and its clock at zero, so the greeting's times count from there.
        Launch();
        menu().WelcomeParentsStart();
        Launch();
    }
    void Show(const std::string& name, bool shown) { app->engine().Find(name)->SetActive(shown); }
    MainMenuUIMngr& menu() { return *app->engine().Find("Menu")->Find<MainMenuUIMngr>(); }
    bool Shown(const std::string& name) { return app->engine().Find(name)->activeSelf(); }
    std::vector<double> SwipeTimes()
    {
        std::vector<double> times;
        for (const auto& e : app->events().events) {
            if (e.name == "anim" && e.fields["clip"] == "SwipingFinger") times.push_back(e.fields["t"].get<double>());
        }
        return times;
    }

    // Members are destroyed in reverse order: the timeline, then the app, and only after them the
    // folders and the registry that the app was given.
    BehaviourRegistry registry;
    TestContent content;
    TempDir prefsDir;
    // Read by each Launch, so a test changes the random draws by setting it beforehand.
    std::uint64_t seed = 1;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<SoundTimeline> heard;
};

// One step of the test clock. Tolerances are given in frames because events can only fall on a
// frame.
constexpr double kFrame = 1.0 / 60;

TEST_F(MainMenuTest, FirstLaunchShowsTheWelcomePanelAndStartsTheSongAtOnceHundredth)
{
    Launch();
    EXPECT_TRUE(Shown("Welcome"));
    EXPECT_FALSE(Shown("OtherPanel"));
    EXPECT_FALSE(Shown("Rate")) << "the first review is two days away";
    // One frame lasts about 0.0167 seconds, just past the 0.01 at which the song is due.
    app->RunFor(1.0 / 60);
    ASSERT_EQ(app->events().Named("song").size(), 1u);
    EXPECT_EQ(app->events().Named("song")[0]["op"], "play");

    menu().WelcomeParentsPrivacyPolicy();
    EXPECT_EQ(app->links().Opened(), (std::vector<std::string>{"https://example.org/p/bramblekite-privacy-policy.html"}));
    EXPECT_TRUE(Shown("Welcome")) << "the privacy page leaves the panel";
    menu().WelcomeParentsStart();
    EXPECT_FALSE(Shown("Welcome"));
    // The same preferences file is opened again, so this start finds the stored 1.
    Launch();
    EXPECT_FALSE(Shown("Welcome")) << "dismissed for good";
}

TEST_F(MainMenuTest, TheSwipeHintPlaysAtThreeThirteenTwentyThreeUntilTheFirstTouch)
{
    struct Case {
        double touchAt;  // negative: no touch
        std::vector<double> plays;
    };
    for (const Case& c : {Case{-1, {3, 13, 23}}, Case{2, {}}, Case{14, {3, 13}}}) {
        Launch();
        // The trace's times are the app's; the recording sink has none, so read the engine's clock.
        std::vector<double> plays;
        // 25 seconds takes in the plays at 3, 13 and 23 and ends before the one at 33.
        for (int frame = 1; frame <= 25 * 60; ++frame) {
            // A touch at 14 falls on frame 840, after the play at 13 and before the one at 23, so
            // two plays remain. The point tapped lies clear of the Quiz1 button, showing that a
            // touch anywhere will do.
            if (c.touchAt >= 0 && frame == static_cast<int>(c.touchAt * 60)) app->Do("tap 1800,60");
            const std::size_t before = app->events().Named("anim").size();
            app->RunFor(1.0 / 60);
            // A play counts only when this frame added an animation event and the newest one is
            // the finger's.
            if (app->events().Named("anim").size() > before &&
                app->events().Named("anim").back()["clip"] == "SwipingFinger") {
                plays.push_back(app->engine().time());
            }
        }
        // Stops here on a mismatch, so the loop below cannot index past the shorter list.
        ASSERT_EQ(plays.size(), c.plays.size()) << "touch at " << c.touchAt;
        for (std::size_t i = 0; i < plays.size(); ++i) EXPECT_NEAR(plays[i], c.plays[i], 1.0 / 60) << i;
    }
}

TEST_F(MainMenuTest, ACategoryTapSpeaksShieldsAndOpensAfterItsDelay)
{
    Launch();
    menu().WelcomeParentsStart();
    app->Do("tap Quiz1Button");
    EXPECT_TRUE(Shown("Cover"));
    const auto sounds = app->events().Named("sound");
    // Guards the index two from the end, which would wrap round on a shorter list because sizes
    // are unsigned.
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[sounds.size() - 2]["name"], "Click");
    EXPECT_EQ(sounds.back()["name"], "Quiz1");
    EXPECT_EQ(app->Do("tap Quiz1Button"), "ok");  // the shield takes the second tap
    // 1.4 seconds is just short of the 1.5 delay, and the further 0.2 carries the clock past it.
    app->RunFor(1.4);
    EXPECT_EQ(app->engine().sceneName(), "MainMenu");
    app->RunFor(0.2);
    EXPECT_EQ(app->engine().sceneName(), "Quiz1");
    EXPECT_EQ(app->events().Named("song").back()["op"], "stop") << "the menu's song stops on the way out";
    // The menu's own start is the first scene event and Quiz1 the second; a second tap that got
    // through would have made a third.
    EXPECT_EQ(app->events().Named("scene").size(), 2u) << "one screen opened, not two";
}

TEST_F(MainMenuTest, LoadDelaysAndUnknownNames)
{
    EXPECT_EQ(MainMenuUIMngr::LoadDelay("CountingWithFingers"), 2.0);
    EXPECT_EQ(MainMenuUIMngr::LoadDelay("Quiz1"), 1.5);
    Launch();
    menu().LoadScene("CountingWithFingers");
    // The longer delay is bracketed too: 1.95 seconds is before the 2 second mark and 2.05 after
    // it.
    app->RunFor(1.95);
    EXPECT_EQ(app->engine().sceneName(), "MainMenu");
    app->RunFor(0.1);
    EXPECT_EQ(app->engine().sceneName(), "CountingWithFingers");
    Launch();
    // By now the one-time music call has run, leaving the repeating swipe as the single pending
    // entry. An unknown name that was scheduled would make it two.
    app->RunFor(1.1);
    menu().LoadScene("Nowhere");
    EXPECT_EQ(app->engine().scheduler().PendingCount(), 1u) << "only the swipe hint is pending";
}

TEST_F(MainMenuTest, TheOtherAppPanelShowsItsFinalButtonAfterATenth)
{
    Launch();
    menu().PromoteOtherApps();
    EXPECT_TRUE(Shown("OtherPanel"));
    EXPECT_TRUE(Shown("PopUpBg"));
    EXPECT_FALSE(Shown("OtherFinal"));
    app->RunFor(0.1);
    EXPECT_TRUE(Shown("OtherFinal"));
    menu().PromoteOtherAppsFinalClick();
    EXPECT_FALSE(Shown("OtherPanel") || Shown("OtherFinal") || Shown("PopUpBg"));
    EXPECT_EQ(app->links().Opened().back(), "market://details?id=com.Bramblekite.Wobblecard");
}

TEST_F(MainMenuTest, TheReviewPanelShowsOnAboutHalfTheStartsOnceDue)
{
    Launch();
    // The first launch set the due time two days ahead, so three days on the prompt is a day
    // overdue.
    const std::int64_t later = 638396640000000000 + 3 * kTicksPerDay;
    int shown = 0;
    // The loop counts with the fixture's own seed, giving each launch a different draw. The seeds
    // are fixed, so the total is the same on every run; 20 of 40 is the even share, and 11 to 29
    // passes.
    for (seed = 1; seed <= 40; ++seed) {
        Launch(later);
        shown += Shown("Rate") ? 1 : 0;
    }
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 30);
    // The loop leaves the seed at 41, so it is put back for the launches that follow.
    seed = 1;
    Launch(638396640000000000 + kTicksPerDay);
    EXPECT_FALSE(Shown("Rate")) << "never before the due time";
    // The key still exists, so the next start keeps the damaged text instead of writing a new due
    // time.
    app->prefs().SetString(prefkeys::kLastReviewTime, "not a date");
    Launch(later);
    EXPECT_FALSE(Shown("Rate")) << "a damaged due time shows nothing";
}

TEST_F(MainMenuTest, TheGreetingWaitsForTheWelcomePanelThenComesOncePerRun)
{
    Launch();
    heard->Run(2.5);
    EXPECT_TRUE(heard->Times("Hello").empty()) << "hello was said over the parents' welcome panel";
    menu().WelcomeParentsStart();
    heard->Run(3);
    ASSERT_EQ(heard->Times("Hello").size(), 1u);
    // The panel goes at 2.5 seconds and hello comes on the very next frame; half a frame of
    // tolerance admits no later one.
    EXPECT_NEAR(heard->Times("Hello")[0], 2.5 + kFrame, kFrame / 2) << "hello as soon as the panel is gone";
    ASSERT_EQ(heard->Times("ChooseGame").size(), 1u);
    EXPECT_NEAR(heard->Times("ChooseGame")[0], heard->Times("Hello")[0] + 1.5, 1.5 * kFrame) << "right after hello's 1.5 s";

    // Another screen and back, in the same run: no second greeting.
    app->engine().LoadScene("Quiz1");
    heard->Run(1);
    app->engine().LoadScene("MainMenu");
    heard->Run(5);
    // The timeline covers the whole run, so an unchanged list proves that coming back to the menu
    // added nothing.
    EXPECT_EQ(heard->Started(), (std::vector<std::string>{"Hello", "ChooseGame"}));

    // The next run greets again, at once when no panel is up.
    Launch();
    heard->Run(3);
    EXPECT_EQ(heard->Started(), (std::vector<std::string>{"Hello", "ChooseGame"}));
    ASSERT_EQ(heard->Times("Hello").size(), 1u);
    // With no panel up, hello comes at 1 second, not on the first frame.
    EXPECT_NEAR(heard->Times("Hello")[0], 1, kFrame / 2) << "once the menu has settled";
}

TEST_F(MainMenuTest, TheGreetingHoldsBackWhileAGrownUpsPanelIsUp)
{
    struct Case {
        std::string panel;  // empty: none
        double shownAt;
        double hiddenAt;
        double hello;
        // Normally hello's time plus its 1.5 seconds: a panel closed at 3 gives 3 and 4.5. If a
        // panel is up when hello ends, it is the closing time instead, as with 5 in the fourth
        // case.
        double chooseGame;
    };
    const std::vector<Case> cases = {
        {"", 0, 0, 1, 2.5},
        {"Rate", 0.5, 3, 3, 4.5},
        {"Parents", 0.5, 3, 3, 4.5},
        // Up during hello: hello goes on, and the question waits for the grown-ups to close it.
        {"Parents", 1.5, 5, 1, 5},
        // The shield of an activity being opened.
        {"Cover", 0.2, 4, 4, 5.5},
    };
    for (const Case& c : cases) {
        LaunchWelcomed();
        // Seven seconds runs past the latest expected line, at 5.5, so an extra or repeated line
        // would be caught as well.
        for (int frame = 1; frame <= 7 * 60; ++frame) {
            const double t = app->engine().time();
            // Clock times are sums of fractions and may miss 0.5 by a hair, so the nearest frame
            // is taken instead of an exact match.
            if (!c.panel.empty() && std::abs(t - c.shownAt) < kFrame / 2) Show(c.panel, true);
            if (!c.panel.empty() && std::abs(t - c.hiddenAt) < kFrame / 2) Show(c.panel, false);
            heard->Run(kFrame);
        }
        const std::string what = c.panel.empty() ? "no panel" : c.panel + " from " + std::to_string(c.shownAt);
        ASSERT_EQ(heard->Started(), (std::vector<std::string>{"Hello", "ChooseGame"})) << what;
        EXPECT_NEAR(heard->Times("Hello")[0], c.hello, 1.5 * kFrame) << what;
        EXPECT_NEAR(heard->Times("ChooseGame")[0], c.chooseGame, 1.5 * kFrame) << what;
    }
}

TEST_F(MainMenuTest, TheGreetingNeverStartsOverAnotherSpokenLine)
{
    LaunchWelcomed();
    // Half a second is before hello's usual time of 1, so the praise is already sounding when the
    // greeting comes due. It ends at 0.5 + 2 = 2.5.
    heard->Run(0.5);
    // Praise from the screen the child came home from, still sounding for 2 s.
    AudioManager::Say("RightAnswer1");
    heard->Run(5);
    ASSERT_EQ(heard->Started(), (std::vector<std::string>{"RightAnswer1", "Hello", "ChooseGame"}));
    EXPECT_NEAR(heard->Times("Hello")[0], 2.5, 1.5 * kFrame) << "hello once the praise has ended";
}

TEST_F(MainMenuTest, ATileTapSilencesTheGreetingForTheCategorysName)
{
    // During hello: hello stops in that frame, the name is heard, and nothing more of the
    // greeting in this run.
    LaunchWelcomed();
    // Hello runs from 1 to 2.5 seconds, so this tap lands in the middle of it.
    heard->Run(1.5);
    ASSERT_EQ(heard->Times("Hello").size(), 1u);
    heard->Do("tap Quiz1Button");
    ASSERT_EQ(heard->Times("Hello", "sound.stop").size(), 1u) << "hello went on under the category's name";
    // Compared exactly: the stop and the category's name must carry the same time, with no frame
    // between them.
    EXPECT_EQ(heard->Times("Hello", "sound.stop")[0], heard->Times("Quiz1")[0]);
    heard->Run(2);
    EXPECT_EQ(app->engine().sceneName(), "Quiz1");
    app->engine().LoadScene("MainMenu");
    heard->Run(5);
    // ChooseGame is missing on purpose: a greeting cut short after hello has begun counts as given
    // for this run.
    EXPECT_EQ(heard->Started(), (std::vector<std::string>{"Hello", "Click", "Quiz1"}));

    // Before the greeting: none on this visit, and the child is greeted on coming back.
    LaunchWelcomed();
    // Hello is due at 1 second, so this tap comes before any of the greeting has been heard, and
    // the greeting stays available for the next visit.
    heard->Run(0.5);
    heard->Do("tap Quiz1Button");
    heard->Run(2);
    EXPECT_EQ(heard->Started(), (std::vector<std::string>{"Click", "Quiz1"}));
    app->engine().LoadScene("MainMenu");
    heard->Run(3);
    EXPECT_EQ(heard->Started(), (std::vector<std::string>{"Click", "Quiz1", "Hello", "ChooseGame"}));
}

// Answers from a thread of its own, as a real service may.
class ThreadedAnalytics final : public AnalyticsService {
public:
    explicit ThreadedAnalytics(Answer answer) : answer_(std::move(answer)) {}
    ~ThreadedAnalytics() override
    {
        // Destroying a thread that is still joinable ends the program, so a test that never calls
        // Wait must be covered here.
        if (worker_.joinable()) worker_.join();
    }
    void CheckAndFixDependencies(std::function<void(const Answer&)> done) override
    {
        // The thread reads answer_ through this object, which must therefore outlive it; the join
        // in the destructor sees to that. One object serves one check, since assigning over a
        // thread not yet joined would end the program.
        worker_ = std::thread([this, done = std::move(done)] { done(answer_); });
    }
    void Wait()
    {
        // After a join the thread is no longer joinable, so the destructor's own check then passes
        // over it.
        if (worker_.joinable()) worker_.join();
    }

private:
    Answer answer_;
    std::thread worker_;
};

TEST_F(MainMenuTest, AnalyticsKeepsTheHandleOrLogsTheStatus)
{
    for (const bool available : {true, false}) {
        app.reset();
        ThreadedAnalytics service({available, available ? "Available" : "UnavailableMissing", "default"});
        // Built by hand because Launch leaves no gap between creating the app and starting it, and
        // the service has to be in place before the start.
        app = std::make_unique<TestApp>(content.root(), registry, 1, prefsDir.Path() / "p.sqlite3");
        app->analytics = &service;
        ASSERT_TRUE(app->Start("MainMenu"));
        // Once the thread is joined the answer has been delivered in full, so the checks below do
        // not race with it.
        service.Wait();
        const AnalyticsStartup& startup = *app->engine().Find("Analytics")->Find<AnalyticsStartup>();
        EXPECT_EQ(startup.app.Get(), available ? "default" : "");
        // Both sides are truth values: the status must be in the log when the service is
        // unavailable and absent when it is available.
        EXPECT_EQ(app->LogText().find("UnavailableMissing") != std::string::npos, !available);
        // The app holds a pointer to the local service, so it has to go before the service leaves
        // scope at the end of this pass.
        app.reset();
    }
}

}  // namespace
}  // namespace tt
