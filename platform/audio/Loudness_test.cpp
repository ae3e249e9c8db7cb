// Tests for MeasureLoudness: the reference tone's level at any rate, the gate, and the mix form.
#include "platform/audio/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tt {
namespace {

// A 1 kHz tone of `amplitude` for `seconds`, then `silence` seconds of nothing.
std::shared_ptr<const AudioClip> Tone(int rate, int channels, float amplitude, double seconds, double silence = 0)
{
    std::vector<std::int16_t> samples;
    const auto frames = static_cast<int>(seconds * rate);
    const auto total = static_cast<int>((seconds + silence) * rate);
    for (int i = 0; i < total; ++i) {
        const double value = i < frames ? amplitude * std::sin(2 * std::numbers::pi * 1000.0 * i / rate) : 0.0;
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767)));
    }
    return AudioClip::FromPcm16(std::move(samples), rate, channels);
}

struct LoudnessCase {
    const char* what;
    std::shared_ptr<const AudioClip> clip;
    float gain;
    double lufs;
};

// A full-scale 1 kHz tone on both speakers reads 0 LUFS; every 20 dB down reads 20 LU less.
TEST(Loudness, ReadsTheReferenceToneAtEveryRateAndIgnoresPauses)
{
    const std::vector<LoudnessCase> cases = {
        {"stereo at the mix rate", Tone(kMixRate, 2, 0.1f, 2.0), 1.0f, -20.0},
        {"mono at 16 kHz, heard on both speakers", Tone(16000, 1, 0.1f, 2.0), 1.0f, -20.0},
        {"played at half volume", Tone(16000, 1, 0.1f, 2.0), 0.5f, -26.02},
        {"a short click, measured whole", Tone(kMixRate, 2, 0.1f, 0.2), 1.0f, -20.0},
        // Ungated it would read -24: only the blocks that straddle the tone's end still count.
        {"with a pause, which the gate leaves out", Tone(kMixRate, 2, 0.1f, 2.0, 3.0), 1.0f, -20.34},
    };
    for (const LoudnessCase& c : cases) {
        EXPECT_NEAR(MeasureLoudness(*c.clip, c.gain), c.lufs, 0.15) << c.what;
    }
    EXPECT_EQ(MeasureLoudness(*Tone(kMixRate, 2, 0.0f, 1.0)), kSilentLufs) << "silence";
}

TEST(Loudness, MeasuresAWindowOfAMix)
{
    const auto clip = Tone(kMixRate, 2, 0.1f, 1.0);
    std::vector<float> mix(static_cast<std::size_t>(3 * kMixRate) * kMixChannels, 0.0f);
    for (std::int64_t i = 0; i < clip->frames(); ++i) {
        for (int c = 0; c < kMixChannels; ++c) mix[static_cast<std::size_t>((i + kMixRate) * 2 + c)] = clip->sample(i, c);
    }
    EXPECT_NEAR(MeasureLoudness(mix, kMixRate, kMixRate), -20.0, 0.15);
    EXPECT_EQ(MeasureLoudness(mix, 0, kMixRate / 2), kSilentLufs);
    EXPECT_EQ(MeasureLoudness(mix, 10 * kMixRate, kMixRate), kSilentLufs) << "a window past the end";
}

// A tone at a quarter of its rate, sampled where it crosses ±0.707 of its peak: the samples
// read -3 dB, the waveform between them 0 dB.
TEST(TruePeak, FindsThePeakBetweenTheSamples)
{
    std::vector<std::int16_t> between;
    std::vector<std::int16_t> on;
    for (int i = 0; i < 4800; ++i) {
        const double phase = std::numbers::pi / 2 * i;
        between.push_back(static_cast<std::int16_t>(std::lround(0.5 * std::sin(phase + std::numbers::pi / 4) * 32767)));
        on.push_back(static_cast<std::int16_t>(std::lround(0.5 * std::sin(phase) * 32767)));
    }
    const double half = 20 * std::log10(0.5);
    EXPECT_NEAR(MeasureTruePeak(*AudioClip::FromPcm16(between, 48000, 1)), half, 0.3) << "a peak between samples";
    EXPECT_NEAR(MeasureTruePeak(*AudioClip::FromPcm16(on, 48000, 1)), half, 0.3) << "a peak on a sample";
    EXPECT_EQ(MeasureTruePeak(*AudioClip::FromPcm16(std::vector<std::int16_t>(100, 0), 48000, 1)), kSilentLufs);
}

}  // namespace
}  // namespace tt
