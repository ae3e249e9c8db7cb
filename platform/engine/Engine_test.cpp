// The engine's frame loop, delayed actions, screen loading, buttons and surviving objects.
#include "platform/engine/Button.h"
#include "platform/engine/Trail.h"
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"
#include "platform/services/ProgressStore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tt {
namespace {

// Each test drives a small headless app frame by frame and then reads what its Probe behaviours
// logged, what events were sent, and the engine's own state. Screens and the behaviour registry
// are made ready first; the app starts on the first call of app(), directly or through ProbeOn().
// From there RunFor() passes time, while Do() plays pointer commands such as a tap or a drag.
// Probe's log is reached through a static call and does not belong to one app, so tests clear it
// right before the part they measure.
class EngineTest : public ::testing::Test {
protected:
    // Prepares content only. Starting the app here would be too early for tests that add screens
    // of their own and run a separate app on them.
    EngineTest()
    {
        registry.Add<Probe>();
        content.Picture("dot");
        // The geometry the tap tests rely on: positions are centres, so Panel spans 300 to 700
        // both ways and Cover spans the whole 1920 by 1080 space. Cover comes last, which puts it
        // on top once it is made active. Icon has no button and lies inside Panel, whose four
        // bindings are listed in the order they must run. A's first word, "Two", is the screen
        // that its Go action asks for.
        content.Scene("One", R"({"objects": [
            {"name": "A", "components": [{"type": "Probe", "fields": {"words": ["Two"]}}]},
            {"name": "Panel", "position": [500, 500], "size": [400, 400], "picture": "dot",
             "button": [{"target": "A", "action": "Probe.Ping"}, {"target": "A", "action": "Probe.Say", "arg": "hi"},
                        {"target": "A", "action": "Probe.Poke", "arg": "Panel"}, {"target": "A", "action": "Probe.Pick2"}],
             "children": [{"name": "Icon", "position": [100, 100], "size": [50, 50], "picture": "dot"}]},
            {"name": "Cover", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "dot"}
        ]})");
        content.Scene("Two", R"({"objects": [{"name": "B", "components": [{"type": "Probe"}]}]})");
        // Entries left by an earlier test in the same process would otherwise show up in this one.
        Probe::Log().clear();
    }

    // Starts the app if needed. Nothing is checked for null, so the object must exist in the app's
    // current screen and carry a Probe. The reference ends with its object: do not use it after a
    // screen change that drops the object or after app_.reset().
    Probe& ProbeOn(const std::string& name) { return *app().engine().Find(name)->Find<Probe>(); }
    // Starts the app on "One" at the first call and hands back the same one afterwards. A test
    // that wants a fresh app resets app_ and calls this again. A failed start is reported but does
    // not stop the test.
    TestApp& app()
    {
        if (!app_) {
            app_ = std::make_unique<TestApp>(content.root(), registry);
            EXPECT_TRUE(app_->Start("One"));
        }
        return *app_;
    }

    // The app is built from the registry and the content root. Members are destroyed in reverse
    // order, so app_ has to stay declared last to end before them.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app_;
};

TEST_F(EngineTest, DelayedActionsRunInDueOrderWithTiesInScheduleOrder)
{
    Probe& a = ProbeOn("A");
    // Cleared after ProbeOn(), because starting the app already logs creation and start steps.
    Probe::Log().clear();
    a.Later("Pick3", 0.5);
    a.Later("Pick1", 0.25);
    a.Later("Pick2", 0.5);
    // 0.49 s passes the run due at 0.25 but stops short of the two due at 0.5. Of those, Pick3 was
    // scheduled first and so must come first, whatever the names' order.
    app().RunFor(0.49);
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"A:Pick1"}));
    app().RunFor(0.02);
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"A:Pick1", "A:Pick3", "A:Pick2"}));
}

