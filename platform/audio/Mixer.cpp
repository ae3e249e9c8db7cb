// Mixer: player ownership and the summing, clamping mix loop.
#include "platform/audio/Mixer.h"

#include <algorithm>

namespace tt {

AudioPlayer* Mixer::Add()
{
    players_.push_back(std::make_unique<AudioPlayer>());
    positions_[players_.back().get()] = players_.size() - 1;
    return players_.back().get();
}

void Mixer::Remove(AudioPlayer* player)
{
    const auto found = positions_.find(player);
    if (found == positions_.end()) return;
    players_[found->second].reset();
    positions_.erase(found);
    if (++holes_ * 2 <= players_.size()) return;
    std::erase(players_, nullptr);
    holes_ = 0;
    for (std::size_t i = 0; i < players_.size(); ++i) positions_[players_[i].get()] = i;
}

void Mixer::Mix(float* out, int frames)
{
    if (!out || frames <= 0) {
        return;
    }
    float* const end = out + static_cast<std::ptrdiff_t>(frames) * kMixChannels;
    std::fill(out, end, 0.0f);
    for (const std::unique_ptr<AudioPlayer>& player : players_) {
        if (player) player->MixInto(out, frames);
    }
    for (float* sample = out; sample != end; ++sample) {
        *sample = std::clamp(*sample, -1.0f, 1.0f);
    }
}

}  // namespace tt
