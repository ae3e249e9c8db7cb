// Decoded sound data: interleaved stereo 16-bit samples at the mix rate, loaded from WAV files.
#pragma once

#include "platform/audio/AudioFormat.h"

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

    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / kMixChannels; }
    // `frame` must be in [0, frames()), `channel` 0 (left) or 1 (right).
    float sample(std::int64_t frame, int channel) const
    {
        return static_cast<float>(samples_[static_cast<std::size_t>(frame * kMixChannels + channel)]) * (1.0f / 32768.0f);
    }
    double durationSeconds() const { return static_cast<double>(frames()) / kMixRate; }

private:
    explicit AudioClip(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}

    // Kept at 16 bits, as the clips are made: half the memory of floats, and the app holds every
    // clip and song from start-up on.
    std::vector<std::int16_t> samples_;
};

}  // namespace tt
