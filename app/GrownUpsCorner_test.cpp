// The grown-ups' corner on the app's own screens: the gate's task after the hold, and the
// play-time limit that ends play, holds across a relaunch and opens again only through the gate.
#include "app/AllBehaviours.h"
#include "app/AudioManager.h"
#include "app/GateTask.h"
#include "app/PrefKeys.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/sdl/TestDrawingAlbum.h"
#include "platform/services/DrawingFolder.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ProgressStore.h"
#include "platform/services/Random.h"
#include "platform/services/ScopedTimeZone.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace tt {
namespace {

std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

// 2024-01-04, 10:00 UTC.
constexpr std::int64_t kMorning = 638396640000000000 + 3 * kTicksPerDay + 10 * 3600 * kTicksPerSecond;

TEST(GatePuzzleTest, EveryTaskIsThreeDistinctShownNumbersAndTasksVary)
{
    Random random(7);
    std::set<std::vector<int>> orders;
    for (int draw = 0; draw < 300; ++draw) {
        const GatePuzzle puzzle = DrawGatePuzzle(random, 5, 3);
        ASSERT_EQ(puzzle.shown.size(), 5u);
        ASSERT_EQ(puzzle.order.size(), 3u);
        const std::set<int> shown(puzzle.shown.begin(), puzzle.shown.end());
        EXPECT_EQ(shown.size(), 5u) << "a number shown twice";
        EXPECT_GE(*shown.begin(), 1);
        EXPECT_LE(*shown.rbegin(), 9);
        const std::set<int> order(puzzle.order.begin(), puzzle.order.end());
        EXPECT_EQ(order.size(), 3u) << "a number to tap twice";
        for (int n : puzzle.order) EXPECT_TRUE(shown.count(n)) << n << " is asked but not shown";
        orders.insert(puzzle.order);
    }
    // 9 x 8 x 7 orders are possible: a task learnt by heart does not open the next gate.
    EXPECT_GT(orders.size(), 200u);
    EXPECT_EQ(GateInstruction({7, 2, 9}), "Tap 7, then 2, then 9");
}

class GrownUpsCornerTest : public ::testing::Test {
protected:
    GrownUpsCornerTest() { RegisterAllBehaviours(registry); }

    void Launch(std::int64_t at = kMorning, const std::string& scene = "MainMenu")
    {
        app.reset();
        app = std::make_unique<TestApp>(BuiltContent(), registry, seed, prefsDir.Path() / "prefs.sqlite3", at);
        app->prefs().SetInt(prefkeys::kWelcomeParents, 1);
        ASSERT_TRUE(app->Start(scene)) << app->LogText();
        app->RunFor(0.5);
    }
    void Do(const std::string& line) { ASSERT_EQ(app->Do(line), "ok") << line; }
    bool Shown(const std::string& name)
    {
        const GameObject* object = app->engine().Find(name);
        return object && object->activeInHierarchy();
    }
    GateTask& task() { return *app->engine().Find("GateMngr")->Find<GateTask>(); }
    void Hold()
    {
        Do("press ParentsGate");
        Do("wait 3.2");
        Do("release");
    }
    // The place of the button that shows `number`, 1 first.
    int PlaceOf(int number)
    {
        const auto& shown = task().shown;
        return static_cast<int>(std::find(shown.begin(), shown.end(), number) - shown.begin()) + 1;
    }
    void PassTheTask()
    {
        const std::vector<int> order = task().order;
        for (int n : order) Do("tap GateTaskButton" + std::to_string(PlaceOf(n)));
    }
    void OpenCorner()
    {
        Hold();
        PassTheTask();
        ASSERT_TRUE(Shown("ParentsCorner"));
    }
    void HoldOn(const std::string& button)
    {
        Do("press " + button);
        Do("wait 3.2");
        Do("release");
    }
    // A child at play: a touch on the background every 20 s keeps the day's play counting.
    void PlayFor(double seconds)
    {
        for (double t = 0; t < seconds; t += 20) {
            Do("tap 960,1070");
            app->RunFor(std::min(20.0, seconds - t));
        }
    }

