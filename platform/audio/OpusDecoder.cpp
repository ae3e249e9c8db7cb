// OpusDecoder: walks the Ogg pages with libogg and decodes every packet with libopus.
#include "platform/audio/OpusDecoder.h"

#include <ogg/ogg.h>
#include <opus/opus.h>

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace tt {

namespace {

// Opus counts its lead-in and positions in 48 kHz samples whatever the decoding rate.
constexpr int kOpusClock = 48000;
// The longest Opus packet: 120 ms.
constexpr int kMaxPacketFrames = kOpusClock * 120 / 1000;

struct OpusHead {
    int channels = 0;
    int preSkip = 0;
    std::uint32_t inputRate = 0;
    std::int16_t gain = 0;
};

std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The identification header; returns the reason it is unusable, or an empty string.
std::string ParseHead(const ogg_packet& packet, OpusHead& head)
{
    if (packet.bytes < 19 || std::memcmp(packet.packet, "OpusHead", 8) != 0) return "not an Opus stream";
    const unsigned char* p = packet.packet;
    if ((p[8] & 0xF0) != 0) return "unsupported Opus version " + std::to_string(p[8]);
    head.channels = p[9];
    head.preSkip = ReadU16(p + 10);
    head.inputRate = ReadU32(p + 12);
    head.gain = static_cast<std::int16_t>(ReadU16(p + 16));
    if (p[18] != 0 || (head.channels != 1 && head.channels != 2)) {
        return "unsupported channel layout (" + std::to_string(head.channels) + " channels, mapping " +
               std::to_string(p[18]) + ")";
    }
    return {};
}

// The rate to decode at: the encoder's input rate when Opus can give it directly.
int DecodeRate(std::uint32_t inputRate)
{
    for (const int rate : {8000, 12000, 16000, 24000, 48000}) {
        if (inputRate == static_cast<std::uint32_t>(rate)) return rate;
    }
    return kOpusClock;
}

std::shared_ptr<const AudioClip> Fail(const std::filesystem::path& path, const std::string& reason, std::string* error)
{
    if (error) *error = path.string() + ": " + reason;
    return nullptr;
}

// The libogg and libopus states of one decode, released however it ends.
struct Decoding {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool streamStarted = false;
    ::OpusDecoder* decoder = nullptr;

    Decoding() { ogg_sync_init(&sync); }
    ~Decoding()
    {
        if (decoder) opus_decoder_destroy(decoder);
        if (streamStarted) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
};

}  // namespace

std::shared_ptr<const AudioClip> OpusDecoder::Load(const std::filesystem::path& path, std::string* error)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(path, "cannot open file", error);
    if (size == 0) return Fail(path, "not an Ogg file", error);
    if (size > kMaxFileBytes) return Fail(path, "file is too large (" + std::to_string(size) + " bytes)", error);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open file", error);

    Decoding d;
    char* buffer = ogg_sync_buffer(&d.sync, static_cast<long>(size));
    if (!buffer || !in.read(buffer, static_cast<std::streamsize>(size))) return Fail(path, "cannot read file", error);
    ogg_sync_wrote(&d.sync, static_cast<long>(size));

    OpusHead head;
    int rate = 0;
    long packets = 0;
    bool ended = false;
    ogg_int64_t lastGranule = -1;
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> pcm;
    ogg_page page;
    while (!ended && ogg_sync_pageout(&d.sync, &page) == 1) {
        if (!d.streamStarted) {
            ogg_stream_init(&d.stream, ogg_page_serialno(&page));
            d.streamStarted = true;
        }
        // Pages of another logical stream (none in the content) are skipped.
        if (ogg_page_serialno(&page) != d.stream.serialno) continue;
        if (ogg_stream_pagein(&d.stream, &page) != 0) return Fail(path, "damaged Ogg page", error);
        if (ogg_page_granulepos(&page) >= 0) lastGranule = ogg_page_granulepos(&page);
        ended = ogg_page_eos(&page) != 0;
        ogg_packet packet;
        int got = 0;
        while ((got = ogg_stream_packetout(&d.stream, &packet)) != 0) {
            if (got < 0) return Fail(path, "a gap in the Ogg stream", error);
            ++packets;
            if (packets == 1) {
                if (std::string reason = ParseHead(packet, head); !reason.empty()) return Fail(path, reason, error);
                rate = DecodeRate(head.inputRate);
                int status = OPUS_OK;
                d.decoder = opus_decoder_create(rate, head.channels, &status);
                if (status != OPUS_OK || !d.decoder) return Fail(path, "cannot start the Opus decoder", error);
                opus_decoder_ctl(d.decoder, OPUS_SET_GAIN(head.gain));
                pcm.resize(static_cast<std::size_t>(kMaxPacketFrames / (kOpusClock / rate) * head.channels));
                continue;
            }
            if (packets == 2) continue;  // The comment header: nothing the app uses.
            const int frames = opus_decode(d.decoder, packet.packet, static_cast<opus_int32>(packet.bytes), pcm.data(),
                                           static_cast<int>(pcm.size()) / head.channels, 0);
            if (frames < 0) {
                return Fail(path, std::string("Opus packet ") + std::to_string(packets) + ": " + opus_strerror(frames),
                            error);
            }
            samples.insert(samples.end(), pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(frames) * head.channels);
        }
    }
    if (packets == 0) return Fail(path, "not an Ogg file", error);
    if (packets < 2) return Fail(path, "no Opus comment header", error);
    if (!ended) return Fail(path, "the stream is cut short before its last page", error);

    // The last page's position says how many 48 kHz samples, lead-in included, are real audio.
    const int ratio = kOpusClock / rate;
    const std::int64_t skip = head.preSkip / ratio;
    const std::int64_t decoded = static_cast<std::int64_t>(samples.size()) / head.channels;
    const std::int64_t end = lastGranule >= 0 ? std::min<std::int64_t>(decoded, lastGranule / ratio) : decoded;
    if (end <= skip) return Fail(path, "no audio after the encoder's lead-in", error);
    std::vector<std::int16_t> clip(samples.begin() + skip * head.channels, samples.begin() + end * head.channels);
    return AudioClip::FromPcm16(std::move(clip), rate, head.channels);
}

}  // namespace tt
