// Tests for WavWriter: the file layout, and a write read back through AudioClip::LoadWav.
#include "platform/audio/WavWriter.h"
#include "platform/audio/AudioClip.h"
#include "platform/services/TempDir.h"
#include "platform/audio/TestWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tt {
namespace {

std::vector<float> TestSignal(int frames)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<float>(0.9 * std::sin(i * 0.05)));
        samples.push_back(static_cast<float>(0.6 * std::cos(i * 0.031)));
    }
    // Out of range values, which must be clamped rather than wrap around.
    samples[10] = 1.5f;
    samples[11] = -2.0f;
    samples[12] = 1.0f;
    samples[13] = 1e30f;
    samples[14] = std::nanf("");  // no sample value at all: written as silence
    return samples;
}

TEST(WavWriter, ReadsBackAsWhatWasAppended)
{
    const std::vector<float> samples = TestSignal(1000);
    WavWriter writer;
    writer.Append(samples.data(), 600);  // In two pieces: appending must continue, not replace.
    writer.Append(samples.data() + 2 * 600, 400);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writer.Save(dir / "mix.wav", &error)) << error;

    const auto clip = AudioClip::LoadWav(dir / "mix.wav", &error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_EQ(clip->frames(), 1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // 16 bits reach -1 but stop one step short of +1.
        const float expected = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 32767.0f / 32768);
        ASSERT_NEAR(clip->sample(static_cast<std::int64_t>(i / 2), static_cast<int>(i % 2)), expected, 0.5f / 32768 + 1e-7f)
            << "sample " << i;
    }
    EXPECT_EQ(clip->sample(5, 1), -1.0f);
    EXPECT_EQ(clip->sample(5, 0), 32767.0f / 32768);
}

TEST(WavWriter, WritesAConsistentHeader)
{
    const int frames = 123;
    const std::vector<float> samples = TestSignal(frames);
    WavWriter writer;
    writer.Append(samples.data(), frames);
    TempDir dir;
    ASSERT_TRUE(writer.Save(dir / "mix.wav", nullptr));

    const testwav::Bytes bytes = testwav::ReadFile(dir / "mix.wav");
    const std::uint32_t dataBytes = frames * 4;
    ASSERT_EQ(bytes.size(), 44u + dataBytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(testwav::ReadU32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(testwav::ReadU32(bytes, 16), 16u);
    EXPECT_EQ(testwav::ReadU16(bytes, 20), 1u);          // PCM
    EXPECT_EQ(testwav::ReadU16(bytes, 22), 2u);          // Channels
    EXPECT_EQ(testwav::ReadU32(bytes, 24), 48000u);      // Rate
    EXPECT_EQ(testwav::ReadU32(bytes, 28), 48000u * 4);  // Bytes per second
    EXPECT_EQ(testwav::ReadU16(bytes, 32), 4u);          // Bytes per frame
    EXPECT_EQ(testwav::ReadU16(bytes, 34), 16u);         // Bits
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(testwav::ReadU32(bytes, 40), dataBytes);
}

TEST(WavWriter, ReportsAFileItCannotWrite)
{
    WavWriter writer;
    const float frame[2] = {0.1f, 0.2f};
    writer.Append(frame, 1);
    TempDir dir;
    std::string error;
    EXPECT_FALSE(writer.Save(dir / "no-such-folder" / "mix.wav", &error));
    EXPECT_NE(error.find("mix.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace tt
