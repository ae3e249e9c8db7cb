// WavStream: 16-bit PCM conversion and the RIFF/WAVE file layout, written as the sound is mixed.
#include "platform/audio/WavStream.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace tt {

namespace {

constexpr int kBytesPerSample = 2;
constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF size field counts the whole file after its first 8 bytes in 32 bits.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

void PutId(std::vector<std::uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// Full scale is 32768 so that a 16-bit value v reads back as exactly v / 32768.
std::int16_t ToPcm16(float sample)
{
    if (std::isnan(sample)) return 0;
    const long scaled = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768L, 32767L));
}

std::vector<std::uint8_t> Header(std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> out;
    PutId(out, "RIFF");
    PutU32(out, kHeaderBytes - 8 + dataBytes);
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
    return out;
}

}  // namespace

WavStream::~WavStream()
{
    std::string ignored;
    if (file_) Finish(&ignored);
}

bool WavStream::Open(const std::filesystem::path& path, std::string* error)
{
    path_ = path;
    frames_ = 0;
    failure_.clear();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        *error = path.string() + ": cannot open file for writing (" + std::strerror(errno) + ")";
        return false;
    }
    // Until the lengths are known the header says "as long as it gets", which readers of a
    // stream that cannot be patched (a pipe) take as running to the end.
    const std::vector<std::uint8_t> header = Header(static_cast<std::uint32_t>(kMaxDataBytes));
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size() || std::fflush(file_) != 0) {
        *error = path.string() + ": cannot write (" + std::strerror(errno) + ")";
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

void WavStream::Fail(const std::string& reason)
{
    if (failure_.empty()) failure_ = path_.string() + ": " + reason;
}

void WavStream::Append(const float* interleavedStereo, int frames)
{
    if (!file_ || !failure_.empty() || !interleavedStereo || frames <= 0) return;
    const std::uint64_t bytesAfter = static_cast<std::uint64_t>(frames_ + frames) * kMixChannels * kBytesPerSample;
    if (bytesAfter > kMaxDataBytes) {
        Fail("too much audio for one WAV file");
        return;
    }
    buffer_.clear();
    for (int i = 0; i < frames * kMixChannels; ++i) PutU16(buffer_, static_cast<std::uint16_t>(ToPcm16(interleavedStereo[i])));
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        Fail(std::string("write failed (") + std::strerror(errno) + ")");
        return;
    }
    frames_ += frames;
}

bool WavStream::Finish(std::string* error)
{
    if (!file_) {
        *error = path_.string() + ": not open";
        return false;
    }
    if (std::fflush(file_) != 0) Fail(std::string("write failed (") + std::strerror(errno) + ")");
    if (failure_.empty()) {
        const auto dataBytes = static_cast<std::uint32_t>(frames_ * kMixChannels * kBytesPerSample);
        const std::vector<std::uint8_t> header = Header(dataBytes);
        // A stream that cannot seek (a pipe) keeps the open-ended header.
        if (std::fseek(file_, 0, SEEK_SET) == 0) {
            if (std::fwrite(header.data(), 1, header.size(), file_) != header.size() || std::fflush(file_) != 0)
                Fail(std::string("write failed (") + std::strerror(errno) + ")");
        }
    }
    if (std::fclose(file_) != 0) Fail(std::string("write failed (") + std::strerror(errno) + ")");
    file_ = nullptr;
    if (!failure_.empty()) {
        *error = failure_;
        return false;
    }
    return true;
}

}  // namespace tt