TEST_F(EngineTest, ASecondScheduleAddsARunAndCancelRemovesThemAll)
{
    Probe& a = ProbeOn("A");
    a.Later("Ping", 1.0);
    a.Later("Ping", 2.0);
    app().RunFor(3);
    // Counted rather than compared with a whole list, since the log still holds the entries from
    // the start of the app.
    EXPECT_EQ(std::count(Probe::Log().begin(), Probe::Log().end(), "A:Ping"), 2) << "both runs of one name happen";

    Probe::Log().clear();
    a.Later("Ping", 1.0);
    a.Later("Ping", 2.0);
    // Falls between the two Ping runs, at 1.0 and 2.0, so a cancel that went by time instead of by
    // name would show.
    a.Later("Pick1", 1.5);
    EXPECT_TRUE(a.Pending("Ping"));
    a.Drop("Ping");
    EXPECT_FALSE(a.Pending("Ping"));
    app().RunFor(3);
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"A:Pick1"})) << "cancel leaves other names alone";
}

TEST_F(EngineTest, RunsDueAtTheSameMomentGoInScheduleOrderHoweverTheirDelaysWereSummed)
{
    // 0 s + 2.8 s and 2.3 s (frame 138) + 0.5 s are the same moment: the earlier schedule runs first.
    Probe& a = ProbeOn("A");
    Probe::Log().clear();
    a.Later("Pick1", 2.8);
    // The clock gets here by 138 separate steps, so its value may differ from 2.3 in the last
    // bits. Ordering by the raw sums could then put Pick2 before Pick1.
    app().RunFor(138.0 / 60);
    a.Later("Pick2", 0.5);
    app().RunFor(1);
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"A:Pick1", "A:Pick2"}));
}

TEST_F(EngineTest, ARunOfAnObjectRemovedEarlierInTheFrameDoesNotFire)
{
    // B removes A at 0.5 s; A's own run, due in the same frame and scheduled after B's, is dropped.
    content.Scene("Pair", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "components": [{"type": "Probe", "fields": {"other": "A"}}]}]})");
    // A second app over the fixture's content and registry; the fixture's own app is not started
    // in this test.
    TestApp pair(content.root(), registry);
    ASSERT_TRUE(pair.Start("Pair"));
    Probe& a = *pair.engine().Find("A")->Find<Probe>();
    Probe& b = *pair.engine().Find("B")->Find<Probe>();
    Probe::Log().clear();
    // Scheduling B first is essential: ties run in schedule order, so with A first its Ping would
    // run before the removal. A's run at 0.7 s checks that later runs are dropped as well as the
    // one due in the same frame.
    b.Later("RemoveOther", 0.5);
    a.Later("Ping", 0.5);
    a.Later("Pick1", 0.7);
    pair.RunFor(1);
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"B:RemoveOther"}));
}

TEST_F(EngineTest, RepeatingActionsStayOnTheBeat)
{
    Probe& a = ProbeOn("A");
    a.times.clear();
    // First run after 3 s, then one every 10 s. The next after 33 would be at 43, so 33.5 s must
    // give exactly four.
    a.Every("Ping", 3, 10);
    app().RunFor(33.5);
    ASSERT_EQ(a.times.size(), 4u);
    // Due at 3, 13, 23, 33: each runs in the first frame at or after its due time.
    for (std::size_t i = 0; i < a.times.size(); ++i) EXPECT_NEAR(a.times[i], 3 + 10.0 * i, 1e-6) << "run " << i;
}

TEST_F(EngineTest, JustBeforeAndJustAfterADeadline)
{
    struct Case {
        double runFor;
        bool ran;
    };
    // At 60 frames a second 3.5 s is frame 210. The first case stops at frame 209, about 3.483 s,
    // and the second runs the one frame more that makes the action due.
    for (const Case& c : {Case{3.5 - 1.0 / 60, false}, Case{3.5, true}}) {
        // A new app for each case puts the clock back to its beginning and leaves no run pending
        // from the case before.
        app_.reset();
        Probe::Log().clear();
        ProbeOn("A").Later("Ping", 3.5);
        app().RunFor(c.runFor);
        EXPECT_EQ(std::count(Probe::Log().begin(), Probe::Log().end(), "A:Ping") == 1, c.ran) << "after " << c.runFor;
    }
}

