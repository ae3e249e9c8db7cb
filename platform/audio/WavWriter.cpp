// WavWriter: 16-bit PCM conversion and the RIFF/WAVE file layout.
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace tt {

namespace {

constexpr int kBytesPerSample = 2;
constexpr std::size_t kHeaderBytes = 44;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
}

void PutId(std::vector<std::uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

// Full scale is 32768 so that a 16-bit value v reads back as exactly v / 32768.
std::int16_t ToPcm16(float sample)
{
    const long scaled = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768L, 32767L));
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + dataBytes);
    PutId(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, kMixChannels);
    PutU32(out, kMixRate);
    PutU32(out, kMixRate * kMixChannels * kBytesPerSample);
    PutU16(out, kMixChannels * kBytesPerSample);
    PutU16(out, kBytesPerSample * 8);
    PutId(out, "data");
    PutU32(out, dataBytes);
    for (const float sample : samples) {
        PutU16(out, static_cast<std::uint16_t>(ToPcm16(sample)));
    }
    return out;
}

bool Fail(const std::filesystem::path& path, const std::string& reason, std::string* error)
{
    if (error) {
        *error = path.string() + ": " + reason;
    }
    return false;
}

}  // namespace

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
    // The RIFF size field counts the whole file after its first 8 bytes in 32 bits.
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(samples_.size()) * kBytesPerSample;
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) {
        return Fail(path, "too much audio for one WAV file", error);
    }
    const std::vector<std::uint8_t> bytes = EncodeWav(samples_, static_cast<std::uint32_t>(dataBytes));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return Fail(path, "cannot open file for writing", error);
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        return Fail(path, "write failed", error);
    }
    return true;
}

}  // namespace tt
