// The grown-ups' settings page: the three volumes, the play-time limit, the practice that follows
// the child, and a hold to put them all back. Each control takes effect at once and is kept.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class SettingsPage : public BehaviourOf<SettingsPage> {
public:
    static const ClassInfo& Table();
    // How long a sample of the music plays when the screens' music is switched off.
    static constexpr double kMusicSampleFor = 2.5;

    // Authored: set by the screen file.
    // The grown-ups' card, put away while the page shows.
    ObjectRef card;
    ObjectRef page;
    // Per channel (voice, music, effects): the bar that fills to its volume and the words for it.
    std::vector<ObjectRef> volumeFills;
    std::vector<ObjectRef> volumeLabels;
    // One per play-time limit (off, 10, 20, 30), and the picture of the one chosen and the others.
    std::vector<ObjectRef> limitButtons;
    PictureRef chosen;
    PictureRef notChosen;
    ObjectRef practiceButton;
    ObjectRef practiceLabel;
    // The question asked before the settings are put back, once the hold is done.
    ObjectRef resetQuestion;
    // What the page says it did, in words.
    ObjectRef statusLabel;
    // Set by code: the song heard as a sample of the music volume, while it plays.
    std::string sampling;

    void ShowSettings();
    void HideSettings();
    // Channels by number: 0 voice, 1 music, 2 effects. Each step is heard as it is set.
    void VolumeDown(int channel);
    void VolumeUp(int channel);
    // Minutes a day: 0, 10, 20 or 30.
    void PlayLimit(int minutes);
    void PracticeSwitch();
    // Bound to the hold of "Reset settings": asks first.
    void AskReset();
    void ResetSettings();
    void KeepSettings();
    void EndMusicSample();

private:
    void StepVolume(int channel, int by);
    void Refresh();
    void Say(const std::string& text);
};

}  // namespace tt
