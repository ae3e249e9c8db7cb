// Tests for AheadDecoder and releasing a clip: a song decoded on the worker is sample for sample
// what the mix alone decodes, even while the mix plays it, and a released song comes back the same.
#include "platform/audio/AheadDecoder.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OpusDecoder.h"
#include "platform/audio/TestOpus.h"
#include "platform/audio/TestWav.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace tt {
namespace {

// A stereo sweep from 200 Hz to 4 kHz at 48 kHz: no two stretches of it alike, so samples
// decoded out of order or from a wrong decoder state cannot pass for the right ones.
std::vector<float> Sweep(double seconds)
{
    std::vector<float> samples;
    const int frames = static_cast<int>(seconds * kMixRate);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kMixRate;
        const double phase = 2 * std::numbers::pi * (200 * t + (3800 / (2 * seconds)) * t * t);
        samples.push_back(static_cast<float>(0.5 * std::sin(phase)));
        samples.push_back(static_cast<float>(0.3 * std::cos(phase)));
    }
    return samples;
}

class AheadDecoderTest : public ::testing::Test {
protected:
    AheadDecoderTest()
    {
        testwav::WriteFile(file, testopus::EncodeOpus(Sweep(3.0), kMixRate, 2));
    }

    std::shared_ptr<const AudioClip> Load()
    {
        std::string error;
        auto clip = OpusDecoder::Load(file, &error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }

    static void WaitUntilIdle(const AheadDecoder& decoder)
    {
        for (int i = 0; i < 5000 && !decoder.Idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(decoder.Idle()) << "the worker never finished";
    }

    // The whole clip as one player mixes it into a fresh mixer, `blocks` device buffers of 512 frames.
    static std::vector<float> MixWhole(const std::shared_ptr<const AudioClip>& clip, Mixer& mixer)
    {
        AudioPlayer* player = mixer.Add();
        player->SetBus(AudioPlayer::Bus::Music);
        player->SetClip(clip);
        player->Play();
        std::vector<float> out;
        std::vector<float> buffer(512 * kMixChannels);
        while (player->isPlaying()) {
            mixer.Mix(buffer.data(), 512);
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        mixer.Remove(player);
        return out;
    }

    TempDir dir;
    std::filesystem::path file = dir.Path() / "song.opus";
};

TEST_F(AheadDecoderTest, DecodesTheWholeClipAsTheMixAloneWould)
{
    Mixer alone;
    const std::vector<float> expected = MixWhole(Load(), alone);

    // Decoded ahead, then mixed: the mix finds every frame ready.
    AheadDecoder decoder;
    const auto ahead = Load();
    decoder.Queue(ahead);
    WaitUntilIdle(decoder);
    EXPECT_EQ(ahead->decodedFrames(), ahead->frames());
    Mixer afterwards;
    EXPECT_EQ(MixWhole(ahead, afterwards), expected) << "the song decoded ahead sounds different";

    // Mixed while the worker decodes: the two share the clip's decoder and the song is the same.
    for (int run = 0; run < 3; ++run) {
        const auto raced = Load();
        Mixer meanwhile;
        meanwhile.SetDecodingAhead(true);
        meanwhile.DecodeAhead(raced);
        EXPECT_EQ(MixWhole(raced, meanwhile), expected) << "run " << run << ": the song changed while decoded ahead";
    }
}

TEST_F(AheadDecoderTest, AReleasedClipGivesBackItsMemoryAndPlaysTheSameAgain)
{
    Mixer mixer;
    const auto clip = Load();
    const std::vector<float> first = MixWhole(clip, mixer);
    EXPECT_EQ(clip->bytes(), static_cast<std::size_t>(clip->frames() * 2 * 2));

    clip->Release();
    EXPECT_EQ(clip->decodedFrames(), 0);
    EXPECT_EQ(clip->bytes(), 0u);
    EXPECT_EQ(MixWhole(clip, mixer), first) << "a song played again after its release sounds different";

    // Released while the worker decodes it: the worker lets it be, and it still plays the same.
    AheadDecoder decoder;
    clip->Release();
    decoder.Queue(clip);
    clip->Release();
    WaitUntilIdle(decoder);
    EXPECT_LT(clip->decodedFrames(), clip->frames()) << "the worker went on decoding a released clip";
    clip->Release();
    EXPECT_EQ(MixWhole(clip, mixer), first);

    // A clip decoded whole when it was loaded keeps its samples.
    const auto whole = AudioClip::FromPcm16(std::vector<std::int16_t>(200, 1000), kMixRate, 2);
    whole->Release();
    decoder.Queue(whole);
    EXPECT_TRUE(decoder.Idle());
    EXPECT_EQ(whole->decodedFrames(), 100);
    EXPECT_FLOAT_EQ(whole->sample(99, 1), 1000.0f / 32768.0f);
}

}  // namespace
}  // namespace tt
