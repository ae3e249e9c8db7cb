// The grown-ups' settings page.
#include "app/SettingsPage.h"

#include "app/AudioManager.h"
#include "app/MusicManager.h"
#include "app/MusicOnOff.h"
#include "app/ParentSettings.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/PreferenceStore.h"

#include <array>

namespace tt {

namespace {

// Shows the stored parent settings and changes them on button presses. Each change is written to
// the preferences through ParentSettings, then Refresh reads them back and redraws every control,
// so the page holds no copy of the settings. The one state kept here is the name of the song being
// sampled, which StepVolume sets and EndMusicSample clears. The arrays run in the same order as
// the authored fills and labels, and an action's channel number is an index into them.
constexpr std::array<Channel, 3> kChannels = {Channel::Voice, Channel::Music, Channel::Effects};
constexpr std::array<const char*, 3> kChannelNames = {"Voice", "Music", "Effects"};
// What each channel plays as it is set: a line of the voice and a pop. The music is its song.
constexpr const char* kVoiceSample = "RightAnswer1";
constexpr const char* kEffectSample = "pop";

void Show(GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

// Null for an index past the end, so a screen that authors fewer bars, labels or buttons than
// there are settings still works: Refresh skips the ones that are absent.
GameObject* At(const std::vector<ObjectRef>& list, std::size_t index)
{
    return index < list.size() ? static_cast<GameObject*>(list[index]) : nullptr;
}

// The two ends get words and the steps between get a count, so step 3 reads "3 of" and then the
// full volume, as long as full is above 3.
std::string StepWords(int step)
{
    if (step <= 0) return "off";
    if (step >= ParentSettings::kFullVolume) return "full";
    return std::to_string(step) + " of " + std::to_string(ParentSettings::kFullVolume);
}

}  // namespace

const ClassInfo& SettingsPage::Table()
{
    // EndMusicSample stands among the actions because StepVolume hands that name to Invoke; the
    // two spellings have to stay the same.
    static const ClassTable<SettingsPage> table = ClassTable<SettingsPage>("SettingsPage")
                                                      .Authored("card", &SettingsPage::card)
                                                      .Authored("page", &SettingsPage::page)
                                                      .Authored("volumeFills", &SettingsPage::volumeFills)
                                                      .Authored("volumeLabels", &SettingsPage::volumeLabels)
                                                      .Authored("limitButtons", &SettingsPage::limitButtons)
                                                      .Authored("chosen", &SettingsPage::chosen)
                                                      .Authored("notChosen", &SettingsPage::notChosen)
                                                      .Authored("practiceButton", &SettingsPage::practiceButton)
                                                      .Authored("practiceLabel", &SettingsPage::practiceLabel)
                                                      .Authored("resetQuestion", &SettingsPage::resetQuestion)
                                                      .Authored("statusLabel", &SettingsPage::statusLabel)
                                                      .Field("sampling", &SettingsPage::sampling)
                                                      .Action("ShowSettings", &SettingsPage::ShowSettings)
                                                      .Action("HideSettings", &SettingsPage::HideSettings)
                                                      .Action("VolumeDown", &SettingsPage::VolumeDown)
                                                      .Action("VolumeUp", &SettingsPage::VolumeUp)
                                                      .Action("PlayLimit", &SettingsPage::PlayLimit)
                                                      .Action("PracticeSwitch", &SettingsPage::PracticeSwitch)
                                                      .Action("AskReset", &SettingsPage::AskReset)
                                                      .Action("ResetSettings", &SettingsPage::ResetSettings)
                                                      .Action("KeepSettings", &SettingsPage::KeepSettings)
                                                      .Action("EndMusicSample", &SettingsPage::EndMusicSample);
    return table;
}

void SettingsPage::ShowSettings()
{
    // The controls are filled in and the last message is cleared while the page is still hidden,
    // and a reset question left open is put away, so the page opens in a known state.
    Refresh();
    Say("");
    Show(resetQuestion, false);
    Show(card, false);
    Show(page, true);
}

void SettingsPage::HideSettings()
{
    Show(resetQuestion, false);
    Show(page, false);
    Show(card, true);
}

void SettingsPage::VolumeDown(int channel) { StepVolume(channel, -1); }

void SettingsPage::VolumeUp(int channel) { StepVolume(channel, 1); }

void SettingsPage::StepVolume(int channel, int by)
{
    // Checked while the number is still signed: -1 cast to an unsigned index would become a huge
    // one, far outside the array.
    if (channel < 0 || channel >= static_cast<int>(kChannels.size())) return;
    Services& services = engine().services();
    const Channel which = kChannels[static_cast<std::size_t>(channel)];
    ParentSettings::SetVolume(services, which, ParentSettings::Volume(services.prefs, which) + by);
    // Drawn from the stored volume and not from the sum above, so the bar and its words show what
    // was kept.
    Refresh();
    switch (which) {
    case Channel::Voice: AudioManager::Say(kVoiceSample); break;
    case Channel::Effects: AudioManager::Say(kEffectSample); break;
    case Channel::Music: {
        // With the screens' music on, the song is playing and the change is heard in it; with it
        // off, a moment of the song is played and paused again, and the switch stays off.
        if (services.prefs.GetInt(prefkeys::kMusicPref) == 1 || !sampling.empty()) break;
        // Reached only with the music switch off and no sample running. A second press during a
        // sample therefore changes the volume but neither restarts the song nor schedules another
        // end.
        const std::string song = MusicOnOff::SongForScene(engine().sceneName());
        MusicManager* music = MusicManager::Instance();
        if (song.empty() || !music) break;
        // Marks the sample as running and remembers which song to pause, as the scene's song is
        // not looked up again when the sample ends.
        sampling = song;
        music->Play(song);
        Invoke("EndMusicSample", kMusicSampleFor);
        break;
    }
    }
}

void SettingsPage::EndMusicSample()
{
    if (sampling.empty()) return;
    // The switch turned on meanwhile keeps the song playing.
    MusicManager* music = MusicManager::Instance();
    if (music && engine().services().prefs.GetInt(prefkeys::kMusicPref) != 1) music->Pause(sampling);
    // Cleared even when nothing was paused; a name left here would make StepVolume skip every
    // later sample.
    sampling.clear();
}

// Stores the limit, then empties the two day marks that hold a value, the second of which
// RestScreen::PlayAgain writes.
void SettingsPage::PlayLimit(int minutes)
{
    PreferenceStore& prefs = engine().services().prefs;
    ParentSettings::SetPlayLimitMinutes(prefs, minutes);
    // A limit chosen now counts from the play of today so far, whatever was reached or opened before.
    if (!prefs.GetString(prefkeys::kRestDay).empty()) prefs.SetString(prefkeys::kRestDay, "");
    if (!prefs.GetString(prefkeys::kPlayAgainDay).empty()) prefs.SetString(prefkeys::kPlayAgainDay, "");
    Refresh();
    // Read back from the preferences, so the message names the limit that was kept: 20 gives "Play
    // ends after 20 minutes a day.", and 0 gives the sentence for no limit.
    const int chosenMinutes = ParentSettings::PlayLimitMinutes(prefs);
    Say(chosenMinutes == 0 ? "No play-time limit." : "Play ends after " + std::to_string(chosenMinutes) + " minutes a day.");
}

void SettingsPage::PracticeSwitch()
{
    PreferenceStore& prefs = engine().services().prefs;
    ParentSettings::SetPracticeFollows(prefs, !ParentSettings::PracticeFollows(prefs));
    Refresh();
}

// Changes no setting; that waits for ResetSettings, while KeepSettings only puts the question
// away.
void SettingsPage::AskReset() { Show(resetQuestion, true); }

void SettingsPage::ResetSettings()
{
    ParentSettings::Reset(engine().services());
    Show(resetQuestion, false);
    Refresh();
    Say("Settings put back.");
}

void SettingsPage::KeepSettings() { Show(resetQuestion, false); }

// Redraws everything from the preferences, whichever setting changed. It leaves the status label
// alone, so callers set their message separately.
void SettingsPage::Refresh()
{
    const PreferenceStore& prefs = engine().services().prefs;
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
        const int step = ParentSettings::Volume(prefs, kChannels[i]);
        // Both sides are made float first, since whole-number division would give 0 for every step
        // below full.
        if (GameObject* fill = At(volumeFills, i)) fill->SetFill(float(step) / float(ParentSettings::kFullVolume));
        if (GameObject* label = At(volumeLabels, i)) label->SetText(std::string(kChannelNames[i]) + ": " + StepWords(step));
    }
    const int minutes = ParentSettings::PlayLimitMinutes(prefs);
    for (std::size_t i = 0; i < ParentSettings::kPlayLimits.size(); ++i) {
        // With 20 stored, the button at the place of 20 in kPlayLimits gets the chosen picture and
        // the others get notChosen. Buttons are matched to limits by position, so limitButtons has
        // to be authored in the order of kPlayLimits.
        const PictureRef& look = ParentSettings::kPlayLimits[i] == minutes ? chosen : notChosen;
        if (GameObject* button = At(limitButtons, i); button && !look.empty()) button->SetPicture(look.name);
    }
    const bool follows = ParentSettings::PracticeFollows(prefs);
    // Needs both pictures, unlike the limit buttons: with just one, the switch would take that
    // picture and then keep it in the other state too.
    if (GameObject* button = practiceButton; button && !chosen.empty() && !notChosen.empty()) {
        button->SetPicture(follows ? chosen.name : notChosen.name);
    }
    if (GameObject* label = practiceLabel) label->SetText(follows ? "Practice follows your child: on" : "Practice follows your child: off");
}

void SettingsPage::Say(const std::string& text)
{
    if (GameObject* label = statusLabel) label->SetText(text);
}

}  // namespace tt
