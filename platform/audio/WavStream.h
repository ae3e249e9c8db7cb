// Writes mixed stereo float frames to a 48 kHz 16-bit stereo PCM WAV file as they come.
#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tt {

class WavStream {
public:
    WavStream() = default;
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;
    // Closes the file as Finish would, dropping its error.
    ~WavStream();

    // Creates (or empties) the file and writes the header; false with `error` set (one line
    // naming the file) when it cannot be written.
    bool Open(const std::filesystem::path& path, std::string* error);
    // Appends `frames` interleaved stereo frames at kMixRate, clamped to [-1, 1] and rounded to
    // 16 bits. A failed write is kept for Finish to report; nothing more is written after it.
    void Append(const float* interleavedStereo, int frames);
    // Puts the lengths into the header and closes the file; false with `error` set when any
    // write failed (a full disk, a file size limit) or the sound outgrew one WAV file.
    bool Finish(std::string* error);

    std::int64_t frames() const { return frames_; }

private:
    void Fail(const std::string& reason);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::int64_t frames_ = 0;
    std::string failure_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace tt
