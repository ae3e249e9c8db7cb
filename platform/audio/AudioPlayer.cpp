// AudioPlayer: playback state and the resampling read loop that mixes one clip into a buffer.
#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace tt {

void AudioPlayer::SetClip(std::shared_ptr<const AudioClip> clip)
{
    Stop();
    clip_ = std::move(clip);
}

void AudioPlayer::SetPitch(float pitch)
{
    if (std::isnan(pitch)) {
        return;
    }
    pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioPlayer::Play()
{
    if (!clip_ || clip_->frames() == 0) {
        return;
    }
    if (state_ != State::Paused) {
        position_ = 0.0;
    }
    state_ = State::Playing;
}

void AudioPlayer::Pause()
{
    if (state_ == State::Playing) {
        state_ = State::Paused;
    }
}

void AudioPlayer::Stop()
{
    state_ = State::Stopped;
    position_ = 0.0;
}

void AudioPlayer::NextFrame(std::int64_t frame, float& left, float& right) const
{
    std::int64_t next = frame + 1;
    if (next >= clip_->frames()) {
        if (!loop_) {
            left = right = 0.0f;
            return;
        }
        next = 0;
    }
    left = clip_->sample(next, 0);
    right = clip_->sample(next, 1);
}

void AudioPlayer::MixInto(float* out, int frames)
{
    if (state_ != State::Playing || !clip_) {
        return;
    }
    const auto length = static_cast<double>(clip_->frames());
    // Clips keep their own rate; the step brings them to the mix rate as they play.
    const double step = static_cast<double>(pitch_) * clip_->rate() / kMixRate;
    for (int i = 0; i < frames; ++i) {
        const auto frame = static_cast<std::int64_t>(position_);
        const auto frac = static_cast<float>(position_ - static_cast<double>(frame));
        const float left = clip_->sample(frame, 0);
        const float right = clip_->sample(frame, 1);
        float nextLeft = 0.0f;
        float nextRight = 0.0f;
        NextFrame(frame, nextLeft, nextRight);
        out[i * 2] += volume_ * (left + (nextLeft - left) * frac);
        out[i * 2 + 1] += volume_ * (right + (nextRight - right) * frac);

        position_ += step;
        if (position_ >= length) {
            if (!loop_) {
                Stop();
                return;
            }
            position_ = std::fmod(position_, length);
        }
    }
}

}  // namespace tt
