// The grown-ups' settings.
#include "app/ParentSettings.h"

#include "app/PrefKeys.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Services.h"
#include "platform/services/PreferenceStore.h"

#include <algorithm>

namespace tt {

namespace {

// -20 dB, -12 dB and -6 dB under full: steps a grown-up hears apart on a small speaker.
constexpr std::array<float, ParentSettings::kFullVolume + 1> kGains = {0.0f, 0.1f, 0.25f, 0.5f, 1.0f};

// The return after the switch answers as Voice for a value outside the enumerators, just as BusOf
// does.
const char* KeyOf(Channel channel)
{
    switch (channel) {
    case Channel::Voice: return prefkeys::kVoiceVolume;
    case Channel::Music: return prefkeys::kMusicVolume;
    case Channel::Effects: return prefkeys::kEffectsVolume;
    }
    return prefkeys::kVoiceVolume;
}

// Must stay paired with KeyOf: a mismatch would store one channel's volume while changing the
// sound of another.
AudioPlayer::Bus BusOf(Channel channel)
{
    switch (channel) {
    case Channel::Voice: return AudioPlayer::Bus::Voice;
    case Channel::Music: return AudioPlayer::Bus::Music;
    case Channel::Effects: return AudioPlayer::Bus::Effect;
    }
    return AudioPlayer::Bus::Voice;
}

// ApplyVolumes and Reset walk this list, so a channel left out would be neither applied nor reset.
constexpr std::array<Channel, 3> kChannels = {Channel::Voice, Channel::Music, Channel::Effects};

}  // namespace

int ParentSettings::Volume(const PreferenceStore& prefs, Channel channel)
{
    const int step = prefs.GetInt(KeyOf(channel), kFullVolume);
    // An out-of-range stored step reads as full, not as the nearest step: -1 gives full here,
    // while SetVolume clamps -1 to 0, which is silence.
    return step >= 0 && step <= kFullVolume ? step : kFullVolume;
}

// The clamp keeps the index inside kGains; step 3 gives 0.5.
float ParentSettings::Gain(int step) { return kGains[static_cast<std::size_t>(std::clamp(step, 0, kFullVolume))]; }

void ParentSettings::SetVolume(Services& services, Channel channel, int step)
{
    // Clamped once, before both uses, so the stored step and the gain now heard agree.
    step = std::clamp(step, 0, kFullVolume);
    services.prefs.SetInt(KeyOf(channel), step);
    services.mixer.SetBusGain(BusOf(channel), Gain(step));
}

// Brings the mixer in line with the stored steps and writes nothing back to the preferences.
void ParentSettings::ApplyVolumes(Services& services)
{
    for (Channel channel : kChannels) services.mixer.SetBusGain(BusOf(channel), Gain(Volume(services.prefs, channel)));
}

int ParentSettings::PlayLimitMinutes(const PreferenceStore& prefs)
{
    const int minutes = prefs.GetInt(prefkeys::kPlayLimit, 0);
    // A stored number that is not in kPlayLimits reads as 0, the same as a missing one.
    return std::find(kPlayLimits.begin(), kPlayLimits.end(), minutes) != kPlayLimits.end() ? minutes : 0;
}

void ParentSettings::SetPlayLimitMinutes(PreferenceStore& prefs, int minutes)
{
    if (std::find(kPlayLimits.begin(), kPlayLimits.end(), minutes) == kPlayLimits.end()) minutes = 0;
    prefs.SetInt(prefkeys::kPlayLimit, minutes);
}

// Only a stored 1 counts as on; a missing key or any other number reads as off.
bool ParentSettings::PracticeFollows(const PreferenceStore& prefs) { return prefs.GetInt(prefkeys::kPracticeFollows, 0) == 1; }

void ParentSettings::SetPracticeFollows(PreferenceStore& prefs, bool on) { prefs.SetInt(prefkeys::kPracticeFollows, on ? 1 : 0); }

void ParentSettings::Reset(Services& services)
{
    // Going through SetVolume changes the mixer at once, along with the stored steps.
    for (Channel channel : kChannels) SetVolume(services, channel, kFullVolume);
    SetPlayLimitMinutes(services.prefs, 0);
    SetPracticeFollows(services.prefs, false);
}

}  // namespace tt
