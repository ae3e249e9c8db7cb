// The finger-painting screen as built: its song follows the switch, the demonstration finger with
// its spoken invitation, a stroke taken back by the undo button, and paint that keeps to the sheet.
#include "app/AllBehaviours.h"
#include "app/AudioManager.h"
#include "app/PrefKeys.h"
#include "app/SoundTimeline.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/sdl/TestDrawingAlbum.h"
#include "platform/services/PreferenceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tt {
namespace {

// Runs the painting screen from the built content, taken from TT_TEST_CONTENT or else from the
// folder "content", and drives it with the same taps and drags a child would make. Results are
// read from the event log, from the scene's objects and, for kept paintings, from the pixels of
// the saved file compared with the bare paper. A test launches the app first and only then
// attaches the album keeper to it; a keeper from an earlier launch has to go before the next one.
// Many waits follow the screen's own timing: the finger and the invitation start at 0.5 s, and the
// finger is hidden at 5 s.
std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

class Game2Test : public ::testing::Test {
protected:
    Game2Test() { RegisterAllBehaviours(registry); }

    // Can be called several times in one test: each call makes a new app with an event log of its
    // own. The music preference is written before Start so that the screen already opens with it.
    void Launch(int musicPref)
    {
        app = std::make_unique<TestApp>(BuiltContent(), registry);
        app->prefs().SetInt(prefkeys::kMusicPref, musicPref);
        ASSERT_TRUE(app->Start("Game2")) << app->LogText();
    }
    void Do(const std::string& line) { ASSERT_EQ(app->Do(line), "ok") << line; }
    // The song operations so far, as "play Game2Song".
    std::vector<std::string> Songs() const
    {
        std::vector<std::string> ops;
        for (const auto& e : app->events().Named("song")) ops.push_back(e["op"].get<std::string>() + " " + e["name"].get<std::string>());
        return ops;
    }
    std::string SwitchPicture() const { return app->engine().Find("MusicButton")->picture(); }

    BehaviourRegistry registry;
    std::unique_ptr<TestApp> app;
    // Goes before the app it keeps drawings for.
    std::unique_ptr<TestDrawingAlbum> keeper;
};

TEST_F(Game2Test, TheSongIsHeardExactlyWhileTheSwitchSaysOn)
{
    struct Case {
        int musicPref;
        std::vector<std::string> atStart;
        const char* pictureAtStart;
    };
    const Case cases[] = {
        {1, {"play Game2Song"}, "music_on"},
        {0, {}, "music_off"},
    };
    for (const Case& c : cases) {
        Launch(c.musicPref);
        app->RunFor(0.5);
        EXPECT_EQ(Songs(), c.atStart) << "music " << c.musicPref;
        EXPECT_EQ(SwitchPicture(), c.pictureAtStart) << "music " << c.musicPref;
        Do("tap MusicButton");
        Do("tap MusicButton");
        // Two presses bring the switch back to where it began. With music on, the whole log is
        // play, pause, play; with music off it is play, pause, because nothing was logged at the
        // start.
        std::vector<std::string> expected = c.atStart;
        expected.push_back(c.musicPref ? "pause Game2Song" : "play Game2Song");
        expected.push_back(c.musicPref ? "play Game2Song" : "pause Game2Song");
        EXPECT_EQ(Songs(), expected) << "music " << c.musicPref << ": two presses of the switch";
        EXPECT_EQ(SwitchPicture(), c.pictureAtStart) << "music " << c.musicPref;
        EXPECT_TRUE(app->events().Named("song.missing").empty());
    }
}

TEST_F(Game2Test, TheFingerShowsItsStrokeThenTheChildPaintsAndUndoes)
{
    Launch(1);
    // Just past the 0.5 s at which the finger starts its clip.
    app->RunFor(0.6);
    const auto clips = app->events().Named("anim");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.front()["object"], "DemoFinger");
    EXPECT_EQ(clips.front()["clip"], "Finger_A");
    // Brings the total to 5.1 s, past the 5 s at which the finger hides itself.
    app->RunFor(4.5);
    EXPECT_FALSE(app->engine().Find("DemoFinger")->activeSelf()) << "the demonstration finger is still there after 5 s";

