// The mixer: owns the players and sums them into one stereo buffer at kMixRate, the music
// ducked under speech and the sum held under a ceiling.
#pragma once

#include "platform/audio/AheadDecoder.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioPlayer.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tt {

// Not thread-safe: when Mix runs on an audio thread, the caller serialises it with every
// other call (for example by locking the audio device around changes).
class Mixer {
public:
    // The music's gain while a voice plays: 10 dB down, so speech stands well clear of it.
    static constexpr float kDuckGain = 0.316f;
    // The highest sample the mix ever gives (-1 dBFS): louder sums are turned down smoothly.
    static constexpr float kCeiling = 0.891f;

    // A new, stopped player owned by the mixer. The pointer stays valid until Remove.
    AudioPlayer* Add();
    // Destroys the player; a pointer the mixer does not own is ignored.
    void Remove(AudioPlayer* player);
    std::size_t playerCount() const { return players_.size() - holes_; }

    // Overwrites `out` with `frames` interleaved stereo frames: the sum of every playing
    // player, the music bus ducked while a voice plays, limited to kCeiling. Never allocates.
    void Mix(float* out, int frames);

    // A gain on every player of one bus (the voice, the music, the effects), on top of each
    // player's own volume: 1 at first. Clamped to [0, 1]; NaN is ignored. Heard from the next
    // block mixed, and a change of the bus's sounding players (see changed()).
    void SetBusGain(AudioPlayer::Bus bus, float gain);
    float busGain(AudioPlayer::Bus bus) const { return busGains_[static_cast<std::size_t>(bus)]; }

    // Whether any player is playing: an output may rest while none is.
    bool Sounding() const
    {
        for (const AudioPlayer* player : sounding_) {
            if (player->isPlaying()) return true;
        }
        return false;
    }

    // The music's gain now: 1, or on its way to kDuckGain and back.
    float musicGain() const { return duck_; }

    // With it on, DecodeAhead decodes a clip whole on a worker thread, so that the audio thread
    // only mixes it; off (as at first), clips decode as they play, all on the mixing thread.
    void SetDecodingAhead(bool on);
    void DecodeAhead(std::shared_ptr<const AudioClip> clip);
    // Null while decoding ahead is off.
    const AheadDecoder* aheadDecoder() const { return ahead_.get(); }

    // Mixing ahead and going back. An output that queues a good part of a second with the
    // sound server (so that it wakes a few times a second, not a hundred) must still let a tap
    // be heard at once: when the players change, it mixes again from just ahead of what is
    // being heard and writes that over what it had queued. For that the mixer keeps, at the
    // start of each of the last `blocks` blocks it mixed, where every sounding player was and
    // how far the duck and the limiter had come (0, as at first, keeps nothing).
    void KeepCheckpoints(std::size_t blocks);
    // Frames mixed so far, counted from the mixer's making and set back by RewindTo.
    std::uint64_t mixedFrames() const { return mixed_; }
    // Whether a player was started, stopped, paused or set otherwise since the last Mix or
    // RewindTo (setting a value it already has is no change).
    bool changed() const { return !changed_.empty(); }
    // Goes back to the first checkpoint at or after `frame` (or the earliest one kept, when
    // `frame` is before it), so that the next Mix starts there: players changed since the last
    // mix keep what the change made of them (a paused one takes the position it had there),
    // every other player, the duck and the limiter are as they were there. Returns the frame
    // gone back to; mixedFrames() when no checkpoint lies at or after `frame` (nothing moves).
    // The checkpoints are used up: a later call never goes back before this one's frame.
    std::uint64_t RewindTo(std::uint64_t frame);

private:
    friend class AudioPlayer;
    // Frames mixed per pass: the music and the rest are summed apart, then joined.
    static constexpr int kBlockFrames = 256;

    void MixBlock(float* out, int frames);
    // A block with nothing playing: silence, with the duck and the limiter coming back to rest.
    void MixQuietBlock(float* out, int frames);
    // With the duck and the limiter at rest the join is a plain sum: writes it into `out`, and
    // says whether it stayed under the ceiling (otherwise the limiter must have its way).
    bool JoinUnderCeiling(float* out, std::size_t samples) const;
    bool VoicePlaying() const;
    // Called by a player of this mixer when it starts: it is summed from the next block on.
    void Listen(AudioPlayer& player);
    // Called by a player of this mixer when something outside the mix changes it.
    void Changed(AudioPlayer& player, AudioPlayer::Change change);
    void ForgetChanges();
    // Notes where the sounding players are at the start of the block about to be mixed.
    void Checkpoint();

    // Where one sounding player was at the start of a block.
    struct PlayerMark {
        AudioPlayer* player;
        AudioPlayer::State state;
        double position;
    };
    struct Mark {
        std::uint64_t frame = 0;
        float duck = 1.0f;
        float limit = 1.0f;
        std::vector<PlayerMark> players;
    };

    // In the order they were added, which is the order they are summed in; a removed player
    // leaves a hole until holes are half the list, so that removing every player of a long
    // sound list takes linear time, not quadratic.
    std::vector<std::unique_ptr<AudioPlayer>> players_;
    std::unordered_map<const AudioPlayer*, std::size_t> positions_;
    std::size_t holes_ = 0;
    std::uint64_t added_ = 0;
    // The players that were started and have not been seen stopped or paused since, in the
    // order of players_: a screen holds a hundred and more players, and only these few are
    // visited each block. A player leaves the list in the block it is found quiet.
    std::vector<AudioPlayer*> sounding_;

    std::array<float, kBlockFrames * kMixChannels> music_{};
    std::array<float, kBlockFrames * kMixChannels> rest_{};
    float duck_ = 1.0f;
    float limit_ = 1.0f;
    std::array<float, 3> busGains_{1.0f, 1.0f, 1.0f};
    std::unique_ptr<AheadDecoder> ahead_;

    std::uint64_t mixed_ = 0;
    // The players changed since the last mix.
    std::vector<AudioPlayer*> changed_;
    // A ring of checkpoints, the oldest at marksStart_; empty while none are kept.
    std::vector<Mark> marks_;
    std::size_t marksStart_ = 0;
    std::size_t marksCount_ = 0;
};

}  // namespace tt
