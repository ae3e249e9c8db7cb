// AudioPlayer: playback state and the resampling read loop that mixes one clip into a buffer.
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/Mixer.h"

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

// The filter's weight for a clip frame `x` frames from the read position.
double SincWeight(double x)
{
    if (std::abs(x) >= kSincHalf) return 0.0;
    const double arg = std::numbers::pi * kSincCutoff * x;
    const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
    const double t = std::numbers::pi * x / kSincHalf;
    const double blackman = 0.42 + 0.5 * std::cos(t) + 0.08 * std::cos(2 * t);
    return sinc * blackman;
}

using Taps = std::array<float, kSincTaps>;

// The taps for a read position `frac` of a frame past a clip frame: taps[k] weighs the frame
// at (read frame + k - kSincHalf + 1).
Taps TapsAt(double frac)
{
    std::array<double, kSincTaps> weights{};
    double sum = 0;
    for (int k = 0; k < kSincTaps; ++k) {
        weights[static_cast<std::size_t>(k)] = SincWeight(static_cast<double>(k - kSincHalf + 1) - frac);
        sum += weights[static_cast<std::size_t>(k)];
    }
    // Unity gain for a constant signal, whatever the phase.
    Taps taps{};
    for (std::size_t k = 0; k < taps.size(); ++k) taps[k] = static_cast<float>(weights[k] / sum);
    return taps;
}

struct SincTable {
    std::array<Taps, kSincPhases + 1> taps{};

    SincTable()
    {
        for (int phase = 0; phase <= kSincPhases; ++phase) {
            taps[static_cast<std::size_t>(phase)] = TapsAt(static_cast<double>(phase) / kSincPhases);
        }
    }
};

// The mix rate over the rates Opus decodes at below it (24, 16, 12 and 8 kHz).
constexpr int kMaxWholeRatio = 6;

// For each whole ratio, the taps of its `ratio` positions between two frames.
struct WholeRatioTable {
    std::array<std::array<Taps, kMaxWholeRatio>, kMaxWholeRatio + 1> taps{};

    WholeRatioTable()
    {
        for (int ratio = 2; ratio <= kMaxWholeRatio; ++ratio) {
            for (int phase = 0; phase < ratio; ++phase) {
                taps[static_cast<std::size_t>(ratio)][static_cast<std::size_t>(phase)] =
                    TapsAt(static_cast<double>(phase) / ratio);
            }
        }
    }
};

const SincTable kSinc;
const WholeRatioTable kWholeRatio;

}  // namespace

void AudioPlayer::SetClip(std::shared_ptr<const AudioClip> clip)
{
    Stop();
    clip_ = std::move(clip);
}

void AudioPlayer::SetVolume(float volume)
{
    if (volume == volume_) return;
    volume_ = volume;
    Changed(Change::Setting);
}

void AudioPlayer::SetPitch(float pitch)
{
    if (std::isnan(pitch)) {
        return;
    }
    const float held = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (held == pitch_) return;
    pitch_ = held;
    Changed(Change::Setting);
}

void AudioPlayer::SetLoop(bool loop)
{
    if (loop == loop_) return;
    loop_ = loop;
    Changed(Change::Setting);
}

void AudioPlayer::SetBus(Bus bus)
{
    if (bus == bus_) return;
    bus_ = bus;
    Changed(Change::Setting);
}

void AudioPlayer::Changed(Change change)
{
    if (mixer_) mixer_->Changed(*this, change);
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
    Changed(Change::Transport);
    if (mixer_) mixer_->Listen(*this);
}

void AudioPlayer::Pause()
{
    if (state_ == State::Playing) {
        state_ = State::Paused;
        Changed(Change::Pause);
    }
}

void AudioPlayer::Stop()
{
    if (state_ == State::Stopped && position_ == 0.0) return;
    state_ = State::Stopped;
    position_ = 0.0;
    Changed(Change::Transport);
}

void AudioPlayer::End()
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
    // The player's own volume under its channel's volume, as the mixer holds it for its bus.
    gain_ = volume_ * (mixer_ ? mixer_->busGain(bus_) : 1.0f);
    const auto length = static_cast<double>(clip_->frames());
    // Clips keep their own rate; the step brings them to the mix rate as they play.
    const double step = static_cast<double>(pitch_) * clip_->rate() / kMixRate;
    // A clip decoded as it plays gets the frames this block reads, and those after that
    // the interpolation weighs.
    clip_->DecodeTo(static_cast<std::int64_t>(position_ + step * frames) + kSincHalf + 1);
    if (clip_->rate() != kMixRate) {
        const int ratio = kMixRate / clip_->rate();
        const bool whole = pitch_ == 1.0f && ratio * clip_->rate() == kMixRate && ratio <= kMaxWholeRatio;
        if (!whole || !MixWholeRatio(out, frames, ratio)) MixResampled(out, frames, step);
        return;
    }
    if (step == 1.0 && position_ == std::floor(position_)) {
        MixUnitStep(out, frames);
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
        out[i * 2] += gain_ * (left + (nextLeft - left) * frac);
        out[i * 2 + 1] += gain_ * (right + (nextRight - right) * frac);

        if (!Advance(step, length)) return;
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
        out[i * 2] += gain_ * left;
        out[i * 2 + 1] += gain_ * (stereo ? right : left);

        if (!Advance(step, length)) return;
    }
}

