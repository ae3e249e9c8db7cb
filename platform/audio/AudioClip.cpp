// WAV decoding (chunk walk, sample conversion, resampling to the mix rate) for AudioClip.
#include "platform/audio/AudioClip.h"

#include "platform/services/RegularFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

namespace tt {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Rates outside this range are corrupt headers; a tiny rate would also blow the clip up
// to an absurd size when it is resampled.
constexpr std::uint32_t kMinSourceRate = 1000;
constexpr std::uint32_t kMaxSourceRate = 768000;
// The longest clip the app keeps (the songs last under a minute), and the largest file read for
// one: 10 minutes of 24-bit stereo at 48 kHz, with room for other chunks. Each clip stays in
// memory for the whole run, so a file of gigabytes is refused rather than loaded.
constexpr std::int64_t kMaxClipSeconds = 600;
constexpr std::size_t kMaxFileBytes = 200u << 20;

std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool HasId(const std::uint8_t* p, const char* id)
{
    return std::memcmp(p, id, 4) == 0;
}

std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path, std::string* reason)
{
    std::string text;
    if (!ReadRegularFile(path, kMaxFileBytes, &text, reason)) return std::nullopt;
    return Bytes(text.begin(), text.end());
}

struct ByteRange {
    std::size_t offset = 0;
    std::size_t size = 0;
    bool found = false;
};

struct WavChunks {
    ByteRange fmt;
    ByteRange data;
};

