// Test helper: Ogg Opus files encoded with libopus and paged with libogg, whole or damaged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tt::testopus {

using Bytes = std::vector<std::uint8_t>;

// A complete Ogg Opus stream of `samples` (interleaved, `channels` per frame, at `rate`, one
// of Opus's rates), with the encoder's lead-in in its header and its end position on the last page.
Bytes EncodeOpus(const std::vector<float>& samples, int rate, int channels);

// A well-formed Ogg stream of these packets, one a page, the last page marked as the end.
Bytes OggStream(const std::vector<Bytes>& packets);

}  // namespace tt::testopus