bool AudioPlayer::Advance(double step, double length)
{
    position_ += step;
    if (position_ >= length) {
        if (!loop_) {
            End();
            return false;
        }
        position_ = std::fmod(position_, length);
    }
    return true;
}

void AudioPlayer::MixUnitStep(float* out, int frames)
{
    const std::int64_t count = clip_->frames();
    const int channels = clip_->channels();
    auto frame = static_cast<std::int64_t>(position_);
    for (int done = 0; done < frames;) {
        const auto run = static_cast<int>(std::min<std::int64_t>(frames - done, count - frame));
        const std::int16_t* in = clip_->data() + frame * channels;
        float* to = out + static_cast<std::ptrdiff_t>(done) * 2;
        const float gain = gain_ * (1.0f / 32768.0f);
        if (channels == 2) {
            for (int i = 0; i < run * 2; ++i) to[i] += gain * static_cast<float>(in[i]);
        } else {
            for (int i = 0; i < run; ++i) {
                const float sample = gain * static_cast<float>(in[i]);
                to[i * 2] += sample;
                to[i * 2 + 1] += sample;
            }
        }
        done += run;
        frame += run;
        if (frame >= count) {
            if (!loop_) {
                End();
                return;
            }
            frame = 0;
        }
    }
    position_ = static_cast<double>(frame);
}

bool AudioPlayer::MixWholeRatio(float* out, int frames, int ratio)
{
    auto base = static_cast<std::int64_t>(position_);
    const double where = (position_ - static_cast<double>(base)) * ratio;
    auto phase = static_cast<int>(std::lround(where));
    if (std::abs(where - phase) > 1e-6) return false;
    if (phase == ratio) {
        phase = 0;
        ++base;
    }
    const std::int64_t count = clip_->frames();
    const bool stereo = clip_->channels() == 2;
    const std::int16_t* samples = clip_->data();
    const auto& table = kWholeRatio.taps[static_cast<std::size_t>(ratio)];
    constexpr float kScale = 1.0f / 32768.0f;
    for (int i = 0; i < frames; ++i) {
        if (base >= count) {
            if (!loop_) {
                End();
                return true;
            }
            base -= count;
        }
        const Taps& taps = table[static_cast<std::size_t>(phase)];
        const std::int64_t first = base - kSincHalf + 1;
        float left = 0.0f;
        float right = 0.0f;
        if (first >= 0 && first + kSincTaps <= count) {
            // The whole window inside the clip: no frame needs a check.
            if (stereo) {
                const std::int16_t* in = samples + first * 2;
                for (int k = 0; k < kSincTaps; ++k) {
                    left += taps[static_cast<std::size_t>(k)] * static_cast<float>(in[k * 2]);
                    right += taps[static_cast<std::size_t>(k)] * static_cast<float>(in[k * 2 + 1]);
                }
            } else {
                const std::int16_t* in = samples + first;
                for (int k = 0; k < kSincTaps; ++k) left += taps[static_cast<std::size_t>(k)] * static_cast<float>(in[k]);
            }
        } else {
            for (int k = 0; k < kSincTaps; ++k) {
                std::int64_t frame = first + k;
                // Before the start and after the end is silence, or the other end of a loop.
                if (frame < 0 || frame >= count) {
                    if (!loop_) continue;
                    frame = ((frame % count) + count) % count;
                }
                const float weight = taps[static_cast<std::size_t>(k)];
                const std::int16_t* in = samples + frame * (stereo ? 2 : 1);
                left += weight * static_cast<float>(in[0]);
                if (stereo) right += weight * static_cast<float>(in[1]);
            }
        }
        out[i * 2] += gain_ * left * kScale;
        out[i * 2 + 1] += gain_ * (stereo ? right : left) * kScale;
        if (++phase == ratio) {
            phase = 0;
            ++base;
        }
    }
    if (base >= count) {
        if (!loop_) {
            End();
            return true;
        }
        base -= count;
    }
    position_ = static_cast<double>(base) + static_cast<double>(phase) / ratio;
    return true;
}

}  // namespace tt
