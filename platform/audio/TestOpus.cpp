// Test helper: encodes 20 ms packets with libopus and writes them as Ogg pages with libogg.
#include "platform/audio/TestOpus.h"

#include <ogg/ogg.h>
#include <opus/opus.h>

#include <cstring>
#include <stdexcept>

namespace tt::testopus {

namespace {

// Turns float samples into an Ogg Opus stream in memory, or wraps given packets in Ogg pages
// without looking inside them. When encoding, two header packets and then the audio packets pass
// through one lambda into the Ogg stream state, and finished pages are appended to the result. A
// page points into memory owned by the stream state, so it is copied out before the next libogg
// call. Positions count at 48 kHz whatever the input rate, so frame counts are scaled by a ratio
// before they are written.
void Append(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void PutU16(Bytes& b, std::uint16_t v) { b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}); }

void PutU32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

Bytes EncodeOpus(const std::vector<float>& samples, int rate, int channels)
{
    int status = OPUS_OK;
    OpusEncoder* encoder = opus_encoder_create(rate, channels, OPUS_APPLICATION_AUDIO, &status);
    if (status != OPUS_OK) throw std::runtime_error("opus_encoder_create failed");
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(64000));
    // The encoder's look-ahead delays its output: the header tells the decoder to skip it.
    const int ratio = 48000 / rate;
    opus_int32 lookahead = 0;
    opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&lookahead));
    // The look-ahead is in input frames but the header counts at 48 kHz: 104 frames at 16 kHz
    // become 312.
    const int preSkip = lookahead * ratio;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    Bytes out;
    ogg_page page;
    std::int64_t packetNo = 0;
    const auto put = [&](unsigned char* data, long bytes, std::int64_t granule, bool last) {
        // Braced initialisers run left to right, so the first-packet test sees the number before
        // it is incremented. Afterwards packetNo is the count of packets put so far, and the loop
        // below flushes for the first two.
        ogg_packet packet{data, bytes, packetNo == 0 ? 1 : 0, last ? 1 : 0, granule, packetNo++};
        ogg_stream_packetin(&stream, &packet);
        // Headers get pages of their own, as the format asks.
        while ((packetNo <= 2 ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) Append(out, page);
    };

    Bytes head(std::begin("OpusHead"), std::begin("OpusHead") + 8);
    head.push_back(1);
    head.push_back(static_cast<std::uint8_t>(channels));
    PutU16(head, static_cast<std::uint16_t>(preSkip));
    PutU32(head, static_cast<std::uint32_t>(rate));
    PutU16(head, 0);
    head.push_back(0);
    put(head.data(), static_cast<long>(head.size()), 0, false);
    Bytes tags(std::begin("OpusTags"), std::begin("OpusTags") + 8);
    PutU32(tags, 4);
    tags.insert(tags.end(), {'t', 'e', 's', 't'});
    PutU32(tags, 0);
    put(tags.data(), static_cast<long>(tags.size()), 0, false);

    // The input is padded past the look-ahead to whole packets, so its end is encoded too.
    const int packetFrames = rate / 50;
    std::vector<float> input(samples);
    const std::size_t frames = input.size() / static_cast<std::size_t>(channels) + static_cast<std::size_t>(lookahead);
    // Rounds up to whole packets. With 8000 frames at 16 kHz and a look-ahead of 104, 8104 frames
    // need 26 packets of 320, and silence fills the rest up to 8320.
    const std::size_t packets = (frames + packetFrames - 1) / packetFrames;
    input.resize(packets * packetFrames * static_cast<std::size_t>(channels), 0.0f);
    // The end position includes the lead-in: 312 + 8000 * 3 = 24312. The 26 packets hold 24960, so
    // the decoder drops the last 648 as padding.
    const std::int64_t end = preSkip + static_cast<std::int64_t>(samples.size() / channels) * ratio;
    unsigned char data[4000];
    for (std::size_t p = 0; p < packets; ++p) {
        const int bytes = opus_encode_float(encoder, input.data() + p * packetFrames * channels, packetFrames, data, sizeof data);
        if (bytes < 0) throw std::runtime_error("opus_encode_float failed");
        const bool last = p + 1 == packets;
        put(data, bytes, last ? end : static_cast<std::int64_t>((p + 1) * packetFrames * ratio), last);
    }
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
    ogg_stream_clear(&stream);
    opus_encoder_destroy(encoder);
    return out;
}

Bytes OggStream(const std::vector<Bytes>& packets)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    Bytes out;
    ogg_page page;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        Bytes body = packets[i];
        // The packet needs a writable pointer, hence the copy in body. Every position is 0, so
        // these streams carry no usable length.
        ogg_packet packet{body.data(), static_cast<long>(body.size()), i == 0 ? 1 : 0, i + 1 == packets.size() ? 1 : 0,
                          0, static_cast<ogg_int64_t>(i)};
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
    }
    ogg_stream_clear(&stream);
    return out;
}

}  // namespace tt::testopus
