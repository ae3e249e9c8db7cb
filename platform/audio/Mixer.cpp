// Mixer: player ownership, the music ducked under speech, and the limiter on the sum.
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tt {

namespace {

// One-pole smoothing coefficient that covers about 63 % of a step in `seconds`.
float Smoothing(double seconds)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * kMixRate)));
}

// The music goes down fast enough to be out of the way by the first syllable (voice clips
// start with 30 ms of air), and comes back gently after the voice, not with a jump.
const float kDuckAttack = Smoothing(0.020);
const float kDuckRelease = Smoothing(0.450);
// The limiter turns a peak down in the sample it happens and lets go over a tenth of a second.
const float kLimitRelease = Smoothing(0.100);

}  // namespace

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
    for (int done = 0; done < frames; done += kBlockFrames) {
        MixBlock(out + static_cast<std::ptrdiff_t>(done) * kMixChannels, std::min(kBlockFrames, frames - done));
    }
}

bool Mixer::VoicePlaying() const
{
    return std::any_of(players_.begin(), players_.end(), [](const std::unique_ptr<AudioPlayer>& p) {
        return p && p->bus() == AudioPlayer::Bus::Voice && p->isPlaying();
    });
}

void Mixer::MixBlock(float* out, int frames)
{
    const std::size_t samples = static_cast<std::size_t>(frames) * kMixChannels;
    std::fill_n(music_.begin(), samples, 0.0f);
    std::fill_n(rest_.begin(), samples, 0.0f);
    // Decided once a block (5 ms): a voice that ends inside it lets the music up from the next.
    const float duckTarget = VoicePlaying() ? kDuckGain : 1.0f;
    for (const std::unique_ptr<AudioPlayer>& player : players_) {
        if (player) player->MixInto(player->bus() == AudioPlayer::Bus::Music ? music_.data() : rest_.data(), frames);
    }
    const float duckRate = duckTarget < duck_ ? kDuckAttack : kDuckRelease;
    for (int i = 0; i < frames; ++i) {
        duck_ += (duckTarget - duck_) * duckRate;
        float left = music_[i * 2] * duck_ + rest_[i * 2];
        float right = music_[i * 2 + 1] * duck_ + rest_[i * 2 + 1];
        // A peak limiter without look-ahead: the gain drops to exactly what keeps this
        // frame under the ceiling, so nothing clips, and recovers smoothly afterwards.
        const float peak = std::max(std::fabs(left), std::fabs(right)) * limit_;
        if (peak > kCeiling) {
            limit_ *= kCeiling / peak;
        }
        left *= limit_;
        right *= limit_;
        limit_ += (1.0f - limit_) * kLimitRelease;
        out[i * 2] = std::clamp(left, -kCeiling, kCeiling);
        out[i * 2 + 1] = std::clamp(right, -kCeiling, kCeiling);
    }
}

}  // namespace tt
