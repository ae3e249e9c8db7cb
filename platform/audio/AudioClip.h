// Decoded sound data: 16-bit samples, mono or interleaved stereo, at the clip's own rate.
#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/ClipStream.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tt {

class AudioClip {
public:
    // Decodes a WAV file: PCM 16 or 24 bit or 32-bit float, mono or stereo, at any rate.
    // Mono is copied to both channels and other rates are resampled (linearly) to kMixRate.
    // On failure returns null and, when `error` is given, sets a one-line message naming the file.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path, std::string* error);

    // A clip made from interleaved stereo samples at kMixRate; a trailing half frame is dropped.
    static std::shared_ptr<const AudioClip> FromSamples(std::vector<float> interleavedStereo);

    // A clip kept as decoded: `channels` 1 or 2, `rate` in frames per second (the player
    // resamples it to the mix rate as it plays). A trailing part frame is dropped.
    static std::shared_ptr<const AudioClip> FromPcm16(std::vector<std::int16_t> interleaved, int rate, int channels)
    {
        interleaved.resize(interleaved.size() - interleaved.size() % static_cast<std::size_t>(channels));
        return std::shared_ptr<const AudioClip>(new AudioClip(std::move(interleaved), rate, channels));
    }

    // A clip of `frames` frames that `stream` decodes as it is played: only what has been
    // heard takes memory, and loading costs no decoding.
    static std::shared_ptr<const AudioClip> FromStream(std::unique_ptr<ClipStream> stream, std::int64_t frames, int rate,
                                                       int channels)
    {
        std::vector<std::int16_t> samples;
        // Reserved, not filled: the pages of memory are only taken as decoding writes them.
        samples.reserve(static_cast<std::size_t>(frames * channels));
        auto* clip = new AudioClip(std::move(samples), rate, channels);
        clip->frames_ = frames;
        clip->stream_ = std::move(stream);
        return std::shared_ptr<const AudioClip>(clip);
    }

    std::int64_t frames() const { return frames_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // Makes the first `frames` frames readable by `sample` (all of them when past the end).
    // Part of the mix: call it from the thread that mixes, or with the mix locked.
    void DecodeTo(std::int64_t frames) const
    {
        if (stream_ && decodedFrames() < std::min(frames, frames_)) stream_->DecodeTo(samples_, std::min(frames, frames_));
    }
    std::int64_t decodedFrames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }

    // `frame` must be in [0, decodedFrames()), `channel` 0 (left) or 1 (right); a mono clip
    // gives its one channel for both.
    float sample(std::int64_t frame, int channel) const
    {
        const std::int64_t index = frame * channels_ + channel * (channels_ - 1);
        return static_cast<float>(samples_[static_cast<std::size_t>(index)]) * (1.0f / 32768.0f);
    }
    // The first decoded frame's samples; frames follow one another, `channels()` samples each.
    const std::int16_t* data() const { return samples_.data(); }
    double durationSeconds() const { return static_cast<double>(frames()) / rate_; }
    std::size_t bytes() const { return samples_.size() * sizeof(std::int16_t); }

private:
    explicit AudioClip(std::vector<std::int16_t> samples, int rate = kMixRate, int channels = kMixChannels)
        : samples_(std::move(samples)), frames_(static_cast<std::int64_t>(samples_.size()) / channels), rate_(rate),
          channels_(channels)
    {
    }

    // Kept at 16 bits, as the clips are made: half the memory of floats, and the app holds every
    // clip and song from start-up on.
    // Grows as `stream_` decodes; complete from the start when there is no stream.
    mutable std::vector<std::int16_t> samples_;
    mutable std::unique_ptr<ClipStream> stream_;
    std::int64_t frames_;
    int rate_;
    int channels_;
};

}  // namespace tt
