// Collects stereo float frames in memory and saves them as a 48 kHz 16-bit stereo PCM WAV file
// (test fixtures; a run's --audio-out streams through WavStream instead).
#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tt {

class WavWriter {
public:
    // Appends `frames` interleaved stereo frames at kMixRate.
    void Append(const float* interleavedStereo, int frames);
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / kMixChannels; }
    void Clear() { samples_.clear(); }

    // Writes everything appended so far; samples are clamped to [-1, 1] and rounded to 16 bits.
    // Returns false and sets `error` (one line naming the file) when the file cannot be written.
    bool Save(const std::filesystem::path& path, std::string* error) const;

private:
    std::vector<float> samples_;
};

}  // namespace tt
