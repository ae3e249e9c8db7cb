// An audio player attached to a screen object; it reports what it plays and ends with its object.
#pragma once

#include <memory>
#include <string>

namespace tt {

class AudioClip;
class AudioPlayer;
class EventSink;
class Mixer;

class AudioSource {
public:
    // What the player stands for in the trace: an entry of the sound registry or a song.
    enum class Role { Sound, Song };

    AudioSource(Mixer& mixer, EventSink& events, Role role, std::string name, int index);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void SetClip(std::shared_ptr<const AudioClip> clip);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    // A spoken line: the music is turned down while it plays. Songs are music by their role.
    void SetSpeech(bool speech);

    // From the start when stopped or sounding; where it was when paused. A song's clip is
    // decoded ahead, when the mixer does that.
    void Play();
    void Pause();
    // Back to the start; the next Play starts from the beginning. A song's clip forgets its
    // decoded samples (a song's clip is its own: no other player plays it).
    void Stop();

    // Reports a request for a name that no player stands for.
    static void ReportMissing(EventSink& events, Role role, const std::string& op, const std::string& name);

    bool isPlaying() const;
    bool isPaused() const;
    // "playing", "paused" or "stopped", as `dump` shows it.
    const char* StateName() const;

private:
    Mixer& mixer_;
    EventSink& events_;
    AudioPlayer* player_;
    Role role_;
    std::string name_;
    int index_;
};

}  // namespace tt
