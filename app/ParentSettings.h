// The grown-ups' settings as the preference store keeps them: the volumes, the play-time limit and
// the practice that follows the child, each read with its default when it was never set.
#pragma once

#include <array>

namespace tt {

class PreferenceStore;
struct Services;

enum class Channel { Voice, Music, Effects };

class ParentSettings {
public:
    // Volumes go from 0 (off) to kFullVolume in whole steps.
    static constexpr int kFullVolume = 4;
    // The play-time limits a grown-up may choose, in minutes a day; 0 is no limit.
    static constexpr std::array<int, 4> kPlayLimits = {0, 10, 20, 30};

    // A stored step outside 0..kFullVolume reads as full.
    static int Volume(const PreferenceStore& prefs, Channel channel);
    // The gain of a step: each step below full halves the loudness or more, off is silence.
    static float Gain(int step);
    // Stores the step (held to 0..kFullVolume) and turns the channel to it at once.
    static void SetVolume(Services& services, Channel channel, int step);
    // Turns every channel of the mix to its stored volume.
    static void ApplyVolumes(Services& services);

    // A stored value that is not one of kPlayLimits reads as no limit.
    static int PlayLimitMinutes(const PreferenceStore& prefs);
    static void SetPlayLimitMinutes(PreferenceStore& prefs, int minutes);

    static bool PracticeFollows(const PreferenceStore& prefs);
    static void SetPracticeFollows(PreferenceStore& prefs, bool on);

    // Every setting back to its default, written as such, and the mix turned back to full.
    static void Reset(Services& services);
};

}  // namespace tt
