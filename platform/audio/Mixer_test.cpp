// Tests for Mixer: summing, clamping, ownership of players, and a mix that never allocates.
#include "platform/audio/Mixer.h"
#include "platform/audio/AllocationCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace tt {
namespace {

std::shared_ptr<const AudioClip> Constant(float left, float right, int frames = 64)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return AudioClip::FromSamples(std::move(samples));
}

AudioPlayer* AddPlaying(Mixer& mixer, std::shared_ptr<const AudioClip> clip)
{
    AudioPlayer* player = mixer.Add();
    player->SetClip(std::move(clip));
    player->SetLoop(true);
    player->Play();
    return player;
}

struct SumCase {
    float a;
    float b;
    float sum;  // After clamping.
};

TEST(Mixer, SumsPlayersAndClamps)
{
    const std::vector<SumCase> cases = {
        {0.25f, 0.5f, 0.75f}, {0.9f, -0.4f, 0.5f}, {0.75f, 0.75f, 1.0f}, {-0.75f, -0.5f, -1.0f}};
    for (const SumCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        Mixer mixer;
        AddPlaying(mixer, Constant(c.a, -c.a));
        AddPlaying(mixer, Constant(c.b, -c.b));
        std::vector<float> out(2 * 16);
        mixer.Mix(out.data(), 16);
        for (int i = 0; i < 16; ++i) {
            ASSERT_FLOAT_EQ(out[2 * i], c.sum);
            ASSERT_FLOAT_EQ(out[2 * i + 1], -c.sum);
        }
    }
}

TEST(Mixer, OverwritesTheBufferAndSkipsQuietPlayers)
{
    Mixer mixer;
    AddPlaying(mixer, Constant(0.25f, 0.25f));
    AudioPlayer* paused = AddPlaying(mixer, Constant(0.5f, 0.5f));
    paused->Pause();
    mixer.Add()->SetClip(Constant(0.125f, 0.125f));  // Never started.
    std::vector<float> out(2 * 8, 7.0f);
    mixer.Mix(out.data(), 8);
    EXPECT_EQ(out, std::vector<float>(2 * 8, 0.25f));
}

TEST(Mixer, KeepsPlayersAtTheirAddressUntilRemoved)
{
    Mixer mixer;
    AudioPlayer* first = AddPlaying(mixer, Constant(0.25f, 0.25f));
    AudioPlayer* second = AddPlaying(mixer, Constant(0.5f, 0.5f));
    for (int i = 0; i < 100; ++i) {
        mixer.Add();
    }
    mixer.Remove(second);
    AudioPlayer stranger;
    mixer.Remove(&stranger);
    mixer.Remove(nullptr);
    EXPECT_EQ(mixer.playerCount(), 101u);

    first->SetVolume(2.0f);  // Still the same live player after the vector has grown.
    std::vector<float> out(2 * 4);
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(2 * 4, 0.5f));
}

TEST(Mixer, MixDoesNotAllocate)
{
    Mixer mixer;
    const auto clip = Constant(0.1f, -0.1f, 300);
    for (int i = 0; i < 8; ++i) {
        AudioPlayer* player = AddPlaying(mixer, clip);
        player->SetLoop(i % 2 == 0);  // Half of them end and stop inside the mix.
        player->SetPitch(0.5f + 0.25f * static_cast<float>(i));
    }
    std::vector<float> out(2 * 1024);
    const long before = testalloc::AllocationCount();
    for (int block = 0; block < 4; ++block) {
        mixer.Mix(out.data(), 256);
    }
    EXPECT_EQ(testalloc::AllocationCount(), before);
}

}  // namespace
}  // namespace tt
