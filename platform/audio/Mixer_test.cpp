// Tests for Mixer: summing, the limiter, ducking under speech, ownership of players, and a mix that never allocates.
#include "platform/audio/Mixer.h"
#include "platform/audio/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

AudioPlayer* AddPlaying(Mixer& mixer, std::shared_ptr<const AudioClip> clip,
                        AudioPlayer::Bus bus = AudioPlayer::Bus::Effect)
{
    AudioPlayer* player = mixer.Add();
    player->SetBus(bus);
    player->SetClip(std::move(clip));
    player->SetLoop(true);
    player->Play();
    return player;
}

struct SumCase {
    float a;
    float b;
    float sum;  // After limiting.
};

TEST(Mixer, SumsPlayersAndHoldsLoudSumsAtTheCeiling)
{
    const std::vector<SumCase> cases = {{0.25f, 0.5f, 0.75f},
                                        {0.9f, -0.4f, 0.5f},
                                        {0.75f, 0.75f, Mixer::kCeiling},
                                        {-0.75f, -0.5f, -Mixer::kCeiling}};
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

TEST(Mixer, ABusGainTurnsOnlyItsOwnPlayersAndCountsAsTheirChange)
{
    using Bus = AudioPlayer::Bus;
    for (const Bus turned : {Bus::Effect, Bus::Voice, Bus::Music}) {
        SCOPED_TRACE(static_cast<int>(turned));
        Mixer mixer;
        // One effect: turning another bus leaves it as it was, turning its own halves it.
        AddPlaying(mixer, Constant(0.1f, 0.1f), Bus::Effect);
        std::vector<float> out(2);
        mixer.Mix(out.data(), 1);
        const float effectAlone = out[0];
        mixer.SetBusGain(turned, 0.5f);
        EXPECT_FLOAT_EQ(mixer.busGain(turned), 0.5f);
        EXPECT_EQ(mixer.changed(), turned == Bus::Effect) << "a sounding player of the bus was not marked changed";
        mixer.Mix(out.data(), 1);
        EXPECT_FLOAT_EQ(out[0], turned == Bus::Effect ? effectAlone * 0.5f : effectAlone);
        mixer.SetBusGain(turned, 0.5f);
        EXPECT_FALSE(mixer.changed()) << "the same gain again is no change";
    }
    Mixer mixer;
    mixer.SetBusGain(Bus::Voice, 3.0f);
    EXPECT_FLOAT_EQ(mixer.busGain(Bus::Voice), 1.0f);
    mixer.SetBusGain(Bus::Voice, std::nanf(""));
    EXPECT_FLOAT_EQ(mixer.busGain(Bus::Voice), 1.0f);
    mixer.SetBusGain(Bus::Voice, -1.0f);
    EXPECT_FLOAT_EQ(mixer.busGain(Bus::Voice), 0.0f);
}

// A loud burst over a quiet bed: no sample reaches the ceiling's far side, and the bed
// comes back to its own level a little after the burst instead of staying turned down.
TEST(Mixer, LimitsABurstWithoutClippingAndLetsGoAfterIt)
{
    Mixer mixer;
    AddPlaying(mixer, Constant(0.2f, 0.2f));
    AudioPlayer* burst = mixer.Add();
    burst->SetClip(Constant(0.95f, -0.95f, 4800));  // 0.1 s at 1.15 over the bed.
    burst->Play();
    std::vector<float> out(2 * kMixRate);
    mixer.Mix(out.data(), kMixRate);
    float peak = 0.0f;
    for (const float sample : out) peak = std::max(peak, std::fabs(sample));
    EXPECT_LE(peak, Mixer::kCeiling) << "the burst clipped";
    EXPECT_GT(peak, 0.85f) << "the burst was turned down far more than it needed";
    EXPECT_NEAR(out[2 * (kMixRate - 1)], 0.2f, 0.002f) << "the bed stayed turned down 0.9 s after the burst";
}

// Music falls by about 10 dB within a few tens of milliseconds of a voice starting, stays
// there while it speaks, and rises back over about a second once it ends; effects do not duck it.
TEST(Mixer, DucksTheMusicWhileAVoicePlays)
{
    constexpr float kMusic = 0.5f;
    Mixer mixer;
    AddPlaying(mixer, Constant(kMusic, kMusic), AudioPlayer::Bus::Music);
    AudioPlayer* effect = mixer.Add();
    effect->SetClip(Constant(0.0f, 0.0f, kMixRate));
    effect->Play();
    AudioPlayer* voice = mixer.Add();
    voice->SetBus(AudioPlayer::Bus::Voice);
    voice->SetClip(Constant(0.0f, 0.0f, kMixRate / 2));  // Silent, so the output is the music alone.
    std::vector<float> out(2 * kMixRate);
    const auto musicAt = [&](double seconds) { return out[2 * static_cast<std::size_t>(seconds * kMixRate)] / kMusic; };

    mixer.Mix(out.data(), kMixRate / 10);
    EXPECT_FLOAT_EQ(musicAt(0.09), 1.0f) << "an effect ducked the music";

    voice->Play();
    mixer.Mix(out.data(), kMixRate);
    EXPECT_GT(musicAt(0.005), 0.6f) << "the music dropped with a jump";
    EXPECT_NEAR(musicAt(0.1), Mixer::kDuckGain, 0.01f) << "the music was not down by 10 dB under the voice";
    EXPECT_NEAR(musicAt(0.45), Mixer::kDuckGain, 0.01f);
    EXPECT_LT(musicAt(0.7), 0.8f) << "the music came back with a jump";
    EXPECT_GT(musicAt(0.7), musicAt(0.55)) << "the music did not come back after the voice";
    mixer.Mix(out.data(), kMixRate);
    EXPECT_NEAR(musicAt(0.99), 1.0f, 0.03f) << "the music stayed ducked after the voice";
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

// Players come and go from the mix as they start and stop: one that ended is heard again when
// started again, in its place in the sum, and after a voice the music comes all the way back.
TEST(Mixer, HearsAPlayerAgainAfterItEndedAndComesBackToRest)
{
    Mixer mixer;
    AudioPlayer* music = AddPlaying(mixer, Constant(0.5f, 0.5f), AudioPlayer::Bus::Music);
    AudioPlayer* voice = mixer.Add();
    voice->SetBus(AudioPlayer::Bus::Voice);
    voice->SetClip(Constant(0.0f, 0.0f, 480));
    AudioPlayer* blip = mixer.Add();
    blip->SetClip(Constant(0.25f, -0.25f, 32));
    std::vector<float> out(2 * 4 * kMixRate);

    voice->Play();
    blip->Play();
    mixer.Mix(out.data(), 512);
    EXPECT_LT(mixer.musicGain(), 0.9f) << "the voice did not duck the music";
    music->Stop();
    mixer.Mix(out.data(), 4 * kMixRate);
    EXPECT_EQ(out[2 * (4 * kMixRate - 1)], 0.0f) << "a stopped song still sounded";
    EXPECT_EQ(mixer.musicGain(), 1.0f) << "the music stayed turned down with nothing playing";

    blip->Play();
    music->Play();
    mixer.Mix(out.data(), 16);
    EXPECT_FLOAT_EQ(out[0], 0.75f) << "a restarted player was not heard, or not at its level";
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    mixer.Remove(blip);
    mixer.Mix(out.data(), 64);
    EXPECT_FLOAT_EQ(out[2 * 63], 0.5f) << "a removed player was still mixed";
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
    mixer.KeepCheckpoints(8);
    std::vector<float> out(2 * 1024);
    const long before = testalloc::AllocationCount();
    for (int block = 0; block < 12; ++block) {
        mixer.Mix(out.data(), 256);
    }
    EXPECT_EQ(testalloc::AllocationCount(), before);
}

// A stereo sweep, so that a player at a wrong position sounds different from the right one.
std::shared_ptr<const AudioClip> Sweep(int frames, double hertz)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kMixRate;
        samples.push_back(static_cast<float>(0.4 * std::sin(2 * 3.14159265 * hertz * t * (1 + t))));
        samples.push_back(static_cast<float>(0.3 * std::cos(2 * 3.14159265 * hertz * t)));
    }
    return AudioClip::FromSamples(std::move(samples));
}

