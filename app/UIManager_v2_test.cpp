// The activity shell, the long-click button and the safe-area panel.
#include "app/AllBehaviours.h"
#include "app/AppBehaviours.h"
#include "app/LongClickButton.h"
#include "app/PrefKeys.h"
#include "app/SafeAreaPanel.h"
#include "app/UIManager_v2.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace tt {
namespace {

// Runs the shell, the long-click button and the safe-area panel in a headless app, first on small
// screens written here and then on the app's built screens. The fixture's constructor only writes
// content; Launch starts an app on one of its screens, and has to come before shell() or
// CoverUp(), which reach through that app. Tests then advance time, often by single frames of 1/60
// s, and read the cover, the emitted events and the Probe log. Content and preferences outlast
// each app, so a second Launch in one test sees what the first one saved.
class ShellTest : public ::testing::Test {
protected:
    ShellTest()
    {
        RegisterAppBehaviours(registry);
        // The screen below has an object of this type, and its Ping is what the gate's long click
        // runs.
        registry.Add<Probe>();
        content.Picture("dot");
        // One clip serves every sound and song, so the tests tell them apart by name.
        content.Clip("tune", 1);
        content.File("sounds.json", R"([{"name": "Quiz1Intro", "clip": "tune", "volume": 1, "pitch": 1, "loop": false},
                                        {"name": "Click", "clip": "tune", "volume": 1, "pitch": 1, "loop": false}])");
        content.File("songs.json", R"([{"name": "Quiz1Song", "clip": "tune", "volume": 1, "pitch": 1, "loop": true}])");
        // The cover fills the screen and starts shown, while "Hold" starts hidden. Pressing and
        // releasing "Gate" drives its own LongClickButton, which needs a hold of one second.
        const std::string screen = R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            {"name": "Music", "components": [{"type": "MusicManager", "fields": {"songs": "songs.json"}}]},
            {"name": "Probe", "components": [{"type": "Probe"}]},
            {"name": "Safe", "position": [960, 540], "size": [1920, 1080], "anchor": "stretch", "children": [
                {"name": "Panel", "size": [1920, 1080], "anchor": "stretch", "components": [{"type": "SafeAreaPanel"}]}]},
            {"name": "Gate", "position": [200, 200], "size": [200, 200], "picture": "dot",
             "onPress": [{"target": "Gate", "action": "LongClickButton.PointerDown"}],
             "onRelease": [{"target": "Gate", "action": "LongClickButton.PointerUp"}],
             "components": [{"type": "LongClickButton", "fields": {"requiredHoldTime": 1, "pressHoldPanel": "Hold",
                 "fillImage": "Fill", "onLongClick": [{"target": "Probe", "action": "Probe.Ping"}]}}]},
            {"name": "Hold", "active": false, "position": [600, 200], "size": [100, 100], "picture": "dot"},
            {"name": "Fill", "position": [600, 400], "size": [100, 20], "picture": "dot", "fill": 0},
            {"name": "Cover", "position": [960, 540], "size": [1920, 1080], "picture": "dot"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]}
        ]})";
        // Both names get the same objects, so any difference between them comes from the name,
        // which the shell uses to look up its intro and song.
        content.Scene("Quiz1", screen);
        content.Scene("Other", screen);
        // GoHome loads this scene, so it has to exist, if only empty.
        content.Scene("MainMenu", R"({"objects": []})");
    }

    void Launch(const std::string& screen, Display display = {})
    {
        // Destroys the old app before the new one opens the same preference file; assigning alone
        // would build the new one while the old still lived.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, 1, prefsDir.Path() / "p.sqlite3",
                                        638396640000000000, display);
        // A failed ASSERT returns from the function it stands in, so Launch has to return void.
        ASSERT_TRUE(app->Start(screen));
        // The log is shared by all apps in the process; clearing it after the start leaves only
        // what the test itself causes.
        Probe::Log().clear();
    }
    // Needs a screen that has "UIMngr": once GoHome has led to the empty "MainMenu" there is
    // nothing to find.
    UIManager_v2& shell() { return *app->engine().Find("UIMngr")->Find<UIManager_v2>(); }
    bool CoverUp() { return app->engine().Find("Cover")->activeSelf(); }
    // The time from now at which the cover drops, to the frame.
    double CoverDropsAfter(double limit)
    {
        const double start = app->engine().time();
        while (CoverUp() && app->engine().time() - start < limit) app->RunFor(1.0 / 60);
        // If the cover never drops this comes to about `limit`, so the limit has to lie well above
        // the expected time.
        return app->engine().time() - start;
    }

    // Members are destroyed in reverse order, so the app goes before the preference folder,
    // content and registry it was given.
    BehaviourRegistry registry;
    TestContent content;
    TempDir prefsDir;
    std::unique_ptr<TestApp> app;
};

