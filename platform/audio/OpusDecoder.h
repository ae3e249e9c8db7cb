// Decodes an Ogg Opus file once, whole, into a clip at the rate it was made at (voices stay 16 kHz mono).
#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tt {

class OpusDecoder {
public:
    // Files larger than this are refused rather than read: the content's longest song is
    // well under a megabyte.
    static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

    // Decodes a mono or stereo Ogg Opus file. The clip keeps the rate of the encoder's input
    // when Opus can decode at it (8, 12, 16, 24 or 48 kHz), otherwise 48 kHz; the encoder's
    // lead-in and end padding are cut off, so the clip is as long as what was encoded.
    // On failure returns null and, when `error` is given, sets a one-line message naming the file.
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& path, std::string* error);
};

}  // namespace tt