    Do("drag 700,500 1100,600 0.3");
    ASSERT_NE(app->engine().Find("Line1"), nullptr) << "a drag on the paper paints a stroke";
    Do("tap UndoButton");
    EXPECT_EQ(app->engine().Find("Line1"), nullptr) << "undo left the stroke";
    EXPECT_FALSE(app->events().Named("sound").empty()) << "the undo button clicks";
    Do("tap HomeButton");
    EXPECT_EQ(app->engine().sceneName(), "MainMenu");
    // Only the last operation matters here: whatever came before, the painting song must end with
    // a stop.
    EXPECT_EQ(Songs().back(), "stop Game2Song") << "the painting song goes on at the menu";
}

TEST_F(Game2Test, TheInvitationToPaintComesWithTheFingersStrokeAndNeverOverAnotherLine)
{
    for (const bool lineSounding : {false, true}) {
        Launch(1);
        SoundTimeline heard(*app);
        // Stops short of 0.5 s, so the other line is already sounding when the invitation falls
        // due.
        heard.Run(0.3);
        // As when the category's name, said on the menu, is still being heard.
        if (lineSounding) AudioManager::Say("Game1Intro");
        heard.Run(6);
        const std::string what = lineSounding ? "after another line" : "on a quiet screen";
        // The manager offers its prompt again on every frame, so a prompt not cleared after being
        // said would be heard more than once in these 6 seconds.
        ASSERT_EQ(heard.Times("PaintingPrompt").size(), 1u) << what;
        double expected = 0.5;
        if (lineSounding) {
            const AudioManager& sounds = *AudioManager::Instance();
            const auto other = std::find_if(sounds.sounds.begin(), sounds.sounds.end(), [](const Sound& e) { return e.name == "Game1Intro"; });
            // The entry's index in sounds is also its index in heardUntil, which gives the time
            // when that line ends and the invitation may follow.
            expected = sounds.heardUntil.at(static_cast<std::size_t>(other - sounds.sounds.begin()));
            // Guards the case itself: if the other line ended before the invitation was due,
            // waiting and not waiting would look the same.
            ASSERT_GT(expected, 0.6) << "the other line ends before the finger starts: nothing to wait for";
        }
        // One and a half frames at 60 a second, or 0.025 s, allows for the frame on which the line
        // is said.
        EXPECT_NEAR(heard.Times("PaintingPrompt")[0], expected, 1.5 / 60) << what;
    }
}

TEST_F(Game2Test, LeavingWithAPaintingKeepsItWithThePaperUnderIt)
{
    for (const bool undone : {false, true}) {
        // The keeper belongs to the app that Launch is about to replace, so it must go first.
        keeper.reset();
        Launch(1);
        keeper = std::make_unique<TestDrawingAlbum>(*app, BuiltContent());
        app->RunFor(5.1);
        Do("drag 700,500 1100,600 0.3");
        // Undo brings lineCount back to 0, and KeepDrawing then returns before it takes any copy.
        if (undone) Do("tap UndoButton");
        Do("tap HomeButton");
        // KeepDrawing hands over only a copy of the strokes, and the picture is made outside the
        // frame that asked for it.
        Do("frames 2");
        const std::vector<std::string> files = keeper->Files();
        if (undone) {
            EXPECT_TRUE(files.empty()) << "a painting undone to nothing was kept";
            continue;
        }
        ASSERT_EQ(files.size(), 1u) << "the painting was not kept exactly once: " << app->LogText();
        const ShelfPicture picture = keeper->Decode(keeper->folder() / files[0]);
        const ShelfPicture paper = keeper->Decode(BuiltContent() / "pictures" / "paint_paper.png");
        ASSERT_EQ(picture.width, 1920);
        ASSERT_EQ(picture.height, 1080);
        ASSERT_EQ(paper.width, 1920);
        // Halfway along the drag from 700,500 to 1100,600, so this pixel lies on the stroke. The
        // two points after it are well clear: at x 1000 the stroke is at y 575, far below 300.
        EXPECT_NE(TestDrawingAlbum::Rgb(picture, 900, 550), TestDrawingAlbum::Rgb(paper, 900, 550)) << "no stroke where the child painted";
        EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 300, 900), TestDrawingAlbum::Rgb(paper, 300, 900)) << "the paper is not under the stroke";
        EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 1000, 300), TestDrawingAlbum::Rgb(paper, 1000, 300)) << "paint away from the stroke";
    }
}


