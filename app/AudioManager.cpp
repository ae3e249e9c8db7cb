// The sound registry.
#include "app/AudioManager.h"

#include "app/LiveInstance.h"
#include "app/ParentSettings.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tt {

namespace {

constexpr float kNeverStarted = -1;
// A looping line sounds until it is stopped.
constexpr float kUntilStopped = std::numeric_limits<float>::max();

// A time kept as a float, never after the time itself: a line ends no later than its clip.
float NoLaterThan(double time)
{
    const auto kept = static_cast<float>(time);
    return kept > time ? std::nextafter(kept, -std::numeric_limits<float>::infinity()) : kept;
}

// How long one start of the entry sounds: its clip read at its pitch.
double Length(const Sound& sound)
{
    const AudioClip* clip = sound.clip.data.get();
    if (!clip || clip->rate() <= 0) return 0;
    const double pitch = std::clamp(static_cast<double>(sound.pitch), 1.0 / 64, 64.0);
    return static_cast<double>(clip->frames()) / clip->rate() / pitch;
}

}  // namespace

const ClassInfo& AudioManager::Table()
{
    static const ClassTable<AudioManager> table = ClassTable<AudioManager>("AudioManager")
                                                      .RemovesLaterCopies()
                                                      .Authored("sounds", &AudioManager::sounds)
                                                      .Field("heardUntil", &AudioManager::heardUntil)
                                                      .Action("Play", &AudioManager::Play);
    return table;
}

AudioManager* AudioManager::Instance() { return LiveInstance<AudioManager>::Get(); }

// With no live registry the name is dropped without a report; with one, an unknown name reaches
// Play and is reported there.
void AudioManager::Say(const std::string& name)
{
    if (AudioManager* sounds = Instance()) sounds->Play(name);
}

bool AudioManager::Speaking()
{
    const AudioManager* sounds = Instance();
    return sounds && sounds->VoiceSounding();
}

void AudioManager::SayShowing(const std::string& name, GameObject* speaker)
{
    AudioManager* sounds = Instance();
    if (!sounds) return;
    Sound* sound = FindByName(sounds->sounds, name);
    if (!sound) {
        sounds->Play(name);
        return;
    }
    sounds->PlayAtShowing(static_cast<int>(sound - sounds->sounds.data()), speaker);
}

bool AudioManager::SayWhenQuiet(std::string& line)
{
    AudioManager* sounds = Instance();
    if (line.empty() || !sounds || sounds->VoiceSounding()) return false;
    sounds->Play(line);
    line.clear();
    return true;
}

AudioManager::~AudioManager() { LiveInstance<AudioManager>::Release(*this); }

void AudioManager::OnCreate()
{
    if (!LiveInstance<AudioManager>::Claim(*this)) return;
    Services& services = engine().services();
    // Every player is made now, so that playing later is only a lookup and a start.
    AttachPlayers(sounds, gameObject(), services.mixer, services.events, AudioSource::Role::Sound);
    heardUntil.assign(sounds.size(), kNeverStarted);
    // The grown-ups' volumes hold from the first sound of the run.
    ParentSettings::ApplyVolumes(services);
}

void AudioManager::OnFrame()
{
    speakers_.Follow([this](std::size_t position) { return SoundingAt(position); });
    // What waits for quiet, and the speakers' marks, change when a line ends: a frame is asked for
    // when each sounding line is heard out, and in every frame while a player outlasts its line.
    const double now = engine().time();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& sound = sounds[i];
        const float until = i < heardUntil.size() ? heardUntil[i] : kNeverStarted;
        if (until == kUntilStopped) continue;
        if (now < until) {
            engine().RequestFrameBy(until);
        } else if (sound.source && sound.source->isPlaying() && !sound.loop) {
            engine().RequestFrameBy(now);
        }
    }
}

void AudioManager::Play(const std::string& name)
{
    Sound* sound = FindByName(sounds, name);
    if (!sound) {
        AudioSource::ReportMissing(engine().services().events, AudioSource::Role::Sound, "play", name);
        return;
    }
    Start(static_cast<std::size_t>(sound - sounds.data()));
}

void AudioManager::PlayAt(int position)
{
    if (At(position)) Start(static_cast<std::size_t>(position));
}

void AudioManager::PlayAtShowing(int position, GameObject* speaker)
{
    if (!At(position)) return;
    Start(static_cast<std::size_t>(position));
    // An entry without a player never sounds, so nothing is shown saying it.
    if (speaker && sounds[static_cast<std::size_t>(position)].source) speakers_.Mark(*speaker, static_cast<std::size_t>(position));
}

void AudioManager::Stop(const std::string& name)
{
    Sound* sound = FindByName(sounds, name);
    if (!sound || !sound->source) return;
    sound->source->Stop();
    const auto position = static_cast<std::size_t>(sound - sounds.data());
    if (position < heardUntil.size() && heardUntil[position] > engine().time()) {
        heardUntil[position] = NoLaterThan(engine().time());
    }
}

// The pointer leads into the vector itself, so it holds only while the list is not resized. With
// four entries, 3 is the last valid position.
Sound* AudioManager::At(int position)
{
    if (position < 0 || position >= static_cast<int>(sounds.size())) return nullptr;
    return &sounds[static_cast<std::size_t>(position)];
}

bool AudioManager::VoiceSounding() const
{
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].speech() && SoundingAt(i)) return true;
    }
    return false;
}

bool AudioManager::Sounding(const std::string& name) const
{
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].name == name) return SoundingAt(i);
    }
    return false;
}

bool AudioManager::HasPlayed(const std::string& name) const
{
    for (std::size_t i = 0; i < sounds.size() && i < heardUntil.size(); ++i) {
        if (sounds[i].name == name) return heardUntil[i] != kNeverStarted;
    }
    return false;
}

bool AudioManager::SoundingAt(std::size_t position) const
{
    // The clock decides, not only the player: an output that mixes ahead of what is heard ends
    // a player before its last words have been heard.
    if (position < heardUntil.size() && engine().time() < heardUntil[position]) return true;
    const Sound& sound = sounds[position];
    return sound.source && sound.source->isPlaying();
}

void AudioManager::Start(std::size_t position)
{
    Sound& sound = sounds[position];
    if (!sound.source) return;
    sound.source->Play();
    if (position < heardUntil.size()) {
        heardUntil[position] = sound.loop ? kUntilStopped : NoLaterThan(engine().time() + Length(sound));
    }
}

}  // namespace tt
