// The mixer: owns the players and sums them into one stereo buffer at kMixRate.
#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioPlayer.h"

#include <memory>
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
    std::size_t playerCount() const { return players_.size(); }

    // Overwrites `out` with `frames` interleaved stereo frames: the sum of every playing
    // player, clamped to [-1, 1]. Never allocates.
    void Mix(float* out, int frames);

private:
    std::vector<std::unique_ptr<AudioPlayer>> players_;
};

}  // namespace tt
