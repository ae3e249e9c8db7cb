// Tests for AudioClip: WAV decoding across formats, resampling, and rejection of broken files.
#include "platform/audio/AudioClip.h"
#include "platform/services/TempDir.h"
#include "platform/audio/TestWav.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include <cmath>
#include <optional>

namespace tt {
namespace {

using testwav::Bytes;
using testwav::Encoding;
using testwav::WavSpec;

// 441 frames convert to whole numbers of mix frames at the lower rates used here: 441 * 48000 /
// 22050 = 960 and 441 * 48000 / 44100 = 480.
constexpr int kSourceFrames = 441;

// Left rises and right falls across the clip, so a swapped, dropped or misplaced channel or
// frame shows. A ramp also survives linear resampling exactly, so the expected value at any
// position is known.
float RampLeft(double frame) { return static_cast<float>(-0.8 + 1.6 * frame / (kSourceFrames - 1)); }
// Left spans -0.8 to 0.8 and right 0.7 to -0.7, inside [-1, 1], so the clamp in FromSamples leaves
// the expected values alone. `frame` may be fractional, for positions between two source frames.
float RampRight(double frame) { return static_cast<float>(0.7 - 1.4 * frame / (kSourceFrames - 1)); }

// Interleaved when `channels` is 2; a mono source holds the left ramp alone, which is why the mono
// cases expect that ramp on both sides.
std::vector<float> RampSamples(int channels)
{
    std::vector<float> samples;
    for (int i = 0; i < kSourceFrames; ++i) {
        samples.push_back(RampLeft(i));
        if (channels == 2) {
            samples.push_back(RampRight(i));
        }
    }
    return samples;
}

// One quantisation step of the source encoding, 0 for float. Just the 16-bit step is larger than
// the half step that FromSamples may add by rounding, so it alone widens the tolerance in the
// round trip test.
float StepOf(Encoding encoding)
{
    return encoding == Encoding::Pcm16 ? 1.0f / 32768 : encoding == Encoding::Pcm24 ? 1.0f / 8388608 : 0.0f;
}

struct RoundTripCase {
    const char* name;
    WavSpec spec;
};

TEST(AudioClipLoadWav, DecodesEveryFormatToStereoAtTheMixRate)
{
    const std::vector<RoundTripCase> cases = {
        {"16-bit mono 48k", {Encoding::Pcm16, 1, 48000}},
        {"16-bit stereo 48k", {Encoding::Pcm16, 2, 48000}},
        {"16-bit stereo 22050", {Encoding::Pcm16, 2, 22050}},
        {"24-bit mono 48k", {Encoding::Pcm24, 1, 48000}},
        {"24-bit stereo 22050", {Encoding::Pcm24, 2, 22050}},
        {"float stereo 48k", {Encoding::Float32, 2, 48000}},
        {"float mono 22050", {Encoding::Float32, 1, 22050}},
        {"16-bit stereo 44100", {Encoding::Pcm16, 2, 44100}},
        {"16-bit stereo, odd LIST chunk before data", {Encoding::Pcm16, 2, 48000, true}},
        {"float mono 22050, odd LIST chunk before data", {Encoding::Float32, 1, 22050, true}},
        {"24-bit stereo, extensible fmt", {Encoding::Pcm24, 2, 48000, false, true}},
        {"float mono 22050, extensible fmt", {Encoding::Float32, 1, 22050, false, true}},
    };
    TempDir dir;
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "clip.wav";
        testwav::WriteFile(path, testwav::EncodeWav(c.spec, RampSamples(c.spec.channels)));

        std::string error;
        const auto clip = AudioClip::LoadWav(path, &error);
        ASSERT_NE(clip, nullptr) << error;

        // Source frames per mix frame: 22050 / 48000 = 0.459375, so mix frame 100 reads source
        // position 45.9375.
        const double ratio = static_cast<double>(c.spec.rate) / kMixRate;
        const auto expectedFrames = std::llround(kSourceFrames / ratio);
        ASSERT_EQ(clip->frames(), expectedFrames);
        // The frame count is rounded to a whole number when resampling, so the duration may be off
        // by up to one mix frame.
        EXPECT_NEAR(clip->durationSeconds(), static_cast<double>(kSourceFrames) / c.spec.rate, 1.0 / kMixRate);

        // Clips are kept at 16 bits, whatever the file held.
        const float tolerance = std::max(StepOf(c.spec.encoding), 0.5f / 32768) + 1e-6f;
        for (std::int64_t j = 0; j < clip->frames(); ++j) {
            const double source = static_cast<double>(j) * ratio;
            // At 22050 Hz this stops at j = 958 (position 440.08, past the last frame, 440).
            // LoadWav holds the last frame there, while the ramp formula would go on rising.
            if (source > kSourceFrames - 1) {
                break;  // Past the last source frame there is nothing to interpolate towards.
            }
            const float left = RampLeft(source);
            const float right = c.spec.channels == 2 ? RampRight(source) : left;
            ASSERT_NEAR(clip->sample(j, 0), left, tolerance) << "frame " << j;
            ASSERT_NEAR(clip->sample(j, 1), right, tolerance) << "frame " << j;
        }
    }
}

// Full scale is uneven: 8388607 / 8388608 scales to 32767.996, rounds to 32768 and is clamped to
// 32767, while -1 fits exactly as -32768.
TEST(AudioClipLoadWav, ReadsFullScaleAndSignExtends24Bit)
{
    TempDir dir;
    const auto path = dir / "edges.wav";
    // 24-bit: -1, the largest positive value, and -256 steps (one 16-bit step below zero).
    const Bytes data = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0xFF, 0xFF};
    testwav::WriteFile(path, testwav::Riff({testwav::Chunk("fmt ", testwav::FmtBody(1, 1, 48000, 24, 3)),
                                            testwav::Chunk("data", data)}));
    std::string error;
    const auto clip = AudioClip::LoadWav(path, &error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_EQ(clip->frames(), 3);
    EXPECT_EQ(clip->sample(0, 0), -1.0f);
    EXPECT_EQ(clip->sample(1, 0), 32767.0f / 32768.0f);
    // Without sign extension the bytes 00 FF FF would read as a large positive number and clamp to
    // full scale. Reading channel 1 also checks that mono was copied to the right.
    EXPECT_EQ(clip->sample(2, 1), -1.0f / 32768.0f);
}

// Found by the fuzzer: a float file's NaN was turned into an integer sample (undefined behaviour).
TEST(AudioClipLoadWav, FloatSamplesThatAreNotNumbersPlayAsSilence)
{
    TempDir dir;
    const auto path = dir / "nan.wav";
    Bytes data;
    // The file is at the mix rate, so no interpolation runs and each odd value reaches FromSamples
    // by itself, without spreading into its neighbours.
    for (const float value : {std::nanf(""), -std::nanf(""), INFINITY, -INFINITY, 0.5f}) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        // Low byte first, the order ReadU32 puts them back together: 0.5f is 0x3F000000 and is
        // written 00 00 00 3F.
        for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    testwav::WriteFile(path, testwav::Riff({testwav::Chunk("fmt ", testwav::FmtBody(3, 1, 48000, 32, 4)),
                                            testwav::Chunk("data", data)}));
    std::string error;
    const auto clip = AudioClip::LoadWav(path, &error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_EQ(clip->frames(), 5);
    // Infinities are not silenced like NaN: the clamp to [-1, 1] turns them into the largest and
    // smallest 16-bit samples.
    const std::vector<float> expected = {0.0f, 0.0f, 32767.0f / 32768.0f, -1.0f, 0.5f};
    for (std::int64_t i = 0; i < 5; ++i) EXPECT_EQ(clip->sample(i, 0), expected[std::size_t(i)]) << "sample " << i;
}

struct BrokenCase {
    const char* name;
    std::optional<Bytes> bytes;  // No bytes: the file is not there at all.
    const char* reason;          // Part of the expected message.
};

Bytes Pcm16Stereo(std::size_t frames)
{
    return testwav::EncodeWav({Encoding::Pcm16, 2, 48000}, std::vector<float>(frames * 2, 0.25f));
}

// The data chunk is well formed, so FindChunks succeeds and the fmt body under test is what
// ParseFormat has to refuse.
Bytes WithFmt(const Bytes& fmtBody)
{
    return testwav::Riff({testwav::Chunk("fmt ", fmtBody), testwav::Chunk("data", Bytes(64, 0))});
}

TEST(AudioClipLoadWav, RejectsBrokenFilesWithOneLineNamingTheFile)
{
    Bytes truncated = Pcm16Stereo(100);
    // 100 frames take 400 bytes; with the last 10 cut off, the data chunk's header still claims
    // all 400.
    truncated.resize(truncated.size() - 10);
    Bytes notWave = Pcm16Stereo(4);
    // Bytes 8 to 11 hold the form type; "RIFF" at the start stays, so the second half of the
    // header check is what fails.
    std::copy_n("AVI ", 4, notWave.begin() + 8);

    // LoadWav reports the first check that fails, in the order file, header, chunks, format,
    // length, so each case has to pass the checks before its own. The last one uses 1000 Hz, the
    // lowest rate accepted: 1200000 bytes / 2 per frame / 1000 = 600 seconds, which is already
    // refused because the limit itself is excluded.
    const std::vector<BrokenCase> cases = {
        {"missing", std::nullopt, "cannot open"},
        {"empty", Bytes{}, "not a RIFF/WAVE"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 't', 'h', 'e', 'r', 'e', '!', '\n'}, "not a RIFF/WAVE"},
        {"RIFF but not WAVE", notWave, "not a RIFF/WAVE"},
        {"truncated data chunk", truncated, "truncated"},
        {"no data chunk", testwav::Riff({testwav::Chunk("fmt ", testwav::FmtBody(1, 2, 48000, 16, 4))}),
         "no data chunk"},
        {"no fmt chunk", testwav::Riff({testwav::Chunk("data", Bytes(16, 0))}), "no fmt chunk"},
        {"8-bit PCM", WithFmt(testwav::FmtBody(1, 1, 48000, 8, 1)), "unsupported sample format"},
        {"compressed", WithFmt(testwav::FmtBody(2, 1, 48000, 4, 256)), "unsupported sample format"},
        {"three channels", WithFmt(testwav::FmtBody(1, 3, 48000, 16, 6)), "channel count"},
        {"sample rate 0", WithFmt(testwav::FmtBody(1, 2, 0, 16, 4)), "sample rate"},
        {"block smaller than a frame", WithFmt(testwav::FmtBody(1, 2, 48000, 24, 2)), "block alignment"},
        // Ten minutes at a low rate: small on disk, but 48 kHz stereo once resampled.
        {"longer than ten minutes",
         testwav::Riff({testwav::Chunk("fmt ", testwav::FmtBody(1, 1, 1000, 16, 2)),
                        testwav::Chunk("data", Bytes(2 * 1000 * 600, 0))}),
         "longer than 600 seconds"},
    };
    TempDir dir;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "broken.wav";
        // Every case shares one path, so a file left by an earlier case must go, or "missing"
        // would find it. Removing a file that is not there is no error.
        std::filesystem::remove(path);
        if (c.bytes) {
            testwav::WriteFile(path, *c.bytes);
        }
        std::string error;
        EXPECT_EQ(AudioClip::LoadWav(path, &error), nullptr);
        EXPECT_NE(error.find("broken.wav"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // `error` is optional: the same failure must still return null when there is nowhere to
        // put the message.
        EXPECT_EQ(AudioClip::LoadWav(path, nullptr), nullptr);
    }
}

}  // namespace
}  // namespace tt