    BehaviourRegistry registry;
    TempDir prefsDir;
    std::uint64_t seed = 1;
    std::unique_ptr<TestApp> app;
};

TEST_F(GrownUpsCornerTest, TheHoldAsksAWrittenTaskAndOnlyTheThreeNumbersInOrderOpenTheCorner)
{
    Launch();
    Hold();
    EXPECT_TRUE(Shown("GateTaskPanel")) << "the hold alone opened the corner";
    EXPECT_FALSE(Shown("ParentsCorner"));
    EXPECT_EQ(app->engine().Find("GateTaskInstruction")->text(), GateInstruction(task().order));

    // The right first number, then a wrong one: a new task, from its start.
    const std::vector<int> first = task().order;
    Do("tap GateTaskButton" + std::to_string(PlaceOf(first[0])));
    EXPECT_EQ(task().done, 1);
    int wrong = 1;
    while (task().shown[static_cast<std::size_t>(wrong - 1)] == first[1]) ++wrong;
    Do("tap GateTaskButton" + std::to_string(wrong));
    EXPECT_EQ(task().done, 0) << "a slip did not start over";
    EXPECT_FALSE(Shown("ParentsCorner"));
    EXPECT_EQ(app->engine().Find("GateTaskInstruction")->text(), GateInstruction(task().order));

    PassTheTask();
    EXPECT_TRUE(Shown("ParentsCorner"));
    EXPECT_FALSE(Shown("GateTaskPanel"));
    EXPECT_TRUE(Shown("ParentsPrivacyButton")) << "the links out are behind the task";

    // Closed and held again: a task of its own, not the last one.
    Do("tap CloseParentsButton");
    std::set<std::vector<int>> tasks;
    for (int again = 0; again < 5; ++again) {
        Hold();
        tasks.insert(task().order);
        Do("tap GateTaskClose");
        EXPECT_FALSE(Shown("GateTaskPanel"));
        EXPECT_FALSE(Shown("ParentsCorner")) << "closing the task opened the corner";
        app->RunFor(1.5);
    }
    EXPECT_GE(tasks.size(), 4u) << "the task is not new each time";
}

TEST_F(GrownUpsCornerTest, TappingAboutLikeAChildAlmostNeverPassesTheTask)
{
    Launch();
    Hold();
    Random child(99);
    int passed = 0;
    constexpr int kTries = 300;
    for (int tries = 0; tries < kTries; ++tries) {
        for (int tap = 0; tap < GateTask::kTaps && !Shown("ParentsCorner"); ++tap) {
            Do("tap GateTaskButton" + std::to_string(child.Range(1, 5)));
        }
        if (Shown("ParentsCorner")) {
            ++passed;
            Do("tap CloseParentsButton");
            app->RunFor(1.5);
            Hold();
        }
    }
    // One chance in sixty for three taps at random; the hold before it comes first.
    EXPECT_LE(passed, kTries / 20) << passed << " of " << kTries << " random tries opened the corner";
}

TEST_F(GrownUpsCornerTest, TheDailyLimitEndsPlayAfterTheAnswerHoldsAcrossARelaunchAndOpensOnTheGate)
{
    Launch();
    app->prefs().SetInt(prefkeys::kPlayLimit, 10);
    Do("tap Quiz1Button");
    app->RunFor(2);
    ASSERT_EQ(app->engine().sceneName(), "Quiz1");

    PlayFor(9 * 60 + 40);
    EXPECT_EQ(app->engine().sceneName(), "Quiz1") << "play ended before its ten minutes";
    // A finger held down past the limit: the answer it gives is not cut off under it.
    Do("press 960,1070");
    app->RunFor(40);
    EXPECT_EQ(app->engine().sceneName(), "Quiz1") << "play ended under the child's finger";
    const std::size_t from = app->events().events.size();
    Do("release");
    // Frame by frame: at the change of screen no line is being spoken.
    bool spokeAtTheChange = false;
    for (int frame = 0; frame < 60 * 8 && app->engine().sceneName() == "Quiz1"; ++frame) {
        const bool speaking = AudioManager::Speaking();
        app->RunFor(1.0 / 60);
        if (app->engine().sceneName() == "Rest") spokeAtTheChange = speaking;
    }
    ASSERT_EQ(app->engine().sceneName(), "Rest") << "play went on past the limit";
    EXPECT_FALSE(spokeAtTheChange) << "the screen gave way in the middle of a spoken line";
    app->RunFor(2);
    bool goodbye = false;
    for (std::size_t i = from; i < app->events().events.size(); ++i) {
        const auto& e = app->events().events[i];
        goodbye |= e.name == "sound" && e.fields["name"] == "Goodbye";
    }
    EXPECT_TRUE(goodbye) << "the resting screen said nothing";
    // The back key is no way out.
    Do("back");
    app->RunFor(1);
    EXPECT_EQ(app->engine().sceneName(), "Rest");

    // Later the same day, launched again: still resting.
    Launch(kMorning + 2 * 3600 * kTicksPerSecond);
    app->RunFor(2);
    EXPECT_EQ(app->engine().sceneName(), "Rest") << "a relaunch reset the day's limit";

    // The grown-ups' gate, hold and task, opens the menu for the rest of the day.
    Hold();
    ASSERT_TRUE(Shown("GateTaskPanel"));
    PassTheTask();
    app->RunFor(0.1);
    EXPECT_EQ(app->engine().sceneName(), "MainMenu");
    PlayFor(60);
    EXPECT_EQ(app->engine().sceneName(), "MainMenu") << "the gate let play on for a moment only";

    // The next day plays its own ten minutes.
    Launch(kMorning + kTicksPerDay);
    PlayFor(60);
    EXPECT_EQ(app->engine().sceneName(), "MainMenu");
}

TEST_F(GrownUpsCornerTest, StartAgainAndResetSettingsAskFirstAndEverySettingIsKeptAndShown)
{
    Launch();
    app->progress().Answered(5, true);
    OpenCorner();
    Do("tap SettingsButton");
    ASSERT_TRUE(Shown("SettingsPanel"));
    for (const char* tap : {"VoiceVolumeDown", "VoiceVolumeDown", "EffectsVolumeDown", "PlayLimit20", "PracticeButton"}) {
        Do(std::string("tap ") + tap);
    }
    EXPECT_EQ(app->engine().Find("VoiceVolumeLabel")->text(), "Voice: 2 of 4");
    EXPECT_EQ(app->engine().Find("PracticeLabel")->text(), "Practice follows your child: on");

    // Kept across a launch, each under its own key, and told on the progress page.
    Launch();
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kVoiceVolume), 2);
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kMusicVolume, -1), -1) << "a volume never set was written";
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kEffectsVolume), 3);
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kPlayLimit), 20);
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kPracticeFollows), 1);
    OpenCorner();
    Do("tap ProgressButton");
    EXPECT_EQ(app->engine().Find("ProgressSettings")->text(),
              "Play-time limit: 20 min a day, 20 min left today. Practice follows your child: on");

    // The hold of "Start again" asks; "Keep" keeps, "Clear" clears.
    HoldOn("StartAgainButton");
    EXPECT_TRUE(Shown("ProgressClearQuestion"));
    EXPECT_EQ(app->engine().Find("ProgressClearText")->text(), "Clear all progress?");
    EXPECT_EQ(app->progress().Number(5)[ProgressKind::Asked], 1) << "cleared before the question was answered";
    Do("tap ProgressClearNo");
    EXPECT_FALSE(Shown("ProgressClearQuestion"));
    EXPECT_EQ(app->progress().Number(5)[ProgressKind::Asked], 1);
    HoldOn("StartAgainButton");
    Do("tap ProgressClearYes");
    EXPECT_EQ(app->progress().Number(5)[ProgressKind::Asked], 0);
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kPlayLimit), 20) << "clearing the progress cleared a setting";

    // The settings' own hold asks too; "Reset" writes every default.
    Do("tap CloseProgressButton");
    Do("tap SettingsButton");
    HoldOn("ResetSettingsButton");
    ASSERT_TRUE(Shown("SettingsResetQuestion"));
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kVoiceVolume), 2) << "reset before the question was answered";
    Do("tap SettingsResetYes");
    EXPECT_FALSE(Shown("SettingsResetQuestion"));
    for (const char* key : {prefkeys::kVoiceVolume, prefkeys::kMusicVolume, prefkeys::kEffectsVolume}) EXPECT_EQ(app->prefs().GetInt(key), 4) << key;
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kPlayLimit), 0);
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kPracticeFollows), 0);
    EXPECT_EQ(app->engine().Find("PracticeLabel")->text(), "Practice follows your child: off");
}

