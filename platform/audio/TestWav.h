// Test helpers: WAV files built byte by byte in the layouts the loader must read or reject.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tt::testwav {

using Bytes = std::vector<std::uint8_t>;

enum class Encoding { Pcm16, Pcm24, Float32 };

struct WavSpec {
    Encoding encoding = Encoding::Pcm16;
    int channels = 2;
    std::uint32_t rate = 48000;
    bool listBeforeData = false;  // An odd-sized LIST chunk, with its pad byte, before "data".
    bool extensible = false;      // The format given in an extensible fmt chunk.
};

// A complete file holding `samples` (interleaved, spec.channels per frame), quantised the way
// an encoder would: 16 and 24 bit round to the nearest step of 1/32768 or 1/8388608.
Bytes EncodeWav(const WavSpec& spec, const std::vector<float>& samples);

// The body of a plain 16-byte fmt chunk.
Bytes FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              std::uint16_t blockAlign);
// One chunk: id, size, body and the pad byte an odd size needs.
Bytes Chunk(const char* id, const Bytes& body);
// "RIFF", the size, "WAVE" and the chunks given.
Bytes Riff(const std::vector<Bytes>& chunks);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset);
std::uint16_t ReadU16(const Bytes& bytes, std::size_t offset);

}  // namespace tt::testwav
