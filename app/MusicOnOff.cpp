// The music switch.
#include "app/MusicOnOff.h"

#include "app/MusicManager.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/PreferenceStore.h"

#include <array>
#include <utility>

namespace tt {

namespace {

// The song the switch pauses and plays on each screen. Every screen whose song the list holds is
// here, so that the switch's picture always says whether music is heard.
constexpr std::array<std::pair<const char*, const char*>, 10> kSongs = {{
    {"MainMenu", "ThemeSong"},
    {"Quiz1", "Quiz1Song"},
    {"Quiz2", "Quiz2Song"},
    {"Game1", "Game1Song"},
    {"Sequence", "SequenceSong"},
    {"Counting", "CountingSong"},
    {"CountingWithFingers", "CountingWithFingersSong"},
    {"Numbers", "NumbersSong"},
    {"Type", "TypeSong"},
    {"Game2", "Game2Song"},
}};

}  // namespace

const ClassInfo& MusicOnOff::Table()
{
    static const ClassTable<MusicOnOff> table = ClassTable<MusicOnOff>("MusicOnOff")
                                                    .Authored("musicOn", &MusicOnOff::musicOn)
                                                    .Authored("musicOff", &MusicOnOff::musicOff)
                                                    .Field("image", &MusicOnOff::image)
                                                    .Field("sceneName", &MusicOnOff::sceneName)
                                                    .Field("songName", &MusicOnOff::songName)
                                                    .Action("MusicSwitch", &MusicOnOff::MusicSwitch);
    return table;
}

std::string MusicOnOff::SongForScene(const std::string& scene)
{
    for (const auto& [screen, song] : kSongs) {
        if (scene == screen) return song;
    }
    return "";
}

void MusicOnOff::OnStart()
{
    image = &gameObject();
    const bool on = engine().services().prefs.GetInt(prefkeys::kMusicPref) != 0;
    Show(on ? musicOn : musicOff);
    sceneName = engine().sceneName();
    songName = SongForScene(sceneName);
}

void MusicOnOff::MusicSwitch()
{
    PreferenceStore& prefs = engine().services().prefs;
    // Screens without a song of their own flip only the picture and the stored choice.
    MusicManager* music = songName.empty() ? nullptr : MusicManager::Instance();
    if (prefs.GetInt(prefkeys::kMusicPref) == 1) {
        if (music) music->Pause(songName);
        Show(musicOff);
        prefs.SetInt(prefkeys::kMusicPref, 0);
    } else {
        if (music) music->Play(songName);
        Show(musicOn);
        prefs.SetInt(prefkeys::kMusicPref, 1);
    }
}

void MusicOnOff::Show(const PictureRef& picture)
{
    if (image && !picture.empty()) image->SetPicture(picture.name);
}

}  // namespace tt
