// Mixer: player ownership and the summing, clamping mix loop.
#include "platform/audio/Mixer.h"

#include <algorithm>

namespace tt {

AudioPlayer* Mixer::Add()
{
    players_.push_back(std::make_unique<AudioPlayer>());
    return players_.back().get();
}

void Mixer::Remove(AudioPlayer* player)
{
    std::erase_if(players_, [player](const std::unique_ptr<AudioPlayer>& p) { return p.get() == player; });
}

void Mixer::Mix(float* out, int frames)
{
    if (!out || frames <= 0) {
        return;
    }
    float* const end = out + static_cast<std::ptrdiff_t>(frames) * kMixChannels;
    std::fill(out, end, 0.0f);
    for (const std::unique_ptr<AudioPlayer>& player : players_) {
        player->MixInto(out, frames);
    }
    for (float* sample = out; sample != end; ++sample) {
        *sample = std::clamp(*sample, -1.0f, 1.0f);
    }
}

}  // namespace tt
