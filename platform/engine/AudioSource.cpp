// An audio player attached to a screen object.
#include "platform/engine/AudioSource.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/Mixer.h"
#include "platform/services/EventSink.h"

namespace tt {

AudioSource::AudioSource(Mixer& mixer, EventSink& events, Role role, std::string name, int index)
    : mixer_(mixer), events_(events), player_(mixer.Add()), role_(role), name_(std::move(name)), index_(index)
{
    player_->SetBus(role == Role::Song ? AudioPlayer::Bus::Music : AudioPlayer::Bus::Effect);
}

AudioSource::~AudioSource() { mixer_.Remove(player_); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) { player_->SetClip(std::move(clip)); }
void AudioSource::SetVolume(float volume) { player_->SetVolume(volume); }
void AudioSource::SetPitch(float pitch) { player_->SetPitch(pitch); }
void AudioSource::SetLoop(bool loop) { player_->SetLoop(loop); }

void AudioSource::SetSpeech(bool speech)
{
    if (role_ == Role::Sound) player_->SetBus(speech ? AudioPlayer::Bus::Voice : AudioPlayer::Bus::Effect);
}

void AudioSource::Play()
{
    player_->Play();
    // A song plays on and on while its screen shows: decoded whole at once (where the mixer
    // decodes ahead), the audio thread has only to mix it.
    if (role_ == Role::Song && player_->isPlaying()) mixer_.DecodeAhead(player_->clip());
    if (role_ == Role::Sound) {
        events_.Emit("sound", {{"name", name_}, {"index", index_}});
    } else {
        events_.Emit("song", {{"op", "play"}, {"name", name_}});
    }
}

void AudioSource::Pause()
{
    player_->Pause();
    if (role_ == Role::Song) events_.Emit("song", {{"op", "pause"}, {"name", name_}});
}

void AudioSource::Stop()
{
    player_->Stop();
    // A stopped song starts again from its beginning, most often on another visit to its
    // screen: until then its decoded samples give their memory back.
    if (role_ == Role::Song && player_->clip()) player_->clip()->Release();
    if (role_ == Role::Sound) {
        events_.Emit("sound.stop", {{"name", name_}, {"index", index_}});
    } else {
        events_.Emit("song", {{"op", "stop"}, {"name", name_}});
    }
}

void AudioSource::ReportMissing(EventSink& events, Role role, const std::string& op, const std::string& name)
{
    if (role == Role::Sound) {
        events.Emit("sound.missing", {{"name", name}});
    } else {
        events.Emit("song.missing", {{"op", op}, {"name", name}});
    }
}

bool AudioSource::isPlaying() const { return player_->isPlaying(); }
bool AudioSource::isPaused() const { return player_->isPaused(); }

const char* AudioSource::StateName() const
{
    if (isPlaying()) return "playing";
    if (isPaused()) return "paused";
    return "stopped";
}

}  // namespace tt