TEST_F(EngineTest, TheNextWakeIsTheFirstDueActionOrAskedForFrameAndNoneWithoutThem)
{
    Probe& a = ProbeOn("A");
    Engine& engine = app().engine();
    app().RunFor(0.1);
    EXPECT_TRUE(std::isinf(engine.NextWake())) << "with nothing due, only a touch should wake a still screen";

    a.Later("Ping", 2.0);
    // Taken before another frame runs, so it starts from the same clock value as the delay given
    // to Later().
    const double due = engine.time() + 2.0;
    EXPECT_NEAR(engine.NextWake(), due, 1e-9);
    engine.RequestFrameBy(engine.time() + 0.5);
    EXPECT_NEAR(engine.NextWake(), engine.time() + 0.5, 1e-9) << "a frame asked for sooner comes first";
    engine.RequestFrameBy(engine.time() + 1.0);
    EXPECT_NEAR(engine.NextWake(), engine.time() + 0.5, 1e-9) << "a later request does not put off an earlier one";
    // One frame uses up both requests, while the scheduled action stays pending and decides the
    // wake time again.
    app().RunFor(1.0 / 60);
    EXPECT_NEAR(engine.NextWake(), due, 1e-9) << "a request lasts until the next frame";
    app().RunFor(2.0);
    EXPECT_TRUE(std::isinf(engine.NextWake())) << "the action ran: nothing is ahead";

    // The condition stays false, so the routine keeps waiting and its continuation does not run.
    // While it waits, the wake time is the current time itself, which is why the check below
    // compares exactly.
    engine.routines().WaitUntil(a, [] { return false; }, [] {});
    app().RunFor(1.0 / 60);
    EXPECT_EQ(engine.NextWake(), engine.time()) << "a waiting routine is asked in every frame";
}

TEST_F(EngineTest, ALongFrameCountsThePlayTimeOfTheShortFramesItStandsFor)
{
    // A window that slept an hour runs the hour as one frame: an hour with nobody at the app is
    // not play, and nor are the seconds after it until a touch.
    const auto played = [&] {
        // Adds up the seconds of every recorded day, so the result does not depend on which day
        // the time was booked to.
        int seconds = 0;
        for (const auto& [day, s] : app().progress().DaysPlayed()) seconds += s;
        return seconds;
    };
    // A touch on an empty part of the screen: it counts as activity without pressing a button.
    app().engine().Frame(1.0 / 60, PointerInput{true, {1800, 100}, 1});
    const int before = played();
    app().engine().Frame(3600, PointerInput{false, {1800, 100}, 0});
    app().RunFor(30);
    // 3630 s pass after the touch, yet at most 61 may be counted: the minute of play and one
    // second to spare.
    EXPECT_LE(played() - before, 61) << "only the minute after the touch counts as play";
    const int after = played();
    app().RunFor(30);
    EXPECT_EQ(played(), after) << "idle time after the long frame was counted as play";
}

TEST_F(EngineTest, ScreenLoadsAtTheEndOfTheFrameAndEndsThePendingRuns)
{
    Probe& a = ProbeOn("A");
    a.Later("Ping", 0.5);
    a.Later("Go", 0.2);
    // Go falls due at 0.2 s and the screen changes at the end of that same frame. From here on `a`
    // refers to an object that is gone and must not be used.
    app().RunFor(0.2);
    EXPECT_EQ(app().engine().sceneName(), "Two");
    EXPECT_EQ(app().engine().Find("A"), nullptr) << "the old screen's objects end with it";
    EXPECT_EQ(app().engine().scheduler().PendingCount(), 0u) << "its pending runs end too";
    app().RunFor(1);
    EXPECT_EQ(std::count(Probe::Log().begin(), Probe::Log().end(), "A:Ping"), 0);

    // The screen event comes before creation, creation before start.
    const auto scenes = app().events().Named("scene");
    // The first event belongs to "One" from the start of the app, the second to the change tested
    // here.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "Two");
    const auto& log = Probe::Log();
    auto create = std::find(log.begin(), log.end(), "B:create");
    auto start = std::find(log.begin(), log.end(), "B:start");
    EXPECT_TRUE(create != log.end() && start != log.end() && create < start);
}

