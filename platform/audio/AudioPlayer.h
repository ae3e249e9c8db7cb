// One player of one clip: play, pause and stop, with volume, pitch and looping.
#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>

namespace tt {

class Mixer;

class AudioPlayer {
public:
    // What the player carries, for the mix: music is turned down while a voice speaks.
    enum class Bus { Effect, Voice, Music };

    // Pitch is held in this range: the read position must always move forward.
    static constexpr float kMinPitch = 1.0f / 64.0f;
    static constexpr float kMaxPitch = 64.0f;

    // Changing the clip stops the player and rewinds it. Null leaves the player silent.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    // A gain applied to every sample (1 leaves the clip as it is).
    void SetVolume(float volume);
    // Clip frames read per output frame at the clip's own rate (a 16 kHz clip is read a third
    // of a frame per output frame at pitch 1): 2 is an octave up at half the length, 0.5 an
    // octave down at twice the length. Clamped to [kMinPitch, kMaxPitch]; NaN is ignored.
    void SetPitch(float pitch);
    // A looping player wraps to the start; otherwise it stops by itself at the end.
    void SetLoop(bool loop);
    void SetBus(Bus bus);

    // Starts from the beginning, unless paused, where it resumes. Without a clip (or with an
    // empty one) it does nothing.
    void Play();
    // Holds the position; only a playing player pauses.
    void Pause();
    // Stops and rewinds to the beginning.
    void Stop();

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Position in the clip, in seconds of the clip (not of output time at this pitch).
    double positionSeconds() const { return clip_ ? position_ / clip_->rate() : 0.0; }
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    bool loop() const { return loop_; }
    Bus bus() const { return bus_; }
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    // Adds `frames` interleaved stereo frames of output to `out` and advances. Does nothing
    // unless playing. Never allocates.
    void MixInto(float* out, int frames);

private:
    friend class Mixer;
    enum class State { Stopped, Playing, Paused };
    // How the player was changed since the mixer last mixed, for a mixer that goes back to mix
    // again what it had mixed ahead: a change of volume, pitch, loop or bus; a pause; a start,
    // stop or new clip. The strongest change counts.
    enum class Change : std::uint8_t { None, Setting, Pause, Transport };

    // Tells the owning mixer (if any) that the player changed.
    void Changed(Change change);
    // Stops at the clip's end, as part of the mix (not a change from outside it).
    void End();

    // The clip frame after `frame` for interpolation: the first frame when looping,
    // silence after the end otherwise.
    void NextFrame(std::int64_t frame, float& left, float& right) const;
    // MixInto for a clip at another rate than the mix: band-limited, not straight-line.
    void MixResampled(float* out, int frames, double step);
    // MixInto for a clip at the mix rate played at its own pitch: each frame as it is.
    void MixUnitStep(float* out, int frames);
    // Moves the read position on by `step` frames of a clip `length` frames long, round a loop;
    // false once a clip that does not loop has ended (the player has stopped).
    bool Advance(double step, double length);
    // MixResampled for a clip at a whole fraction of the mix rate (a 16 kHz voice is a third)
    // played at its own pitch: each output frame falls on one of `ratio` fixed positions
    // between two clip frames, each with its own exact set of taps. False when the player is
    // not on one of those positions (after a change of pitch), and nothing was mixed.
    bool MixWholeRatio(float* out, int frames, int ratio);

    std::shared_ptr<const AudioClip> clip_;
    State state_ = State::Stopped;
    double position_ = 0.0;  // In clip frames.
    float volume_ = 1.0f;
    // volume_ times the channel's volume, set as each block is mixed.
    float gain_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    Bus bus_ = Bus::Effect;
    // The mixer that owns the player, told when it starts so that it mixes only players that
    // sound; and the player's place in the mixer's order of summing.
    Mixer* mixer_ = nullptr;
    std::uint64_t order_ = 0;
    bool listed_ = false;
    Change change_ = Change::None;
};

}  // namespace tt