TEST_F(ShellTest, TheIntroKeepsTheCoverUpForItsTimeAndTheSongStartsWithIt)
{
    Launch("Quiz1");
    EXPECT_FALSE(shell().initiationComplete);
    ASSERT_EQ(app->events().Named("sound").size(), 1u);
    EXPECT_EQ(app->events().Named("sound")[0]["name"], "Quiz1Intro");
    EXPECT_EQ(app->events().Named("song").at(0)["name"], "Quiz1Song") << "music is on at the first launch";
    // Stops one frame short of the intro's 5 s; the single frame run further down has to be the
    // one that lifts the cover.
    app->RunFor(5 - 1.0 / 60);
    EXPECT_TRUE(CoverUp());
    EXPECT_FALSE(shell().initiationComplete);
    app->RunFor(1.0 / 60);
    EXPECT_FALSE(CoverUp());
    EXPECT_TRUE(shell().initiationComplete);
}

TEST_F(ShellTest, AScreenWithoutAnIntroSchedulesNoLift)
{
    Launch("Other");
    EXPECT_TRUE(app->events().Named("sound").empty());
    // Longer than the longest intro in the table, 7 s, so a lift scheduled by mistake would show.
    app->RunFor(8);
    EXPECT_TRUE(CoverUp()) << "the authored cover stays until a wait's lift";
}

TEST_F(ShellTest, EachWaitKindBlocksForItsTime)
{
    struct Case {
        std::string kind;
        double blocked;
    };
    // Written out again rather than read from the shell's table, so a time changed there has to be
    // changed here as well.
    const std::vector<Case> cases = {{"Right", 4},          {"Wrong", 1.5},        {"ChangeLetters", 1},
                                     {"ChangeFlashcard", 4}, {"ChangeFlashcard2", 6}, {"RepeatQuestion", 1},
                                     {"Right_Short", 1.5},   {"Right_Quiz1", 5},    {"Right_Quiz2", 5}};
    for (const Case& c : cases) {
        // A fresh app for each kind, so no lift from the case before is pending.
        Launch("Quiz1");
        // Lets the Quiz1 intro's own lift at 5 s pass first; still pending, it would drop the
        // cover early and cut the measured wait short.
        app->RunFor(5);
        shell().WaitForAnswer(c.kind);
        EXPECT_TRUE(CoverUp()) << c.kind;
        // The limit of 10 s lies above the longest wait, 6 s. The tolerance is far below a frame,
        // so 1.5 s means exactly 90 frames.
        EXPECT_NEAR(CoverDropsAfter(10), c.blocked, 1e-6) << c.kind;
    }
    Launch("Quiz1");
    app->RunFor(5);
    shell().WaitForAnswer("Nonsense");
    app->RunFor(8);
    EXPECT_TRUE(CoverUp()) << "an unknown kind raises the cover with no lift";
}

TEST_F(ShellTest, ALaterLongerWaitEndsWhenTheEarlierShorterOneDoes)
{
    Launch("Quiz1");
    app->RunFor(5);
    shell().WaitForAnswer("Right_Short");
    app->RunFor(1);
    shell().WaitForAnswer("Right");
    // The first lift was due at 1.5 s and 1 s has passed, which leaves 0.5 s; the lift for "Right"
    // alone would have given 4 s.
    EXPECT_NEAR(CoverDropsAfter(10), 0.5, 1e-6);
}

TEST_F(ShellTest, GoingHomeStopsTheSongWhetherMusicIsOnOrNot)
{
    for (const int music : {1, 0}) {
        // This launch is only there to store the preference; the shell reads it as a screen
        // starts, so the next launch is the one tested.
        Launch("Quiz1");
        app->prefs().SetInt(prefkeys::kMusicPref, music);
        Launch("Quiz1");
        EXPECT_EQ(app->events().Named("song").empty(), music == 0) << "music " << music;
        EXPECT_EQ(app->events().Named("sound").size(), 1u) << "the intro plays either way";
        shell().GoHome();
        app->RunFor(1.0 / 60);
        EXPECT_EQ(app->engine().sceneName(), "MainMenu");
        // With music off there was no song event before GoHome, so this one comes from the shell
        // asking for the stop regardless of the preference.
        EXPECT_EQ(app->events().Named("song").back()["op"], "stop");
    }
}

