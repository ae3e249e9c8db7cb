// The activity screen shell.
#include "app/UIManager_v2.h"

#include "app/AudioManager.h"
#include "app/HomeButton.h"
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

// Tested in this order; the first match wins.
constexpr std::array<std::pair<const char*, double>, 9> kWaits = {{
    {"Right", 4},
    {"Wrong", 1.5},
    {"ChangeLetters", 1},
    {"ChangeFlashcard", 4},
    {"ChangeFlashcard2", 6},
    {"RepeatQuestion", 1},
    {"Right_Short", 1.5},
    {"Right_Quiz1", 5},
    {"Right_Quiz2", 5},
}};

// Keyed by screen name: the sound said when the screen starts, and the seconds until
// CompleteInitiation is due. "Numbers" says "NumbersIntro" and has its cover lifted after 7 s.
constexpr std::array<std::pair<const char*, UIManager_v2::Intro>, 9> kIntros = {{
    {"Counting", {"CountingIntro", 2.5}},
    {"CountingWithFingers", {"CountingWithFingersIntro", 4}},
    {"Numbers", {"NumbersIntro", 7}},
    {"Type", {"TypeIntro", 2}},
    {"Sequence", {"SequenceIntro", 2.5}},
    {"Tracing", {"TracingIntro", 3.5}},
    {"Quiz1", {"Quiz1Intro", 5}},
    {"Quiz2", {"Quiz2Intro", 2}},
    {"Game1", {"Game1Intro", 3}},
}};

// The registry entry that the "Alphabet" screen's own sound sits at.
constexpr int kAlphabetSoundPosition = 123;

}  // namespace

const ClassInfo& UIManager_v2::Table()
{
    // Built on the first call and shared by later ones. The quoted names are the ones screen files
    // write, so renaming a member here means changing those files too.
    static const ClassTable<UIManager_v2> table = ClassTable<UIManager_v2>("UIManager_v2")
                                                      .Field("sceneName", &UIManager_v2::sceneName)
                                                      .Field("initiationComplete", &UIManager_v2::initiationComplete)
                                                      .Authored("initiationCover", &UIManager_v2::initiationCover)
                                                      .Action("GoHome", &UIManager_v2::GoHome)
                                                      .Action("ClickSFX", &UIManager_v2::ClickSFX)
                                                      .Action("LetterSelectAnimation", &UIManager_v2::LetterSelectAnimation)
                                                      .Action("CompleteInitiation", &UIManager_v2::CompleteInitiation)
                                                      .Action("WaitForAnswer", &UIManager_v2::WaitForAnswer)
                                                      .Action("AnimalSounds", &UIManager_v2::AnimalSounds);
    return table;
}

// Compares whole names, so "Right_Short" gives 1.5 and is not taken for "Right".
double UIManager_v2::WaitTime(const std::string& kind)
{
    for (const auto& [name, seconds] : kWaits) {
        if (kind == name) return seconds;
    }
    // Every time in the table is positive, so a negative result can only mean an unknown kind.
    return -1;
}

const UIManager_v2::Intro* UIManager_v2::IntroFor(const std::string& scene)
{
    for (const auto& [name, intro] : kIntros) {
        // Points into the constant table, so it stays valid for the whole run.
        if (scene == name) return &intro;
    }
    return nullptr;
}

UIManager_v2* UIManager_v2::OnScreen(const Engine& engine)
{
    const GameObject* shell = engine.Find("UIMngr");
    // Null as well when the object exists but carries no shell.
    return shell ? shell->Find<UIManager_v2>() : nullptr;
}

void UIManager_v2::OnCreate() { initiationComplete = false; }

// The screen's name is stored first because the intro, the song and later GoHome all depend on it.
void UIManager_v2::OnStart()
{
    sceneName = engine().sceneName();
    // A tap on the cover does not reach the screen, but a soft ring where it landed shows the
    // child that it was felt.
    if (initiationCover) initiationCover->ringsTaps = true;
    // Without an intro nothing is scheduled: the cover stays as authored and initiationComplete
    // stays false until a wait's lift comes due.
    if (const Intro* intro = IntroFor(sceneName)) {
        AudioManager::Say(intro->sound);
        Invoke("CompleteInitiation", intro->coverTime);
    }
    if (engine().services().prefs.GetInt(prefkeys::kMusicPref) == 1) {
        // The song is found by name alone: "Quiz1" plays "Quiz1Song".
        if (MusicManager* music = MusicManager::Instance()) music->Play(sceneName + "Song");
    }
}

bool UIManager_v2::OnBack() { return HomeButton::Press(engine()); }

void UIManager_v2::GoHome()
{
    if (sceneName == "Alphabet") {
        // A registry too short to hold that entry has nothing there to stop.
        AudioManager* sounds = AudioManager::Instance();
        if (Sound* entry = sounds ? sounds->At(kAlphabetSoundPosition) : nullptr) entry->source->Stop();
    }
    // Asked whatever the music preference says now, and before the scene changes, while sceneName
    // still names the song to stop.
    if (MusicManager* music = MusicManager::Instance()) music->Stop(sceneName + "Song");
    engine().LoadScene("MainMenu");
}

void UIManager_v2::ClickSFX()
{
    AudioManager::Say("Click");
}

void UIManager_v2::LetterSelectAnimation(GameObject* object)
{
    if (object) object->PlayClip("LetterSelectAnimation 2");
}

// Ends both the intro and every timed wait, so it can run many times on one screen; after the
// first time only the cover changes.
void UIManager_v2::CompleteInitiation()
{
    initiationComplete = true;
    if (initiationCover) initiationCover->SetActive(false);
}

// Raises the cover but leaves initiationComplete as it is: a wait does not count as a new intro.
void UIManager_v2::WaitForAnswer(const std::string& kind)
{
    if (initiationCover) initiationCover->SetActive(true);
    // A new request never cancels a pending lift: the first lift to come due drops the cover.
    const double seconds = WaitTime(kind);
    // "Right_Short" followed one second later by "Right" leaves lifts due at 1.5 s and 5 s, and
    // the cover drops at 1.5 s. An unknown kind schedules none, so the cover stays up until some
    // other lift.
    if (seconds >= 0) Invoke("CompleteInitiation", seconds);
}

void UIManager_v2::AnimalSounds(const std::string& soundName)
{
    AudioManager::Say(soundName);
}

}  // namespace tt