// One screen's players: a looping song, a short effect that ends inside what is mixed ahead,
// a voice ready to speak and a looping hum.
struct Band {
    AudioPlayer* song;
    AudioPlayer* blip;
    AudioPlayer* voice;
    AudioPlayer* hum;
};

Band MakeBand(Mixer& mixer)
{
    Band band{};
    band.song = AddPlaying(mixer, Sweep(3000, 300), AudioPlayer::Bus::Music);
    band.blip = AddPlaying(mixer, Sweep(1500, 900));
    band.blip->SetLoop(false);
    band.voice = mixer.Add();
    band.voice->SetBus(AudioPlayer::Bus::Voice);
    band.voice->SetClip(Sweep(2500, 500));
    band.hum = AddPlaying(mixer, Sweep(700, 120));
    band.hum->SetPitch(0.75f);
    return band;
}

struct ChangeCase {
    const char* what;
    void (*change)(Mixer&, Band&);
};

TEST(Mixer, AChangeMixedAgainFromACheckpointSoundsAsIfMadeThere)
{
    // What an output does: it has mixed well ahead of what is heard; the app changes players
    // while frame 1000 is heard; the mix goes back to the first block after it and mixes again.
    // The sound from there must be, sample for sample, that of a mix that was changed there.
    const std::vector<ChangeCase> cases = {
        {"a voice starts (and ducks the song)", [](Mixer&, Band& b) { b.voice->Play(); }},
        {"the song stops", [](Mixer&, Band& b) { b.song->Stop(); }},
        {"the song pauses", [](Mixer&, Band& b) { b.song->Pause(); }},
        {"the ended effect starts again", [](Mixer&, Band& b) { b.blip->Play(); }},
        {"the hum is turned down", [](Mixer&, Band& b) { b.hum->SetVolume(0.25f); }},
        {"the hum is removed", [](Mixer& m, Band& b) { m.Remove(b.hum); }},
        {"nothing changes", [](Mixer&, Band&) {}},
    };
    constexpr int kAhead = 4096;
    constexpr std::uint64_t kHeard = 1000;
    constexpr std::uint64_t kBlockAfter = 1024;
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer straight;
        Band s = MakeBand(straight);
        std::vector<float> expected(2 * kAhead);
        straight.Mix(expected.data(), static_cast<int>(kBlockAfter));
        c.change(straight, s);
        straight.Mix(expected.data() + 2 * kBlockAfter, kAhead - static_cast<int>(kBlockAfter));

        Mixer ahead;
        ahead.KeepCheckpoints(64);
        Band a = MakeBand(ahead);
        std::vector<float> out(2 * kAhead);
        for (int done = 0; done < kAhead; done += 512) ahead.Mix(out.data() + 2 * done, 512);
        ASSERT_EQ(ahead.mixedFrames(), static_cast<std::uint64_t>(kAhead));
        ASSERT_EQ(a.blip->isPlaying(), false) << "the effect should have ended in the part mixed ahead";
        c.change(ahead, a);
        ASSERT_EQ(ahead.RewindTo(kHeard), kBlockAfter);
        EXPECT_FALSE(ahead.changed());
        ahead.Mix(out.data() + 2 * kBlockAfter, kAhead - static_cast<int>(kBlockAfter));
        for (std::size_t i = 2 * kBlockAfter; i < out.size(); ++i) {
            ASSERT_EQ(out[i], expected[i]) << "sample " << i / 2 << " differs from a mix changed at frame " << kBlockAfter;
        }
    }
}

TEST(Mixer, RewindsOnlyWhereItKeptCheckpoints)
{
    Mixer mixer;
    Band band = MakeBand(mixer);
    std::vector<float> out(2 * 4096);
    mixer.Mix(out.data(), 2048);
    EXPECT_EQ(mixer.RewindTo(0), 2048u) << "without checkpoints nothing can be mixed again";

    mixer.KeepCheckpoints(4);
    mixer.Mix(out.data(), 2048);
    EXPECT_EQ(mixer.RewindTo(0), 2048u + 1024u) << "only the last four blocks are kept: the earliest of them";
    mixer.Mix(out.data(), 1024);
    EXPECT_EQ(mixer.RewindTo(2048), 3072u) << "went back before an earlier rewind";
    band.voice->Play();
    EXPECT_TRUE(mixer.changed());
    EXPECT_EQ(mixer.RewindTo(1u << 20), mixer.mixedFrames()) << "a frame not mixed yet needs no going back";
    EXPECT_FALSE(mixer.changed());
    band.voice->SetVolume(1.0f);
    EXPECT_FALSE(mixer.changed()) << "setting a value a player already has is no change";
}

}  // namespace
}  // namespace tt
