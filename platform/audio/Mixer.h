// The mixer: owns the players and sums them into one stereo buffer at kMixRate.
#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioPlayer.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace tt {

// Not thread-safe: when Mix runs on an audio thread, the caller serialises it with every
// other call (for example by locking the audio device around changes).
class Mixer {
public:
    // A new, stopped player owned by the mixer. The pointer stays valid until Remove.
    AudioPlayer* Add();
    // Destroys the player; a pointer the mixer does not own is ignored.
    void Remove(AudioPlayer* player);
    std::size_t playerCount() const { return players_.size() - holes_; }

    // Overwrites `out` with `frames` interleaved stereo frames: the sum of every playing
    // player, clamped to [-1, 1]. Never allocates.
    void Mix(float* out, int frames);

private:
    // In the order they were added, which is the order they are summed in; a removed player
    // leaves a hole until holes are half the list, so that removing every player of a long
    // sound list takes linear time, not quadratic.
    std::vector<std::unique_ptr<AudioPlayer>> players_;
    std::unordered_map<const AudioPlayer*, std::size_t> positions_;
    std::size_t holes_ = 0;
};

}  // namespace tt
