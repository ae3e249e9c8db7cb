// AudioPlayer: playback state and the resampling read loop that mixes one clip into a buffer.
#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tt {

namespace {

// Clips at another rate than the mix (the 16 kHz voices) are read through a windowed-sinc
// filter: straight-line interpolation would leave mirror images of the speech at 8-16 kHz,
// a hiss over every word. Taps on each side of the read position, and positions between
// two frames that have their own set of taps (a read between two of them blends the two).
constexpr int kSincHalf = 16;
constexpr int kSincTaps = 2 * kSincHalf;
constexpr int kSincPhases = 128;
// The pass band, as a part of the clip's own Nyquist frequency (7.2 kHz for a 16 kHz voice).
constexpr double kSincCutoff = 0.9;

struct SincTable {
    // taps[phase][k] weighs the frame at (read frame + k - kSincHalf + 1).
    std::array<std::array<float, kSincTaps>, kSincPhases + 1> taps{};

    SincTable()
    {
        for (int phase = 0; phase <= kSincPhases; ++phase) {
            const double frac = static_cast<double>(phase) / kSincPhases;
            std::array<double, kSincTaps> weights{};
            double sum = 0;
            for (int k = 0; k < kSincTaps; ++k) {
                const double x = static_cast<double>(k - kSincHalf + 1) - frac;
                const double arg = std::numbers::pi * kSincCutoff * x;
                const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
                const double t = std::numbers::pi * x / kSincHalf;
                const double blackman = 0.42 + 0.5 * std::cos(t) + 0.08 * std::cos(2 * t);
                weights[static_cast<std::size_t>(k)] = std::abs(x) < kSincHalf ? sinc * blackman : 0.0;
                sum += weights[static_cast<std::size_t>(k)];
            }
            // Unity gain for a constant signal, whatever the phase.
            for (int k = 0; k < kSincTaps; ++k) {
                taps[static_cast<std::size_t>(phase)][static_cast<std::size_t>(k)] =
                    static_cast<float>(weights[static_cast<std::size_t>(k)] / sum);
            }
        }
    }
};

const SincTable kSinc;

}  // namespace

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
    // A clip decoded as it plays gets the frames this block reads, and those after that
    // the interpolation weighs.
    clip_->DecodeTo(static_cast<std::int64_t>(position_ + step * frames) + kSincHalf + 1);
    if (clip_->rate() != kMixRate) {
        MixResampled(out, frames, step);
        return;
    }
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

void AudioPlayer::MixResampled(float* out, int frames, double step)
{
    const std::int64_t count = clip_->frames();
    const auto length = static_cast<double>(count);
    const bool stereo = clip_->channels() == 2;
    for (int i = 0; i < frames; ++i) {
        const auto base = static_cast<std::int64_t>(position_);
        const double where = (position_ - static_cast<double>(base)) * kSincPhases;
        const auto phase = std::min(static_cast<std::size_t>(where), static_cast<std::size_t>(kSincPhases - 1));
        const auto blend = static_cast<float>(where - static_cast<double>(phase));
        const std::array<float, kSincTaps>& taps = kSinc.taps[phase];
        const std::array<float, kSincTaps>& nextTaps = kSinc.taps[phase + 1];
        float left = 0.0f;
        float right = 0.0f;
        for (int k = 0; k < kSincTaps; ++k) {
            std::int64_t frame = base + k - kSincHalf + 1;
            // Before the start and after the end is silence, or the other end of a loop.
            if (frame < 0 || frame >= count) {
                if (!loop_) continue;
                frame = ((frame % count) + count) % count;
            }
            const auto tap = static_cast<std::size_t>(k);
            const float weight = taps[tap] + (nextTaps[tap] - taps[tap]) * blend;
            left += weight * clip_->sample(frame, 0);
            if (stereo) right += weight * clip_->sample(frame, 1);
        }
        out[i * 2] += volume_ * left;
        out[i * 2 + 1] += volume_ * (stereo ? right : left);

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
