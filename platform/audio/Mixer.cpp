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
// How near its target the duck (or the limiter, 1) counts as arrived. The smoothing in floats
// stalls short of its target (the music stayed 0.0056 dB under full after a voice); within
// 0.03 dB, far below hearing, it is set there, and a mix at rest takes the short way.
constexpr float kAtRest = 1e-3f;

}  // namespace

AudioPlayer* Mixer::Add()
{
    players_.push_back(std::make_unique<AudioPlayer>());
    AudioPlayer* player = players_.back().get();
    positions_[player] = players_.size() - 1;
    player->mixer_ = this;
    player->order_ = added_++;
    return player;
}

void Mixer::SetDecodingAhead(bool on)
{
    if (!on) {
        ahead_.reset();
    } else if (!ahead_) {
        ahead_ = std::make_unique<AheadDecoder>();
    }
}

void Mixer::DecodeAhead(std::shared_ptr<const AudioClip> clip)
{
    if (ahead_) ahead_->Queue(std::move(clip));
}

void Mixer::Listen(AudioPlayer& player)
{
    if (player.listed_) return;
    player.listed_ = true;
    // Kept in the order the players were added, which is the order they are summed in.
    const auto at = std::lower_bound(sounding_.begin(), sounding_.end(), player.order_,
                                     [](const AudioPlayer* p, std::uint64_t order) { return p->order_ < order; });
    sounding_.insert(at, &player);
}

void Mixer::Changed(AudioPlayer& player, AudioPlayer::Change change)
{
    if (player.change_ == AudioPlayer::Change::None) changed_.push_back(&player);
    player.change_ = std::max(player.change_, change);
}

void Mixer::ForgetChanges()
{
    for (AudioPlayer* player : changed_) player->change_ = AudioPlayer::Change::None;
    changed_.clear();
}

void Mixer::KeepCheckpoints(std::size_t blocks)
{
    marks_.assign(blocks, Mark{});
    // Room for the players a busy screen sounds at once, so that mixing never allocates.
    for (Mark& mark : marks_) mark.players.reserve(32);
    marksStart_ = 0;
    marksCount_ = 0;
}

void Mixer::Checkpoint()
{
    if (marks_.empty()) return;
    if (marksCount_ == marks_.size()) {
        marksStart_ = (marksStart_ + 1) % marks_.size();
        --marksCount_;
    }
    Mark& mark = marks_[(marksStart_ + marksCount_) % marks_.size()];
    ++marksCount_;
    mark.frame = mixed_;
    mark.duck = duck_;
    mark.limit = limit_;
    mark.players.clear();
    for (AudioPlayer* player : sounding_) mark.players.push_back({player, player->state_, player->position_});
}

std::uint64_t Mixer::RewindTo(std::uint64_t frame)
{
    const Mark* at = nullptr;
    for (std::size_t i = 0; i < marksCount_ && !at; ++i) {
        const Mark& mark = marks_[(marksStart_ + i) % marks_.size()];
        if (mark.frame >= frame) at = &mark;
    }
    if (!at) {
        ForgetChanges();
        return mixed_;
    }
    for (AudioPlayer* player : sounding_) player->listed_ = false;
    sounding_.clear();
    for (const PlayerMark& mark : at->players) {
        AudioPlayer& player = *mark.player;
        if (player.change_ == AudioPlayer::Change::Transport) continue;
        player.position_ = mark.position;
        if (player.change_ != AudioPlayer::Change::Pause) player.state_ = mark.state;
        if (player.isPlaying()) Listen(player);
    }
    for (AudioPlayer* player : changed_) {
        if (player->isPlaying()) Listen(*player);
    }
    duck_ = at->duck;
    limit_ = at->limit;
    mixed_ = at->frame;
    marksCount_ = 0;
    ForgetChanges();
    return mixed_;
}

void Mixer::Remove(AudioPlayer* player)
{
    const auto found = positions_.find(player);
    if (found == positions_.end()) return;
    if (player->listed_) std::erase(sounding_, player);
    if (player->change_ != AudioPlayer::Change::None) std::erase(changed_, player);
    for (std::size_t i = 0; i < marksCount_; ++i) {
        std::erase_if(marks_[(marksStart_ + i) % marks_.size()].players,
                      [player](const PlayerMark& mark) { return mark.player == player; });
    }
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
    ForgetChanges();
    for (int done = 0; done < frames; done += kBlockFrames) {
        MixBlock(out + static_cast<std::ptrdiff_t>(done) * kMixChannels, std::min(kBlockFrames, frames - done));
    }
}

bool Mixer::VoicePlaying() const
{
    return std::any_of(sounding_.begin(), sounding_.end(), [](const AudioPlayer* p) {
        return p->bus() == AudioPlayer::Bus::Voice && p->isPlaying();
    });
}

void Mixer::MixQuietBlock(float* out, int frames)
{
    std::fill_n(out, static_cast<std::size_t>(frames) * kMixChannels, 0.0f);
    if (duck_ == 1.0f && limit_ == 1.0f) return;
    for (int i = 0; i < frames; ++i) {
        duck_ += (1.0f - duck_) * kDuckRelease;
        limit_ += (1.0f - limit_) * kLimitRelease;
    }
    if (1.0f - duck_ < kAtRest) duck_ = 1.0f;
    if (1.0f - limit_ < kAtRest) limit_ = 1.0f;
}

void Mixer::MixBlock(float* out, int frames)
{
    Checkpoint();
    mixed_ += static_cast<std::uint64_t>(frames);
    if (sounding_.empty()) {
        MixQuietBlock(out, frames);
        return;
    }
    const std::size_t samples = static_cast<std::size_t>(frames) * kMixChannels;
    std::fill_n(music_.begin(), samples, 0.0f);
    std::fill_n(rest_.begin(), samples, 0.0f);
    // Decided once a block (5 ms): a voice that ends inside it lets the music up from the next.
    const float duckTarget = VoicePlaying() ? kDuckGain : 1.0f;
    for (AudioPlayer* player : sounding_) {
        player->MixInto(player->bus() == AudioPlayer::Bus::Music ? music_.data() : rest_.data(), frames);
    }
    std::erase_if(sounding_, [](AudioPlayer* player) {
        if (player->isPlaying()) return false;
        player->listed_ = false;
        return true;
    });
    if (duck_ == duckTarget && limit_ == 1.0f && JoinUnderCeiling(out, samples)) return;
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
    if (std::fabs(duckTarget - duck_) < kAtRest) duck_ = duckTarget;
    if (1.0f - limit_ < kAtRest) limit_ = 1.0f;
}

void Mixer::SetBusGain(AudioPlayer::Bus bus, float gain)
{
    if (std::isnan(gain)) return;
    float& kept = busGains_[static_cast<std::size_t>(bus)];
    if (std::clamp(gain, 0.0f, 1.0f) == kept) return;
    kept = std::clamp(gain, 0.0f, 1.0f);
    // As a change of each sounding player's own volume: an output that mixes ahead mixes again
    // from what is being heard, so a song already playing is heard at its new volume at once.
    for (AudioPlayer* player : sounding_) {
        if (player->bus() == bus) Changed(*player, AudioPlayer::Change::Setting);
    }
}

bool Mixer::JoinUnderCeiling(float* out, std::size_t samples) const
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = music_[i] * duck_ + rest_[i];
        peak = std::max(peak, std::fabs(out[i]));
    }
    return peak <= kCeiling;
}

}  // namespace tt