// The app's end counts as leaving the screen: the painting on it is kept with the paper under it.
TEST_F(Game2Test, TheAppsEndKeepsThePaintingOnScreen)
{
    Launch(1);
    keeper = std::make_unique<TestDrawingAlbum>(*app, BuiltContent());
    app->RunFor(5.1);
    Do("drag 700,500 1100,600 0.3");
    // Leaves without the home button, so OnQuit has to find the paper itself, by going up from the
    // sheet to the nearest object with a picture.
    Do("quit");
    const std::vector<std::string> files = keeper->Files();
    ASSERT_EQ(files.size(), 1u) << "the painting on screen at the end was not kept: " << app->LogText();
    // Compares the whole list: one save, naming the file found, and no other drawing event.
    EXPECT_EQ(app->events().Named("drawing"), (std::vector<nlohmann::json>{{{"op", "saved"}, {"file", files[0]}}}));
    const ShelfPicture picture = keeper->Decode(keeper->folder() / files[0]);
    const ShelfPicture paper = keeper->Decode(BuiltContent() / "pictures" / "paint_paper.png");
    ASSERT_EQ(picture.width, 1920);
    EXPECT_NE(TestDrawingAlbum::Rgb(picture, 900, 550), TestDrawingAlbum::Rgb(paper, 900, 550)) << "no stroke where the child painted";
    EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 300, 900), TestDrawingAlbum::Rgb(paper, 300, 900)) << "the paper is not under the stroke";
}

TEST_F(Game2Test, PaintRunningOffTheSheetStopsAtItsEdgeInTheKeptPainting)
{
    Launch(1);
    keeper = std::make_unique<TestDrawingAlbum>(*app, BuiltContent());
    app->RunFor(5.1);
    // From the sheet out over its left edge (x 267) onto the wall, and down over its bottom edge (y 1001).
    Do("drag 600,500 60,500 0.3");
    Do("drag 1000,300 1000,1070 0.3");
    Do("tap HomeButton");
    Do("frames 2");
    ASSERT_EQ(keeper->Files().size(), 1u) << app->LogText();
    const ShelfPicture picture = keeper->Decode(keeper->folder() / keeper->Files()[0]);
    const ShelfPicture paper = keeper->Decode(BuiltContent() / "pictures" / "paint_paper.png");
    ASSERT_EQ(picture.width, paper.width);
    // Each pair of points lies on the path of one drag, one on either side of the sheet's edge.
    // Here x 300 is 33 pixels inside the left edge at 267, and x 120 is outside it though the
    // finger went on to 60. Below, y 990 is 11 pixels inside the bottom edge at 1001, and y 1040
    // is outside it.
    EXPECT_NE(TestDrawingAlbum::Rgb(picture, 300, 500), TestDrawingAlbum::Rgb(paper, 300, 500)) << "no paint on the sheet";
    EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 120, 500), TestDrawingAlbum::Rgb(paper, 120, 500)) << "paint on the wall left of the sheet";
    EXPECT_NE(TestDrawingAlbum::Rgb(picture, 1000, 990), TestDrawingAlbum::Rgb(paper, 1000, 990)) << "the stroke stops short of the sheet's bottom";
    EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 1000, 1040), TestDrawingAlbum::Rgb(paper, 1000, 1040)) << "paint on the wall below the sheet";
}


TEST_F(Game2Test, HomeAndUndoSitInTheSamePlacesAtTheSameSizesOnBothDrawingScreens)
{
    // Opens the scene in a new app and returns plain numbers, so nothing read from one screen
    // depends on its app still being there when the other is opened. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    const auto placeOn = [&](const std::string& scene, const std::string& name) {
        app = std::make_unique<TestApp>(BuiltContent(), registry);
        EXPECT_TRUE(app->Start(scene)) << app->LogText();
        const GameObject* button = app->engine().Find(name);
        EXPECT_NE(button, nullptr) << scene << " has no " << name;
        // The size is multiplied by the button's own scale, so a large button scaled down equals a
        // small one at full scale.
        return button ? std::array<float, 4>{button->WorldPosition().x, button->WorldPosition().y, button->size.x * button->scale.x,
                                             button->size.y * button->scale.y}
                      : std::array<float, 4>{};
    };
    for (const char* name : {"HomeButton", "UndoButton"}) {
        // A button missing from both screens would give two equal arrays of zeros; the null check
        // inside placeOn is what fails then.
        EXPECT_EQ(placeOn("Tracing", name), placeOn("Game2", name))
            << "a child finds " << name << " in one place on one drawing screen and elsewhere on the other";
    }
}

}  // namespace
}  // namespace tt