TEST_F(EngineTest, AMissingScreenLeavesTheRunningOneAndSaysSo)
{
    // Replaces the word that Go takes as its screen name with one that has no screen.
    ProbeOn("A").words = {"Nowhere"};
    ProbeOn("A").Go();
    // Go only records the request; the load is tried, and fails, at the end of a frame.
    app().RunFor(0.1);
    EXPECT_EQ(app().engine().sceneName(), "One");
    EXPECT_NE(app().LogText().find("Nowhere"), std::string::npos);
}

TEST_F(EngineTest, ObjectsKeptAcrossScreensSurviveAndOthersEnd)
{
    GameObject& a = *app().engine().Find("A");
    // Works on root objects, which A is. It has to come before the frame that changes the screen,
    // as that frame ends the roots not marked to be kept.
    app().engine().KeepAcrossScenes(a);
    ProbeOn("A").Go();
    app().RunFor(0.1);
    EXPECT_EQ(app().engine().sceneName(), "Two");
    EXPECT_NE(app().engine().Find("A"), nullptr);
    // Panel was not marked, and its absence shows that the old screen really was cleared.
    EXPECT_EQ(app().engine().Find("Panel"), nullptr);
}

TEST_F(EngineTest, RemovalWaitsForTheEndOfTheFrame)
{
    GameObject* panel = app().engine().Find("Panel");
    app().engine().Destroy(*panel);
    EXPECT_EQ(app().engine().Find("Icon"), nullptr) << "a removed object is no longer found";
    // The object is freed at the end of this frame, so `panel` must not be used below.
    app().RunFor(1.0 / 60);
    // Four objects less Panel and its child Icon leave A and Cover. The removal is still told as
    // one event, for the top object only.
    EXPECT_EQ(app().engine().ObjectCount(), 2u);
    const auto destroyed = app().events().Named("object.destroy");
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0]["object"], "Panel");
}

TEST_F(EngineTest, TapsOnAButtonOrItsChildRunItsBindingsInOrder)
{
    struct Case {
        std::string target;
        bool clicks;
    };
    // Panel's top edge is at 500 - 400 / 2 = 300, so 500,299 misses it by one pixel. Icon has no
    // button, so its tap has to reach the one on its parent.
    const std::vector<Case> cases = {
        {"Panel", true}, {"Icon", true}, {"500,299", false}, {"1500,900", false},
    };
    for (const Case& c : cases) {
        app_.reset();
        app();
        Probe::Log().clear();
        EXPECT_EQ(app().Do("tap " + c.target), "ok");
        const std::vector<std::string> expected = c.clicks
            ? std::vector<std::string>{"A:Ping", "A:Say hi", "A:Poke Panel", "A:Pick2"} : std::vector<std::string>{};
        EXPECT_EQ(Probe::Log(), expected) << "tap " << c.target;
    }
}

TEST_F(EngineTest, ACoverOnTopKeepsTapsOffTheButtons)
{
    app().engine().Find("Cover")->SetActive(true);
    app().RunFor(0.1);
    Probe::Log().clear();
    // Cover has no button of its own, yet being the topmost element under the point it keeps the
    // press from reaching Panel.
    app().Do("tap Panel");
    EXPECT_TRUE(Probe::Log().empty());
    app().engine().Find("Cover")->SetActive(false);
    app().Do("tap Panel");
    EXPECT_FALSE(Probe::Log().empty());
}

TEST_F(EngineTest, APressReleasedOffTheButtonDoesNotClick)
{
    app();
    Probe::Log().clear();
    EXPECT_EQ(app().Do("press Panel"), "ok");
    EXPECT_EQ(app().Do("move 1500,900"), "ok");
    EXPECT_EQ(app().Do("release"), "ok");
    EXPECT_TRUE(Probe::Log().empty());
    // The reverse path: down on an empty place, up over Panel. A click needs the press and the
    // release on the same button.
    EXPECT_EQ(app().Do("drag 1500,900 Panel 0.5"), "ok");
    EXPECT_TRUE(Probe::Log().empty()) << "a press that started elsewhere does not click either";
}

