// The music player, its default preference, and the music switch.
#include "app/AppBehaviours.h"
#include "app/MusicManager.h"
#include "app/MusicOnOff.h"
#include "app/PrefKeys.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Runs the music player and its switch inside a whole headless app, on three generated screens
// that share one song list. Tests begin with Launch, which builds a new app over the same
// preference file, so a choice stored in one launch is read by the next. They then call the player
// or tap the switch, and read back song state, picture, preference and events.
class MusicTest : public ::testing::Test {
protected:
    MusicTest()
    {
        RegisterAppBehaviours(registry);
        content.Clip("tune", 3.0);
        content.Picture("on");
        content.Picture("off");
        // Song() uses the positions in this list. The second ThemeSong, at index 2, is there to
        // show that a repeated name drives only the first entry.
        content.File("songs.json", R"([
            {"name": "ThemeSong", "clip": "tune", "volume": 0.5, "pitch": 1, "loop": true},
            {"name": "Quiz1Song", "clip": "tune", "volume": 0.5, "pitch": 1, "loop": true},
            {"name": "ThemeSong", "clip": "tune", "volume": 0.5, "pitch": 1, "loop": true}
        ])");
        // The switch maps Counting to CountingSong, which the list lacks, so its calls there find
        // no song to change.
        for (const char* screen : {"MainMenu", "Quiz1", "Counting"}) {
            content.Scene(screen, R"({"objects": [
                {"name": "Music", "components": [{"type": "MusicManager", "fields": {"songs": "songs.json"}}]},
                {"name": "Switch", "position": [100, 100], "size": [100, 100], "picture": "on",
                 "button": [{"target": "Switch", "action": "MusicOnOff.MusicSwitch"}],
                 "components": [{"type": "MusicOnOff", "fields": {"musicOn": "on", "musicOff": "off"}}]}]})");
        }
    }

    void Launch(const std::string& screen)
    {
        // The old app must be gone before the new one opens the same preference file; assigning
        // alone would build the new one first.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, 1, prefsDir.Path() / "prefs.sqlite3");
        ASSERT_TRUE(app->Start(screen));
    }
    // Looks the manager up on every call, because each launch replaces it.
    Sound& Song(int index) { return MusicManager::Instance()->songs[static_cast<std::size_t>(index)]; }
    std::string SwitchPicture() { return app->engine().Find("Switch")->picture(); }

    // Members are destroyed in reverse order, so the app goes before the registry, content and
    // folder it was built from.
    BehaviourRegistry registry;
    TestContent content;
    TempDir prefsDir;
    std::unique_ptr<TestApp> app;
};

TEST_F(MusicTest, CreationWritesTheDefaultOnlyWhenAbsent)
{
    Launch("MainMenu");
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 1);
    EXPECT_EQ(SwitchPicture(), "on");
    app->Do("tap Switch");
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 0);

    // The key now exists, so creation leaves the 0 alone and the switch starts with its off
    // picture.
    Launch("MainMenu");
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 0) << "a stored choice survives the next launch";
    EXPECT_EQ(SwitchPicture(), "off");
}

TEST_F(MusicTest, PlayPauseStopFollowThePlayerRules)
{
    Launch("MainMenu");
    MusicManager& music = *MusicManager::Instance();
    music.Play("ThemeSong");
    app->RunFor(1.0);
    music.Pause("ThemeSong");
    app->RunFor(1.0);
    music.Play("ThemeSong");
    app->RunFor(1.9);
    // Resumed at 1 s of a 3 s loop, the song is now at 2.9 s: still in its first pass.
    EXPECT_TRUE(Song(0).source->isPlaying());
    music.Stop("ThemeSong");
    EXPECT_FALSE(Song(0).source->isPlaying());
    EXPECT_FALSE(Song(0).source->isPaused());
    EXPECT_FALSE(Song(2).source->isPlaying()) << "only the first song of a name is driven";
    music.Play("NoSuchSong");
    EXPECT_EQ(app->events().Named("song.missing").size(), 1u);

    std::vector<std::string> ops;
    for (const auto& e : app->events().Named("song")) ops.push_back(e["op"].get<std::string>());
    // The failed play of NoSuchSong is not in this list, because it was logged as song.missing
    // instead.
    EXPECT_EQ(ops, (std::vector<std::string>{"play", "pause", "play", "stop"}));
}

TEST_F(MusicTest, TheSwitchPausesAndPlaysItsScreensSong)
{
    struct Case {
        std::string screen;
        int song;  // -1: the screen has no song of its own
    };
    for (const Case& c : {Case{"MainMenu", 0}, Case{"Quiz1", 1}, Case{"Counting", -1}}) {
        Launch(c.screen);
        // The three cases share one store, so each sets its own starting choice.
        app->prefs().SetInt(prefkeys::kMusicPref, 1);
        // On Counting the theme plays instead, to give the switch a song that it must leave alone.
        MusicManager::Instance()->Play(c.song >= 0 ? Song(c.song).name : "ThemeSong");
        app->Do("tap Switch");
        EXPECT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 0) << c.screen;
        EXPECT_EQ(SwitchPicture(), "off") << c.screen;
        if (c.song >= 0) {
            EXPECT_TRUE(Song(c.song).source->isPaused()) << c.screen;
        } else {
            EXPECT_TRUE(Song(0).source->isPlaying()) << c.screen << ": other songs are left alone";
        }
        app->Do("tap Switch");
        EXPECT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 1) << c.screen;
        EXPECT_EQ(SwitchPicture(), "on") << c.screen;
        if (c.song >= 0) {
            EXPECT_TRUE(Song(c.song).source->isPlaying()) << c.screen;
        }
    }
}

TEST_F(MusicTest, AnyStoredValueButZeroShowsOnAndOnlyOneCountsAsOn)
{
    Launch("MainMenu");
    // The switch reads the preference when it starts, so the 7 shows only after another launch.
    app->prefs().SetInt(prefkeys::kMusicPref, 7);
    Launch("MainMenu");
    EXPECT_EQ(SwitchPicture(), "on");
    app->Do("tap Switch");
    // 7 is not 1, so the switch turns music on and stores 1.
    EXPECT_EQ(app->prefs().GetInt(prefkeys::kMusicPref), 1);
}

}  // namespace
}  // namespace tt
