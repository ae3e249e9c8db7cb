// An Ogg Opus file as a clip, decoded as it plays at the rate it was made at (voices stay 16 kHz mono).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipStream.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct OpusDecoder;

namespace tt {

class OpusDecoder final : public ClipStream {
public:
    // Files larger than this are refused rather than read: the content's longest song is
    // well under a megabyte.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;

    // Reads a mono or stereo Ogg Opus file and checks every packet's framing; the audio is
    // decoded as the clip is played. The clip keeps the rate of the encoder's input when Opus
    // can decode at it (8, 12, 16, 24 or 48 kHz), otherwise 48 kHz; the encoder's lead-in and
    // end padding are cut off, so the clip is as long as what was encoded.
    // On failure returns null and, when `error` is given, sets a one-line message naming the file.
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& path, std::string* error);

    ~OpusDecoder() override;
    OpusDecoder(const OpusDecoder&) = delete;
    OpusDecoder& operator=(const OpusDecoder&) = delete;

    void DecodeTo(ClipSamples& out, std::int64_t frames) override;
    void Rewind() override;

private:
    struct Packet {
        std::size_t offset;
        int bytes;
        int frames;  // At the decoding rate.
    };

    OpusDecoder() = default;

    // The packets' bytes, one after another, and where each lies.
    std::vector<unsigned char> data_;
    std::vector<Packet> packets_;
    std::size_t next_ = 0;
    ::OpusDecoder* state_ = nullptr;
    int channels_ = 0;
    // Frames of lead-in still to drop, and the clip's length, at the decoding rate.
    std::int64_t skip_ = 0;
    std::int64_t leadIn_ = 0;
    std::int64_t frames_ = 0;
    // One packet's output: up to 120 ms.
    std::vector<std::int16_t> pcm_;
};

}  // namespace tt