TEST_F(EngineTest, APressedButtonLooksPressedWhileTheFingerIsOnIt)
{
    GameObject& panel = *app().engine().Find("Panel");
    // Reads the look that is aimed for, which flips at once. The amount drawn is separate and may
    // take some frames to follow, so the two are checked apart.
    const auto pressed = [&] { return panel.pressedLook.wanted(); };
    Probe::Log().clear();

    EXPECT_EQ(app().Do("press Icon"), "ok");
    EXPECT_TRUE(pressed()) << "the button, not the child the finger is on, looks pressed";
    EXPECT_FLOAT_EQ(panel.pressedLook.amount(), 1) << "fully pressed in the frame the finger lands";
    EXPECT_FALSE(app().engine().Find("Icon")->pressedLook.wanted());
    app().RunFor(0.5);
    EXPECT_TRUE(pressed()) << "a held finger keeps it pressed";

    EXPECT_EQ(app().Do("move 1500,900"), "ok");
    EXPECT_FALSE(pressed()) << "a finger that slides off lets the button out";
    EXPECT_TRUE(app().engine().Animating()) << "the way back out is drawn";
    // Going in is immediate, but coming out is eased; 0.2 s is enough for the amount to reach 0.
    app().RunFor(0.2);
    EXPECT_FLOAT_EQ(panel.pressedLook.amount(), 0);
    EXPECT_EQ(app().Do("move Panel"), "ok");
    EXPECT_TRUE(pressed()) << "and in again when it comes back";

    EXPECT_EQ(app().Do("release"), "ok");
    EXPECT_FALSE(pressed());
    // One entry for each of Panel's four bindings. Sliding off and back does not cancel the press,
    // as long as the finger is lifted over the button.
    EXPECT_EQ(Probe::Log().size(), 4u) << "the release over the button still taps it";

    panel.button()->interactable = false;
    EXPECT_EQ(app().Do("press Panel"), "ok");
    EXPECT_FALSE(pressed()) << "a button that cannot be tapped does not look pressed";
    EXPECT_EQ(app().Do("release"), "ok");
}

TEST_F(EngineTest, ATapOnACoverThatRingsTapsLeavesAFadingRingAndNothingElse)
{
    GameObject& cover = *app().engine().Find("Cover");
    cover.SetActive(true);
    struct Case {
        bool rings;
        std::size_t shown;
    };
    // Both cases share one app, so the case without rings goes first and each has to end with no
    // ring left over.
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        cover.ringsTaps = c.rings;
        Probe::Log().clear();
        EXPECT_EQ(app().Do("press Panel"), "ok");
        EXPECT_FALSE(app().engine().Find("Panel")->pressedLook.wanted()) << "a covered button is not pressed";
        ASSERT_EQ(app().engine().tapRings().size(), c.shown) << "rings " << c.rings;
        if (c.shown) {
            EXPECT_FLOAT_EQ(app().engine().tapRings()[0].position.x, 500);
            EXPECT_TRUE(app().engine().Animating()) << "the ring is drawn as it fades";
        }
        EXPECT_EQ(app().Do("release"), "ok");
        EXPECT_TRUE(Probe::Log().empty()) << "the tap does not pass through the cover";
        // Input reaches the engine through frames, so the release has already used some of the
        // ring's 0.4 s. Stopping three frames (0.05 s) early leaves room for that; the next three
        // frames then take the ring past its end.
        app().RunFor(Engine::kTapRingTime - 3.0 / 60);
        EXPECT_EQ(app().engine().tapRings().size(), c.shown) << "still fading just before its time";
        app().RunFor(3.0 / 60);
        EXPECT_TRUE(app().engine().tapRings().empty()) << "gone once its time is over";
        EXPECT_FALSE(app().engine().Animating());
    }
    cover.SetActive(false);
    EXPECT_EQ(app().Do("tap 1500,900"), "ok");
    EXPECT_TRUE(app().engine().tapRings().empty()) << "an uncovered screen shows no ring";
}

