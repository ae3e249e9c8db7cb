// OpusDecoder: the Ogg pages are walked with libogg when the file loads; libopus decodes
// the packets one by one as the mix asks for them.
#include "platform/audio/OpusDecoder.h"

#include "platform/services/RegularFile.h"

#include <ogg/ogg.h>
#include <opus/opus.h>

#include <algorithm>
#include <cstring>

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

// libogg's reading state, released however the load ends.
struct OggReading {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool streamStarted = false;

    OggReading() { ogg_sync_init(&sync); }
    ~OggReading()
    {
        if (streamStarted) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    OggReading(const OggReading&) = delete;
    OggReading& operator=(const OggReading&) = delete;
};

}  // namespace

OpusDecoder::~OpusDecoder()
{
    if (state_) opus_decoder_destroy(state_);
}

std::shared_ptr<const AudioClip> OpusDecoder::Load(const std::filesystem::path& path, std::string* error)
{
    std::string bytes;
    std::string reason;
    if (!ReadRegularFile(path, kMaxFileBytes, &bytes, &reason)) return Fail(path, reason, error);
    if (bytes.empty()) return Fail(path, "not an Ogg file", error);

    OggReading ogg;
    char* buffer = ogg_sync_buffer(&ogg.sync, static_cast<long>(bytes.size()));
    if (!buffer) return Fail(path, "cannot read file", error);
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&ogg.sync, static_cast<long>(bytes.size()));

    std::unique_ptr<OpusDecoder> decoder(new OpusDecoder());
    OpusHead head;
    int rate = 0;
    long packets = 0;
    bool ended = false;
    ogg_int64_t lastGranule = -1;
    std::int64_t packetFrames = 0;
    ogg_page page;
    while (!ended && ogg_sync_pageout(&ogg.sync, &page) == 1) {
        if (!ogg.streamStarted) {
            ogg_stream_init(&ogg.stream, ogg_page_serialno(&page));
            ogg.streamStarted = true;
        }
        // Pages of another logical stream (none in the content) are skipped.
        if (ogg_page_serialno(&page) != ogg.stream.serialno) continue;
        if (ogg_stream_pagein(&ogg.stream, &page) != 0) return Fail(path, "damaged Ogg page", error);
        if (ogg_page_granulepos(&page) >= 0) lastGranule = ogg_page_granulepos(&page);
        ended = ogg_page_eos(&page) != 0;
        ogg_packet packet;
        int got = 0;
        while ((got = ogg_stream_packetout(&ogg.stream, &packet)) != 0) {
            if (got < 0) return Fail(path, "a gap in the Ogg stream", error);
            ++packets;
            if (packets == 1) {
                if (std::string problem = ParseHead(packet, head); !problem.empty()) return Fail(path, problem, error);
                rate = DecodeRate(head.inputRate);
                continue;
            }
            if (packets == 2) continue;  // The comment header: nothing the app uses.
            const int frames = opus_packet_get_nb_samples(packet.packet, static_cast<opus_int32>(packet.bytes), rate);
            if (frames < 0) return Fail(path, "Opus packet " + std::to_string(packets) + ": " + opus_strerror(frames), error);
            decoder->packets_.push_back({decoder->data_.size(), static_cast<int>(packet.bytes), frames});
            decoder->data_.insert(decoder->data_.end(), packet.packet, packet.packet + packet.bytes);
            packetFrames += frames;
        }
    }
    if (packets == 0) return Fail(path, "not an Ogg file", error);
    if (packets < 2) return Fail(path, "no Opus comment header", error);
    if (!ended) return Fail(path, "the stream is cut short before its last page", error);

    // The last page's position says how many 48 kHz samples, lead-in included, are real audio.
    const int ratio = kOpusClock / rate;
    decoder->skip_ = head.preSkip / ratio;
    decoder->leadIn_ = decoder->skip_;
    const std::int64_t end = lastGranule >= 0 ? std::min<std::int64_t>(packetFrames, lastGranule / ratio) : packetFrames;
    if (end <= decoder->skip_) return Fail(path, "no audio after the encoder's lead-in", error);
    decoder->frames_ = end - decoder->skip_;
    decoder->channels_ = head.channels;

    int status = OPUS_OK;
    decoder->state_ = opus_decoder_create(rate, head.channels, &status);
    if (status != OPUS_OK || !decoder->state_) return Fail(path, "cannot start the Opus decoder", error);
    opus_decoder_ctl(decoder->state_, OPUS_SET_GAIN(head.gain));
    decoder->pcm_.resize(static_cast<std::size_t>(kMaxPacketFrames / ratio * head.channels));
    const std::int64_t frames = decoder->frames_;
    return AudioClip::FromStream(std::move(decoder), frames, rate, head.channels);
}

void OpusDecoder::Rewind()
{
    opus_decoder_ctl(state_, OPUS_RESET_STATE);
    next_ = 0;
    skip_ = leadIn_;
}

void OpusDecoder::DecodeTo(ClipSamples& out, std::int64_t frames)
{
    frames = std::min(frames, frames_);
    const auto have = [&out, this] { return static_cast<std::int64_t>(out.size()) / channels_; };
    while (have() < frames && next_ < packets_.size()) {
        const Packet& packet = packets_[next_++];
        int decoded = opus_decode(state_, data_.data() + packet.offset, packet.bytes, pcm_.data(), packet.frames, 0);
        if (decoded < 0) {
            // A damaged packet: the decoder fills its time with what it predicts.
            decoded = std::max(0, opus_decode(state_, nullptr, 0, pcm_.data(), packet.frames, 0));
        }
        const std::int64_t dropped = std::min<std::int64_t>(skip_, decoded);
        skip_ -= dropped;
        const std::int64_t kept = std::min<std::int64_t>(decoded - dropped, frames_ - have());
        out.insert(out.end(), pcm_.begin() + dropped * channels_, pcm_.begin() + (dropped + kept) * channels_);
    }
    // Packets that run out before the stated length leave silence, never unread samples.
    if (next_ == packets_.size() && have() < frames_) out.resize(static_cast<std::size_t>(frames_ * channels_), 0);
}

}  // namespace tt