struct WavFormat {
    std::uint16_t tag = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Walks the chunks after the RIFF/WAVE header, noting where "fmt " and "data" are.
// Returns the reason the file is unusable, or an empty string.
std::string FindChunks(const Bytes& bytes, WavChunks& chunks)
{
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size() && !(chunks.fmt.found && chunks.data.found)) {
        const std::uint8_t* header = bytes.data() + pos;
        const std::size_t size = ReadU32(header + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = bytes.size() - body;
        const bool isData = HasId(header, "data");
        const bool isFmt = HasId(header, "fmt ");
        if (size > available) {
            if (isData) {
                return "data chunk is truncated (" + std::to_string(available) + " of " +
                       std::to_string(size) + " bytes present)";
            }
            if (isFmt) {
                return "fmt chunk is truncated";
            }
            break;  // A damaged chunk after the ones needed does not matter.
        }
        if (isData) {
            chunks.data = {body, size, true};
        } else if (isFmt) {
            chunks.fmt = {body, size, true};
        }
        pos = body + size + (size & 1);  // Chunks are padded to an even length.
    }
    if (!chunks.fmt.found) {
        return "no fmt chunk";
    }
    if (!chunks.data.found) {
        return "no data chunk";
    }
    return {};
}

std::string ParseFormat(const Bytes& bytes, const ByteRange& fmt, WavFormat& format)
{
    if (fmt.size < 16) {
        return "fmt chunk is too short";
    }
    const std::uint8_t* p = bytes.data() + fmt.offset;
    format.tag = ReadU16(p);
    format.channels = ReadU16(p + 2);
    format.rate = ReadU32(p + 4);
    format.blockAlign = ReadU16(p + 12);
    format.bits = ReadU16(p + 14);
    if (format.tag == kFormatExtensible) {
        if (fmt.size < 40) {
            return "extensible fmt chunk is too short";
        }
        format.tag = ReadU16(p + 24);  // The first two bytes of the sub-format GUID.
    }
    const bool pcm = format.tag == kFormatPcm && (format.bits == 16 || format.bits == 24);
    const bool flt = format.tag == kFormatFloat && format.bits == 32;
    if (!pcm && !flt) {
        return "unsupported sample format (format " + std::to_string(format.tag) + ", " +
               std::to_string(format.bits) + " bits)";
    }
    if (format.channels != 1 && format.channels != 2) {
        return "unsupported channel count " + std::to_string(format.channels);
    }
    if (format.rate < kMinSourceRate || format.rate > kMaxSourceRate) {
        return "unsupported sample rate " + std::to_string(format.rate);
    }
    if (format.blockAlign != format.channels * format.bits / 8) {
        return "block alignment " + std::to_string(format.blockAlign) + " does not match the format";
    }
    return {};
}

float DecodeSample(const std::uint8_t* p, const WavFormat& format)
{
    if (format.tag == kFormatFloat) {
        // memcpy rather than std::bit_cast: the browser build's library has no bit_cast yet.
        const std::uint32_t bits = ReadU32(p);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    if (format.bits == 16) {
        return static_cast<float>(static_cast<std::int16_t>(ReadU16(p))) / 32768.0f;
    }
    // 24 bit: shift into the top of a 32-bit word so the sign comes along, then back down.
    const std::uint32_t raw = static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                              static_cast<std::uint32_t>(p[2]) << 24;
    return static_cast<float>(static_cast<std::int32_t>(raw) >> 8) / 8388608.0f;
}

// Interleaved stereo at the file's own rate.
std::vector<float> DecodeStereo(const Bytes& bytes, const ByteRange& data, const WavFormat& format)
{
    const std::size_t frames = data.size / static_cast<std::size_t>(format.blockAlign);
    const int bytesPerSample = format.bits / 8;
    std::vector<float> out(frames * kMixChannels);
    const std::uint8_t* p = bytes.data() + data.offset;
    for (std::size_t i = 0; i < frames; ++i, p += format.blockAlign) {
        const float left = DecodeSample(p, format);
        const float right = format.channels == 2 ? DecodeSample(p + bytesPerSample, format) : left;
        out[i * 2] = left;
        out[i * 2 + 1] = right;
    }
    return out;
}

// 16-bit samples as stereo, without a round trip through floats.
ClipSamples CopyPcm16(const Bytes& bytes, const ByteRange& data, const WavFormat& format)
{
    const std::size_t frames = data.size / static_cast<std::size_t>(format.blockAlign);
    ClipSamples out(frames * kMixChannels);
    const std::uint8_t* p = bytes.data() + data.offset;
    for (std::size_t i = 0; i < frames; ++i, p += format.blockAlign) {
        const auto left = static_cast<std::int16_t>(ReadU16(p));
        out[i * 2] = left;
        out[i * 2 + 1] = format.channels == 2 ? static_cast<std::int16_t>(ReadU16(p + 2)) : left;
    }
    return out;
}

// Linear resampling of interleaved stereo to kMixRate. Output frame j sits at input position
// j * rate / kMixRate; the position is kept as an exact fraction so long clips do not drift.
std::vector<float> ResampleToMixRate(std::vector<float> in, std::uint32_t rate)
{
    const auto inFrames = static_cast<std::int64_t>(in.size() / kMixChannels);
    if (rate == kMixRate || inFrames == 0) {
        return in;
    }
    const std::int64_t outFrames = (inFrames * kMixRate + rate / 2) / rate;
    std::vector<float> out(static_cast<std::size_t>(outFrames) * kMixChannels);
    for (std::int64_t j = 0; j < outFrames; ++j) {
        const std::int64_t numerator = j * rate;
        const std::int64_t i0 = numerator / kMixRate;
        const std::int64_t i1 = std::min(i0 + 1, inFrames - 1);
        const float frac = static_cast<float>(numerator % kMixRate) / kMixRate;
        for (int c = 0; c < kMixChannels; ++c) {
            const float a = in[static_cast<std::size_t>(i0 * kMixChannels + c)];
            const float b = in[static_cast<std::size_t>(i1 * kMixChannels + c)];
            out[static_cast<std::size_t>(j * kMixChannels + c)] = a + (b - a) * frac;
        }
    }
    return out;
}

std::shared_ptr<const AudioClip> Fail(const std::filesystem::path& path, const std::string& reason,
                                      std::string* error)
{
    if (error) {
        *error = path.string() + ": " + reason;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, std::string* error)
{
    std::string reason;
    const std::optional<Bytes> bytes = ReadWholeFile(path, &reason);
    if (!bytes) {
        return Fail(path, reason, error);
    }
    if (bytes->size() < 12 || !HasId(bytes->data(), "RIFF") || !HasId(bytes->data() + 8, "WAVE")) {
        return Fail(path, "not a RIFF/WAVE file", error);
    }
    WavChunks chunks;
    if (std::string problem = FindChunks(*bytes, chunks); !problem.empty()) {
        return Fail(path, problem, error);
    }
    WavFormat format;
    if (std::string problem = ParseFormat(*bytes, chunks.fmt, format); !problem.empty()) {
        return Fail(path, problem, error);
    }
    const auto frames = static_cast<std::int64_t>(chunks.data.size / static_cast<std::size_t>(format.blockAlign));
    if (frames / format.rate >= kMaxClipSeconds) {
        return Fail(path, "longer than " + std::to_string(kMaxClipSeconds) + " seconds", error);
    }
    // The content's own clips are 16-bit at the mix rate: they are copied as they are.
    if (format.bits == 16 && format.rate == kMixRate && format.tag == kFormatPcm) {
        return std::shared_ptr<const AudioClip>(new AudioClip(CopyPcm16(*bytes, chunks.data, format)));
    }
    std::vector<float> stereo = DecodeStereo(*bytes, chunks.data, format);
    return FromSamples(ResampleToMixRate(std::move(stereo), format.rate));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::vector<float> interleavedStereo)
{
    const std::size_t count = interleavedStereo.size() - interleavedStereo.size() % kMixChannels;
    ClipSamples samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A float file may hold NaN, which no integer can take: it plays as silence.
        const float sample = std::isnan(interleavedStereo[i]) ? 0.0f : interleavedStereo[i];
        const float scaled = std::round(std::clamp(sample, -1.0f, 1.0f) * 32768.0f);
        samples[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(samples)));
}

void AudioClip::Reserve() const
{
    samples_.reserve(static_cast<std::size_t>(frames_ * channels_));
    base_ = samples_.data();
}

bool AudioClip::DecodeSome(std::int64_t frames, std::uint64_t since) const
{
    if (!stream_) return false;
    std::lock_guard<std::mutex> lock(decoding_);
    if (releases() != since) return false;
    const std::int64_t have = static_cast<std::int64_t>(samples_.size()) / channels_;
    if (have >= frames_) return false;
    stream_->DecodeTo(samples_, std::min(frames_, have + frames));
    const std::int64_t now = static_cast<std::int64_t>(samples_.size()) / channels_;
    ready_.store(now, std::memory_order_release);
    return now < frames_;
}

void AudioClip::Release() const
{
    if (!stream_) return;
    std::lock_guard<std::mutex> lock(decoding_);
    releases_.fetch_add(1, std::memory_order_acq_rel);
    ready_.store(0, std::memory_order_release);
    stream_->Rewind();
    // A new reservation in place of the old one, whose memory goes back.
    ClipSamples().swap(samples_);
    Reserve();
}

}  // namespace tt