TEST_F(EngineTest, PerFrameStepsRunBeforeTheDueActionsOfTheFrame)
{
    Probe& a = ProbeOn("A");
    // Frame steps are logged only on request, which keeps the exact log comparisons of the other
    // tests short.
    a.logFrames = true;
    Probe::Log().clear();
    // A delay of zero does not run the action on the spot: it waits for the due actions of the
    // next frame, which come after the per-frame steps.
    a.Later("Ping", 0);
    app().RunFor(1.0 / 60);
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"A:frame", "A:Ping"}));
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

TEST_F(EngineTest, ACopyOfATemplateHasItsOwnComponentsAndPointsIntoItself)
{
    GameObject& original = *app().engine().Find("Panel");
    original.AddBehaviour(std::make_unique<Probe>());
    Probe& originalProbe = *original.Find<Probe>();
    // Points at Icon, inside the subtree being copied, so the copy has to exchange it for its own
    // child. A plain copy of the field would still name the template's Icon.
    originalProbe.other = original.children()[0].get();
    originalProbe.count = 7;
    originalProbe.words = {"x"};
    GameObject& copy = app().engine().Instantiate(original, nullptr);
    // The creation steps have already run inside Instantiate(), under the name taken from the
    // template, so the log is searched for "Panel:create" and not for the new name.
    copy.SetName("Panel copy");
    const Probe& copiedProbe = *copy.Find<Probe>();
    EXPECT_EQ(copiedProbe.count, 7);
    EXPECT_EQ(copiedProbe.words, (std::vector<std::string>{"x"}));
    EXPECT_EQ(copiedProbe.other, copy.children()[0].get()) << "a reference into the template points into the copy";
    EXPECT_EQ(copy.picture(), "dot");
    ASSERT_NE(copy.button(), nullptr);
    EXPECT_EQ(copy.button()->onClick.size(), 4u);
    // Binding 2 is the Poke action, whose argument is Panel itself and so lies within the copied
    // subtree. Binding 0 targets A, which is outside it and must stay shared.
    EXPECT_EQ(copy.button()->onClick[2].arg.object, &copy) << "an object argument naming the template names the copy";
    EXPECT_EQ(copy.button()->onClick[0].target, app().engine().Find("A")->Find<Probe>()) << "outside targets stay";
    // The copy brings a Panel and an Icon, but one event stands for the whole subtree.
    EXPECT_EQ(app().events().Named("object.create").size(), 1u);
    EXPECT_NE(std::find(Probe::Log().begin(), Probe::Log().end(), "Panel:create"), Probe::Log().end());
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// Runs on a screen of its own, where each object but the plain stroke breaks one condition for
// settling.
TEST(EngineSettleTest, OnlyWhatNothingMovesOrStepsSettlesAndTheFrameLoopThenPassesItBy)
{
    BehaviourRegistry registry;
    registry.Add<Probe>();
    TestContent content;
    content.Picture("dot");
    content.Scene("Sheet", R"({"objects": [{"name": "Sheet", "children": [
        {"name": "Stroke", "trail": {"width": 10}},
        {"name": "Fading", "trail": {"width": 10, "lifetime": 1}},
        {"name": "Stepping", "trail": {"width": 10}, "components": [{"type": "Probe"}]},
        {"name": "Framed", "size": [10, 10], "picture": "dot"},
        {"name": "Parent", "children": [{"name": "Child"}]}]}]})");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Sheet"));
    Engine& engine = app.engine();
    GameObject& stroke = *engine.Find("Stroke");
    // Moves the stroke to x = 0, 1, 2, 3 and 4 with a frame after each, giving its trail the five
    // points counted below.
    for (int i = 0; i < 5; ++i) {
        stroke.localPosition = {static_cast<float>(i), 0, 0};
        app.RunFor(1.0 / 60);
    }
    struct Case {
        const char* name;
        bool settles;
        const char* what;
    };
    // The rows run in order on the same objects. The second one finds Stroke already settled and
    // must still succeed; a refused object has to stay as it was.
    const std::vector<Case> cases = {
        {"Stroke", true, "a finished stroke"},
        {"Stroke", true, "a stroke settled already"},
        {"Fading", false, "a trail whose points fade"},
        {"Stepping", false, "an object whose behaviour steps every frame"},
        {"Framed", false, "an interface element"},
        {"Parent", false, "an object with children"},
        {"Sheet", false, "a root"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine.Settle(*engine.Find(c.name)), c.settles) << c.what;

    const std::size_t points = stroke.trail()->points().size();
    ASSERT_EQ(points, 5u);
    // Breaks the promise to keep still on purpose: if the frame loop still visited the stroke, its
    // trail would gain a sixth point.
    stroke.localPosition = {9, 9, 0};
    app.RunFor(0.1);
    EXPECT_EQ(stroke.trail()->points().size(), points) << "the frame loop still follows a settled stroke";
    EXPECT_EQ(engine.Find("Stroke"), &stroke) << "a settled stroke is found by its name";
    stroke.SetName("Line1");
    EXPECT_EQ(engine.Find("Line1"), &stroke) << "and by a new one";
    // The parent holds the record of its settled children, and it exists here because Stroke has
    // settled under Sheet.
    const SettledChildren& settled = *engine.Find("Sheet")->settledChildren();
    // Taken before the stroke is hidden. Drawing can keep settled children drawn together, so a
    // changed generation is the sign that what it kept is out of date.
    const std::uint64_t generation = settled.generation();
    stroke.SetActive(false);
    EXPECT_NE(settled.generation(), generation) << "hiding a settled stroke must tell drawing";
    engine.Destroy(stroke);
    app.RunFor(1.0 / 60);
    EXPECT_EQ(engine.Find("Line1"), nullptr);
    EXPECT_TRUE(settled.settled().empty()) << "a removed stroke is still drawn with the settled ones";
    // Sheet, Fading, Stepping, Framed, Parent and Child remain.
    EXPECT_EQ(engine.ObjectCount(), 6u);
}