TEST_F(ShellTest, ALongClickRunsEveryFrameOnceHeldAndTheHoldPanelOutlastsTheRelease)
{
    Launch("Quiz1");
    // Until the intro ends the cover lies over the whole screen, the gate included.
    app->RunFor(5);
    GameObject& hold = *app->engine().Find("Hold");
    GameObject& fill = *app->engine().Find("Fill");
    // Released before the hold time: nothing runs, the panel stays for a second.
    app->Do("press Gate");
    EXPECT_TRUE(hold.activeSelf());
    app->RunFor(0.5);
    // Half of the one-second hold gives a fill of 0.5; the tolerance of 0.05 is three frames.
    EXPECT_NEAR(fill.fill(), 0.5, 0.05);
    app->Do("release");
    EXPECT_TRUE(Probe::Log().empty());
    EXPECT_EQ(fill.fill(), 0);
    // The checks at 0.9 s and 1.1 s after the release bracket the second for which the panel
    // stays.
    app->RunFor(0.9);
    EXPECT_TRUE(hold.activeSelf());
    app->RunFor(0.2);
    EXPECT_FALSE(hold.activeSelf());

    // Held past the hold time: the actions run on every frame until the release.
    app->Do("press Gate");
    app->RunFor(1.5);
    const std::size_t runs = Probe::Log().size();
    // Of the 1.5 s, the last 0.5 s lies past the hold time: about 30 frames, with 29 to 35 runs
    // accepted. The short press before it logged nothing, so the count starts from zero.
    EXPECT_NEAR(static_cast<double>(runs), 0.5 * 60 + 2, 3);
    EXPECT_EQ(fill.fill(), 1) << "past the hold time the fill shows full";
    app->Do("release");
    app->RunFor(1);
    // One more run is allowed around the release; the second that follows must add no others.
    EXPECT_LE(Probe::Log().size(), runs + 1);

    // A new press within the second keeps the panel that is still up.
    app->Do("press Gate");
    app->Do("release");
    app->RunFor(0.5);
    app->Do("press Gate");
    // Now 1.3 s after the release, past the moment the panel would have gone, yet only 0.8 s into
    // the new press.
    app->RunFor(0.8);
    EXPECT_TRUE(hold.activeSelf()) << "the earlier removal was cancelled";
    app->Do("release");
}

TEST_F(ShellTest, TheSafeAreaPanelFitsANotchedDisplay)
{
    Display notched;
    notched.width = 2400;
    notched.height = 1080;
    notched.safeArea = {120, 0, 2160, 1080};
    Launch("Quiz1", notched);
    const SafeAreaPanel& panel = *app->engine().Find("Panel")->Find<SafeAreaPanel>();
    // The anchors are shares of the display: the safe area runs from 120 to 120 + 2160 = 2280 of
    // 2400 pixels, so 0.05 to 0.95.
    EXPECT_FLOAT_EQ(panel.anchorMinX, 120.0f / 2400);
    EXPECT_FLOAT_EQ(panel.anchorMaxX, 2280.0f / 2400);
    EXPECT_FLOAT_EQ(panel.anchorMinY, 0);
    EXPECT_FLOAT_EQ(panel.anchorMaxY, 1);
    // The display is 2400 x 1080 pixels, shown at one pixel a design pixel: the panel is the safe 2160.
    EXPECT_FLOAT_EQ(app->engine().Find("Panel")->size.x, 2160);
}

