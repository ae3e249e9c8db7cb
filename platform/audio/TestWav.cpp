// Test helpers: byte-level WAV construction for the loader's tests.
#include "platform/audio/TestWav.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tt::testwav {

namespace {

// Builds WAV files in memory from the inside out, and moves bytes to and from disk. Samples are
// quantised into a data body, the format is laid out in a fmt body, each body is wrapped as a
// chunk, and the chunks are joined under one RIFF header. Sizes are taken from finished bodies, so
// a piece must be complete before it is wrapped. Numbers are stored low byte first by shifting,
// whatever the host's byte order, and the read helpers reverse this.
void PutU16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
}

void PutSample(Bytes& out, Encoding encoding, float sample)
{
    switch (encoding) {
    case Encoding::Pcm16: {
        // Full scale is 32768, one more than the type holds: 1.0 is clamped to 32767, while -1.0
        // fits as -32768 and 0.5 becomes 16384.
        const long v = std::clamp(std::lround(sample * 32768.0f), -32768L, 32767L);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        break;
    }
    case Encoding::Pcm24: {
        const long v = std::clamp(std::lround(static_cast<double>(sample) * 8388608.0), -8388608L, 8388607L);
        // Two's complement keeps the sign in the low three bytes: -1.0 gives 0xFF800000, written
        // as 00 00 80.
        const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        out.push_back(static_cast<std::uint8_t>((bits >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((bits >> 16) & 0xFF));
        break;
    }
    case Encoding::Float32:
        // The bits are stored unchanged, so values beyond full scale are not clamped here.
        PutU32(out, std::bit_cast<std::uint32_t>(sample));
        break;
    }
}

std::uint16_t BitsOf(Encoding encoding)
{
    return encoding == Encoding::Pcm16 ? 16 : encoding == Encoding::Pcm24 ? 24 : 32;
}

Bytes FmtFor(const WavSpec& spec)
{
    const std::uint16_t bits = BitsOf(spec.encoding);
    const std::uint16_t tag = spec.encoding == Encoding::Float32 ? 3 : 1;
    // Bytes in one frame: stereo at 24 bits gives 2 * 24 / 8 = 6.
    const auto blockAlign = static_cast<std::uint16_t>(spec.channels * bits / 8);
    const auto channels = static_cast<std::uint16_t>(spec.channels);
    if (!spec.extensible) {
        return FmtBody(tag, channels, spec.rate, bits, blockAlign);
    }
    // The extensible tag takes the plain tag's place, and the real one moves into the sub-format
    // below. The extension's 22 bytes are 2 for valid bits, 4 for speakers and 16 for the GUID, so
    // the body is 40 bytes in all.
    Bytes body = FmtBody(0xFFFE, channels, spec.rate, bits, blockAlign);
    PutU16(body, 22);    // Size of the extension.
    PutU16(body, bits);  // Valid bits per sample.
    PutU32(body, spec.channels == 2 ? 0x3 : 0x4);  // Speaker positions.
    // Sub-format GUID: the format tag, then the fixed tail of the base GUID.
    PutU16(body, tag);
    const std::uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), std::begin(tail), std::end(tail));
    return body;
}

}  // namespace

Bytes FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              std::uint16_t blockAlign)
{
    Bytes body;
    PutU16(body, tag);
    PutU16(body, channels);
    PutU32(body, rate);
    // Bytes per second: 48000 Hz with 4-byte frames gives 192000.
    PutU32(body, rate * blockAlign);
    PutU16(body, blockAlign);
    PutU16(body, bits);
    return body;
}

Bytes Chunk(const char* id, const Bytes& body)
{
    Bytes out(id, id + 4);
    // The size leaves out the pad byte: a 19-byte body is recorded as 19 but takes 8 + 19 + 1 = 28
    // bytes.
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) {
        out.push_back(0);
    }
    return out;
}

Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes content = {'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks) {
        content.insert(content.end(), chunk.begin(), chunk.end());
    }
    Bytes out = {'R', 'I', 'F', 'F'};
    // Counts "WAVE" and the chunks with their pad bytes, but not the 8 bytes of "RIFF" and the
    // size itself.
    PutU32(out, static_cast<std::uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes EncodeWav(const WavSpec& spec, const std::vector<float>& samples)
{
    Bytes data;
    for (const float sample : samples) {
        PutSample(data, spec.encoding, sample);
    }
    std::vector<Bytes> chunks = {Chunk("fmt ", FmtFor(spec))};
    if (spec.listBeforeData) {
        // An INFO list with one 7-byte text entry (its terminator included): 19 bytes.
        static const char info[] = "INFO" "ISFT" "\x07\0\0\0" "tally1";
        // The length comes from sizeof because the text has zero bytes inside, where a string
        // length would stop.
        chunks.push_back(Chunk("LIST", Bytes(info, info + sizeof(info))));
    }
    chunks.push_back(Chunk("data", data));
    return Riff(chunks);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators skip no whitespace, so every byte is kept. A file that can't be
    // opened gives an empty result.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset)
{
    // Reading past the end throws from at(). Each byte is widened before its shift, as a high byte
    // moved by 24 could overflow an int.
    return static_cast<std::uint32_t>(bytes.at(offset)) | static_cast<std::uint32_t>(bytes.at(offset + 1)) << 8 |
           static_cast<std::uint32_t>(bytes.at(offset + 2)) << 16 |
           static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24;
}

std::uint16_t ReadU16(const Bytes& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

}  // namespace tt::testwav
