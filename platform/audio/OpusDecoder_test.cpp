// Tests for OpusDecoder: clips come back at their own rate and length, decoded as asked, and damaged files are refused.
#include "platform/audio/OpusDecoder.h"
#include "platform/audio/AllocationCount.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/TestOpus.h"
#include "platform/audio/TestWav.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tt {
namespace {

// `seconds` of a 440 Hz tone at 0.5 on the left, and on the right (when there is one) at 0.25.
std::vector<float> Tone(int rate, int channels, double seconds)
{
    std::vector<float> samples;
    // The product is truncated to whole frames: half a second at 16000 Hz gives 8000.
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
        const auto value = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / rate));
        samples.push_back(value);
        // The right channel follows its left sample, so frames are interleaved. Its half level
        // lets a comparison by channel notice swapped or merged channels.
        if (channels == 2) samples.push_back(value / 2);
    }
    return samples;
}

struct FormatCase {
    int rate;
    int channels;
};

TEST(OpusDecoder, KeepsTheRateChannelsAndExactLengthOfWhatWasEncoded)
{
    TempDir dir;
    // Every round overwrites the same file. Half a second gives 8000, 24000 and 12000 frames, and
    // the stereo round holds twice as many samples as frames.
    for (const FormatCase c : {FormatCase{16000, 1}, FormatCase{48000, 2}, FormatCase{24000, 1}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const std::vector<float> source = Tone(c.rate, c.channels, 0.5);
        const std::filesystem::path file = dir.Path() / "tone.opus";
        testwav::WriteFile(file, testopus::EncodeOpus(source, c.rate, c.channels));
        std::string error;
        const auto clip = OpusDecoder::Load(file, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->rate(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        ASSERT_EQ(clip->frames(), static_cast<std::int64_t>(source.size()) / c.channels) << "lead-in or padding kept";
        EXPECT_EQ(clip->decodedFrames(), 0) << "decoded before it was played";
        clip->DecodeTo(c.rate / 10);
        // Whole packets are decoded, so the count may pass the request, but by less than one 20 ms
        // packet. At 16 kHz the request is 1600 frames and a packet is 320, so 1600 to 1919 pass.
        EXPECT_GE(clip->decodedFrames(), c.rate / 10);
        EXPECT_LT(clip->decodedFrames(), c.rate / 10 + c.rate / 50) << "decoded far ahead of what was asked";
        // Asking past the end must stop at the clip's length, not count frames that don't exist.
        clip->DecodeTo(clip->frames() + 100);
        ASSERT_EQ(clip->decodedFrames(), clip->frames());
        // In step with the source, not shifted by the lead-in: the error stays far under the tone.
        for (int channel = 0; channel < c.channels; ++channel) {
            double error2 = 0;
            double signal2 = 0;
            // The first and last 50 ms are left out, because the tone starts and stops abruptly
            // there and a lossy codec blurs such edges. At 16 kHz frames 800 to 7199 are compared.
            for (std::int64_t i = c.rate / 20; i < clip->frames() - c.rate / 20; ++i) {
                const double want = source[static_cast<std::size_t>(i * c.channels + channel)];
                error2 += std::pow(clip->sample(i, channel) - want, 2);
                signal2 += want * want;
            }
            // The limit is tight enough to catch small shifts: at 16 kHz one frame is 0.17 radians
            // of a 440 Hz tone, which alone gives an error of about 3 percent of the signal's
            // energy.
            EXPECT_LT(error2, signal2 * 0.01) << "channel " << channel << " is not the tone that was encoded";
        }
    }
}

// A 16 kHz voice played through the mixer: decoded packet by packet inside the mix, which
// still never allocates, and heard at the mix rate as the tone that was encoded.
TEST(OpusDecoder, DecodesInsideTheMixWithoutAllocating)
{
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "voice.opus";
    testwav::WriteFile(file, testopus::EncodeOpus(Tone(16000, 1, 1.0), 16000, 1));
    std::string error;
    const auto clip = OpusDecoder::Load(file, &error);
    ASSERT_TRUE(clip) << error;
    Mixer mixer;
    AudioPlayer* player = mixer.Add();
    player->SetClip(clip);
    player->Play();
    std::vector<float> out(2 * kMixRate);
    // The count is taken after loading, adding the player and sizing the output, since those may
    // allocate. Only the mixing loop lies between the two readings.
    const long before = testalloc::AllocationCount();
    // Each block is 480 frames of two floats, hence the step of 960 floats. Together the blocks
    // fill one second when kMixRate is a multiple of 480.
    for (int block = 0; block < kMixRate / 480; ++block) mixer.Mix(out.data() + block * 2 * 480, 480);
    EXPECT_EQ(testalloc::AllocationCount(), before) << "the mix allocated while decoding";
    EXPECT_FALSE(player->isPlaying()) << "a one-second clip still playing after a second";
    double power = 0;
    // Only the left channel is summed, over the middle 80 percent of the second, which is why the
    // divisor below is kMixRate * 0.8.
    for (int i = kMixRate / 10; i < kMixRate * 9 / 10; ++i) power += out[2 * i] * out[2 * i];
    // A sine of amplitude 0.5 has an RMS level of about 0.354, so 0.334 to 0.374 passes.
    EXPECT_NEAR(std::sqrt(power / (kMixRate * 0.8)), 0.5 / std::sqrt(2.0), 0.02) << "not the tone's level";
}

TEST(OpusDecoder, RefusesDamagedFilesWithOneLineNamingTheFile)
{
    TempDir dir;
    const testopus::Bytes whole = testopus::EncodeOpus(Tone(16000, 1, 1.0), 16000, 1);
    // This goes into a sound Ogg page, so the refusal has to come from the packet's content and
    // not from the framing.
    const testopus::Bytes vorbisHead = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x80, 0xBB, 0, 0, 0, 0, 0, 0};
    const testopus::Bytes tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0};
    // Identification headers: version 1, channels, lead-in 312, 16 kHz, no gain, channel mapping.
    const testopus::Bytes mono = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1, 0x38, 1, 0x80, 0x3E, 0, 0, 0, 0, 0};
    testopus::Bytes surround = mono;
    // Byte 9 is the channel count and byte 18 the mapping family. Family 0 covers only mono and
    // stereo, so both bytes change together.
    surround[9] = 6;
    surround[18] = 1;
    const struct {
        const char* what;
        testopus::Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV file", testwav::EncodeWav({}, Tone(48000, 2, 0.1)), "not an Ogg file"},
        {"cut short", testopus::Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)),
         "cut short"},
        {"another codec", testopus::OggStream({vorbisHead}), "not an Opus stream"},
        {"six channels", testopus::OggStream({surround, tags}), "unsupported channel layout"},
        {"headers without audio", testopus::OggStream({mono, tags}), "no audio"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.Path() / "bad.opus";
        testwav::WriteFile(file, c.bytes);
        // A new string for each case keeps an earlier message from satisfying the checks below.
        std::string error;
        EXPECT_FALSE(OpusDecoder::Load(file, &error)) << c.what;
        EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
    std::string error;
    EXPECT_FALSE(OpusDecoder::Load(dir.Path() / "missing.opus", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace tt
