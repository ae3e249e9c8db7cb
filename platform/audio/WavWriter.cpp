// WavWriter: the collected frames, saved through WavStream.
#include "platform/audio/WavWriter.h"

#include "platform/audio/WavStream.h"

#include <limits>

namespace tt {

// Gathers interleaved samples in one vector across calls; Save then passes them all to a WavStream
// in one call, which does the writing and keeps a write failure until Finish.
void WavWriter::Append(const float* interleavedStereo, int frames)
{
    if (!interleavedStereo || frames <= 0) {
        return;
    }
    samples_.insert(samples_.end(), interleavedStereo,
                    interleavedStereo + static_cast<std::ptrdiff_t>(frames) * kMixChannels);
}

bool WavWriter::Save(const std::filesystem::path& path, std::string* error) const
{
    std::string ignored;
    std::string& message = error ? *error : ignored;
    // 16-bit samples in a file whose sizes are 32-bit counts.
    if (static_cast<std::uint64_t>(samples_.size()) * 2 > std::numeric_limits<std::uint32_t>::max() - 44) {
        message = path.string() + ": too much audio for one WAV file";
        return false;
    }
    WavStream out;
    if (!out.Open(path, &message)) return false;
    // The size check above keeps this cast in range: at most about 2.15 billion samples pass,
    // which is 1.07 billion frames.
    out.Append(samples_.data(), static_cast<int>(samples_.size() / kMixChannels));
    return out.Finish(&message);
}

}  // namespace tt