TEST(EngineAnimationTest, ClipsMoveWhatIsShownAndTappedAndReportWhenTheyStart)
{
    BehaviourRegistry registry;
    registry.Add<Probe>();
    TestContent content;
    content.Picture("dot");
    // Each key is a time followed by x and y, given as an offset from the object's own place: Ball
    // starts at x = 200 and ends at 200 + 400 = 600 after one second.
    content.File("clips.json", R"({"Slide": {"loop": false, "tracks": {"position": [[0, 0, 0], [1, 400, 0]]}}})");
    content.Scene("One", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "Ball", "position": [200, 200], "size": [100, 100], "picture": "dot", "clips": ["Slide"],
         "button": [{"target": "A", "action": "Probe.Ping"}]}]})");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("One"));
    GameObject& ball = *app.engine().Find("Ball");

    ball.PlayClip("Missing");
    EXPECT_TRUE(app.events().Named("anim").empty()) << "a clip the object lacks does nothing";
    EXPECT_FALSE(app.engine().Animating());

    ball.PlayClip("Slide");
    // No frame has run since PlayClip(), so the event is sent by the call itself.
    ASSERT_EQ(app.events().Named("anim").size(), 1u);
    EXPECT_EQ(app.events().Named("anim")[0]["clip"], "Slide");
    EXPECT_TRUE(app.engine().Animating());
    // Half a second longer than the clip, to see the pose after its end. A looping clip would be
    // halfway along again.
    app.RunFor(1.5);
    EXPECT_FLOAT_EQ(ball.WorldPosition().x, 600) << "a finished clip holds its last pose";

    Probe::Log().clear();
    // Ball is 100 wide, so at x = 600 it covers 550 to 650. Taps must follow the animated place
    // and not the one set in the screen.
    app.Do("tap 200,200");
    EXPECT_TRUE(Probe::Log().empty()) << "the ball is no longer where it started";
    app.Do("tap 600,200");
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"A:Ping"}));

    // Stopping drops the clip's offset at once: Ball is back at x = 200 before another frame runs.
    ball.StopClip("Slide");
    EXPECT_EQ(app.events().Named("anim.stop").size(), 1u);
    EXPECT_FLOAT_EQ(ball.WorldPosition().x, 200);
}

}  // namespace
}  // namespace tt