// A device turned over moves its notch to the other side; a page resized changes the whole display.
// Each fitting starts from the panel as authored, so no turn leaves it shifted or shrunk.
TEST_F(ShellTest, TheSafeAreaPanelFollowsTheDisplayAsItTurnsAndResizes)
{
    Display notchLeft;
    notchLeft.width = 2400;
    notchLeft.height = 1080;
    notchLeft.safeArea = {120, 0, 2160, 1080};
    Launch("Quiz1", notchLeft);
    struct Case {
        const char* what;
        Display display;
        float width;    // the panel's, in design pixels
        float height;
        float centreX;  // its centre, relative to its parent's
        float centreY;
    };
    // The parent is the whole display in design pixels: 2400 x 1080 for 2400 x 1080 pixels, and
    // 2304 x 1080 for 1280 x 600 (the reference's height fits, the width shows more).
    const Case cases[] = {
        {"as launched", {2400, 1080, {120, 0, 2160, 1080}}, 2160, 1080, 0, 0},
        {"the notch on the left only", {2400, 1080, {120, 0, 2280, 1080}}, 2280, 1080, 60, 0},
        {"turned over: the notch on the right", {2400, 1080, {0, 0, 2280, 1080}}, 2280, 1080, -60, 0},
        {"a bar at the bottom", {1280, 600, {0, 60, 1280, 540}}, 2304, 1080.0f * 540 / 600, 0, -1080.0f * 30 / 600},
        {"the whole display again", {1280, 600, {0, 0, 1280, 600}}, 2304, 1080, 0, 0},
        {"a 4:3 tablet: more above and below", {1024, 768, {0, 0, 1024, 768}}, 1920, 1440, 0, 0},
    };
    // All cases run in order in one app, so each fitting follows the one before and any leftover
    // shift or shrinkage would show in the next.
    for (const Case& c : cases) {
        app->engine().services().display = c.display;
        // The display is swapped without any notice to the panel, which has this one frame to fit
        // itself again.
        app->RunFor(1.0 / 60);
        const GameObject& panel = *app->engine().Find("Panel");
        EXPECT_FLOAT_EQ(panel.size.x, c.width) << c.what;
        EXPECT_FLOAT_EQ(panel.size.y, c.height) << c.what;
        // With the notch on the left only, the safe area spans 120 to 2400, so its centre is 1260
        // against the display's 1200: 60 to the right. The bar at the bottom moves the centre by
        // 30 of 600 pixels, which is 54 of 1080 design pixels.
        EXPECT_NEAR(panel.localPosition.x, c.centreX, 1e-3) << c.what;
        EXPECT_NEAR(panel.localPosition.y, c.centreY, 1e-3) << c.what;
    }
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// Walks every object of the running screen that is shown.
void EachShown(const Engine& engine, const std::function<void(GameObject&)>& visit)
{
    // Held in a std::function so that the lambda can call itself by name.
    const std::function<void(GameObject&)> walk = [&](GameObject& object) {
        // Returning before the children leaves out everything under a hidden object, even children
        // that are active themselves.
        if (!object.activeSelf()) return;
        visit(object);
        for (const auto& child : object.children()) walk(*child);
    };
    for (GameObject* root : engine.Roots()) walk(*root);
}

// On the screens of the app, while the intro's cover is up, home and music still answer and every
// other control is kept behind the cover, whose taps leave a ring; the intro itself is untouched.
TEST(ShellScreensTest, DuringTheIntroOnlyHomeAndMusicReachAboveTheCover)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    // Without the variable, the content is looked for in "content" under the working directory.
    const char* dir = std::getenv("TT_TEST_CONTENT");
    TempDir prefs;
    for (const char* screen : {"Counting", "CountingWithFingers", "Numbers", "Type", "Sequence", "Quiz1", "Quiz2", "Game1"}) {
        // Each screen gets its own preference file, so nothing saved during one run reaches the
        // next.
        TestApp app(dir ? dir : "content", registry, 1, prefs.Path() / (std::string(screen) + ".sqlite3"));
        ASSERT_TRUE(app.Start(screen)) << app.LogText();
        // Well inside the shortest of these intros, 2 s for "Type" and "Quiz2", so the cover must
        // still be up.
        app.RunFor(0.5);
        Engine& engine = app.engine();
        ASSERT_NE(engine.Find("InitiationCover"), nullptr) << screen;
        ASSERT_TRUE(engine.Find("InitiationCover")->activeSelf()) << screen << ": the intro's cover is up";
        int reached = 0;
        EachShown(engine, [&](GameObject& object) {
            if (!object.button() || !object.hasRect) return;
            const Vec3 at = object.WorldPosition();
            const std::string name = object.name();
            const bool aboveCover = name == "HomeButton" || name == "MusicButton";
            // Checks both ways: at its own centre, home or music must be the button found, and any
            // other button must not be.
            EXPECT_EQ(engine.ButtonAt({at.x, at.y}) == &object, aboveCover) << screen << ": " << name;
            reached += aboveCover;
        });
        // The loop judges only the buttons it meets, so a screen lacking home or music would pass
        // without this count.
        EXPECT_EQ(reached, 2) << screen << ": home and music are there";

        EXPECT_EQ(app.Do("tap 960,1000"), "ok");
        EXPECT_EQ(engine.tapRings().size(), 1u) << screen << ": a tap on the cover is answered with a ring";
        // Music comes before home, because the tap on home leaves the screen.
        EXPECT_EQ(app.Do("tap MusicButton"), "ok");
        EXPECT_EQ(app.events().Named("song").back()["op"], "pause") << screen << ": music switches off during the intro";
        EXPECT_EQ(app.Do("tap HomeButton"), "ok");
        EXPECT_EQ(engine.sceneName(), "MainMenu") << screen << ": and home leaves it";
        const auto sounds = app.events().Named("sound");
        ASSERT_FALSE(sounds.empty());
        // Only the first sound is compared, since the taps may have added others after the intro.
        EXPECT_EQ(sounds.front()["name"], std::string(screen) + "Intro") << "the intro plays as ever";
    }
}

}  // namespace
}  // namespace tt