TEST_F(GrownUpsCornerTest, WithTheMusicSwitchedOffAMusicStepPlaysAMomentOfTheSongUnlessTheSwitchComesOnMeanwhile)
{
    const auto lastSongOp = [this] {
        const auto songs = app->events().Named("song");
        return songs.empty() ? std::string() : songs.back()["op"].get<std::string>();
    };
    for (const bool switchOn : {false, true}) {
        Launch();
        // Switched off; the second launch finds it as the first left it.
        if (app->prefs().GetInt(prefkeys::kMusicPref) != 0) Do("tap MusicButton");
        ASSERT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 0);
        OpenCorner();
        Do("tap SettingsButton");
        Do("tap MusicVolumeDown");
        EXPECT_EQ(lastSongOp(), "play") << "the music's step was not heard";
        if (switchOn) {
            // Out of the corner, the switch is in reach before the sample's end.
            Do("tap CloseSettingsButton");
            Do("tap CloseParentsButton");
            Do("tap MusicButton");
            ASSERT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 1);
        }
        Do("wait 3");
        EXPECT_EQ(lastSongOp(), switchOn ? "play" : "pause")
            << (switchOn ? "the sample's end stopped the music switched on" : "the sample went on with the switch off");
    }
}

TEST_F(GrownUpsCornerTest, ADrawingOpensLargeSavesACopyUnderAPlainNameAndGoesOnlyAfterTheQuestion)
{
    ScopedTimeZone zone("Europe/Paris");
    Launch();
    TestDrawingAlbum keeper(*app, BuiltContent());
    for (int i = 0; i < 2; ++i) {
        keeper.album().Keep(Drawing{"paint_paper", 1920, 1080, {{{{100, 100}, {1500, 900}}, 40, {{1, 0, 0, 1}}, false}},
                                    kMorning + i * 60 * kTicksPerSecond});
    }
    keeper.album().Settle();
    OpenCorner();
    Do("tap DrawingsButton");
    Do("frames 2");
    // The newest, kept at 10:01 UTC, is 11:01 in Paris.
    const std::string newest = DrawingFolder::FileName(kMorning + 60 * kTicksPerSecond, 0);
    Do("tap DrawingTile1");
    Do("frames 2");
    ASSERT_TRUE(Shown("DrawingLargePanel"));
    const GameObject& large = *app->engine().Find("DrawingLargePicture");
    EXPECT_TRUE(large.activeInHierarchy()) << "the large picture never came";
    EXPECT_EQ(large.size, (Vec2{1120, 630})) << "a 16:9 painting does not fill the large box";
    EXPECT_EQ(large.picture().rfind("drawings-large/", 0), 0u) << "the small picture is shown stretched: " << large.picture();

    // Two copies: the second takes a name of its own; the album's own files stay as they were.
    for (const char* name : {"Tumbletally drawing 2024-01-04 11.01.00.png", "Tumbletally drawing 2024-01-04 11.01.00 (2).png"}) {
        Do("tap DrawingSaveButton");
        Do("frames 2");
        EXPECT_TRUE(std::filesystem::exists(keeper.folder() / name)) << name;
        EXPECT_EQ(app->engine().Find("DrawingLargeStatus")->text(), std::string("Saved a copy as \"drawings/") + name + "\"");
    }
    EXPECT_EQ(keeper.album().Newest(12).size(), 2u) << "a copy was taken for a drawing of the album's";

    // Delete asks; Keep keeps it.
    Do("tap DrawingDeleteButton");
    EXPECT_TRUE(Shown("DrawingDeleteQuestion"));
    Do("tap DrawingDeleteNo");
    Do("frames 2");
    EXPECT_TRUE(std::filesystem::exists(keeper.folder() / newest)) << "deleted without the question's answer";
    Do("tap DrawingDeleteButton");
    Do("tap DrawingDeleteYes");
    Do("frames 2");
    EXPECT_FALSE(std::filesystem::exists(keeper.folder() / newest));
    EXPECT_FALSE(Shown("DrawingLargePanel"));
    EXPECT_TRUE(Shown("DrawingsPanel"));
    EXPECT_TRUE(Shown("DrawingTile1"));
    EXPECT_FALSE(Shown("DrawingTile2")) << "the deleted drawing still has a place";
    EXPECT_TRUE(std::filesystem::exists(keeper.folder() / "Tumbletally drawing 2024-01-04 11.01.00.png")) << "the copy went with it";
}

}  // namespace
}  // namespace tt
