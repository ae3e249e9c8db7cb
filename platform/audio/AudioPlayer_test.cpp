// Tests for AudioPlayer: play/pause/stop semantics, ending and looping, pitch, volume, clips at another rate.
#include "platform/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace tt {
namespace {

constexpr int kClipFrames = 100;

// Frame i holds (i + 1) / 256 on the left and its negative on the right: every frame is
// non-zero, tells its index, and is exact in float. Being a ramp, any interpolated position
// p between frames reads exactly (p + 1) / 256.
float Left(double position) { return static_cast<float>((position + 1.0) / 256.0); }

std::shared_ptr<const AudioClip> RampClip(int frames)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(Left(i));
        samples.push_back(-Left(i));
    }
    return AudioClip::FromSamples(std::move(samples));
}

class AudioPlayerTest : public ::testing::Test {
protected:
    AudioPlayerTest() { player.SetClip(RampClip(kClipFrames)); }

    // Mixes `frames` frames into a fresh silent buffer.
    std::vector<float> Mix(int frames)
    {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
        player.MixInto(out.data(), frames);
        return out;
    }

    double PositionFrames() const { return player.positionSeconds() * kMixRate; }

    AudioPlayer player;
};

enum class Action { Play, Pause, Stop, Mix };

struct Step {
    Action action;
    int frames = 0;
};

struct StateCase {
    const char* name;
    bool loop;
    std::vector<Step> steps;
    bool playing;
    bool paused;
    int position;   // In clip frames.
    int nextFrame;  // The clip frame the next mixed frame must hold; -1 for silence.
};

TEST_F(AudioPlayerTest, FollowsPlayPauseStopSemantics)
{
    const Step play{Action::Play};
    const Step pause{Action::Pause};
    const Step stop{Action::Stop};
    const auto mix = [](int frames) { return Step{Action::Mix, frames}; };
    const std::vector<StateCase> cases = {
        {"play starts at the beginning", false, {play}, true, false, 0, 0},
        {"playing advances a frame per frame", false, {play, mix(30)}, true, false, 30, 30},
        {"pause holds the position, silently", false, {play, mix(30), pause, mix(20)}, false, true, 30, -1},
        {"play after pause resumes there", false, {play, mix(30), pause, mix(20), play}, true, false, 30, 30},
        {"play while playing restarts", false, {play, mix(30), play}, true, false, 0, 0},
        {"stop rewinds and silences", false, {play, mix(30), stop}, false, false, 0, -1},
        {"play after stop starts over", false, {play, mix(30), stop, play}, true, false, 0, 0},
        {"stop while paused forgets the pause", false, {play, mix(30), pause, stop, play}, true, false, 0, 0},
        {"pause while stopped does nothing", false, {pause}, false, false, 0, -1},
        {"the clip ends by itself", false, {play, mix(kClipFrames)}, false, false, 0, -1},
        {"the end falls inside a buffer", false, {play, mix(kClipFrames + 30)}, false, false, 0, -1},
        {"a loop wraps at the end", true, {play, mix(kClipFrames)}, true, false, 0, 0},
        {"a loop wraps inside a buffer", true, {play, mix(kClipFrames + 30)}, true, false, 30, 30},
        {"a loop wraps many times", true, {play, mix(5 * kClipFrames + 7)}, true, false, 7, 7},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        player.Stop();
        player.SetLoop(c.loop);
        for (const Step& step : c.steps) {
            switch (step.action) {
            case Action::Play: player.Play(); break;
            case Action::Pause: player.Pause(); break;
            case Action::Stop: player.Stop(); break;
            case Action::Mix: Mix(step.frames); break;
            }
        }
        EXPECT_EQ(player.isPlaying(), c.playing);
        EXPECT_EQ(player.isPaused(), c.paused);
        EXPECT_DOUBLE_EQ(PositionFrames(), c.position);
        const std::vector<float> next = Mix(1);
        EXPECT_EQ(next[0], c.nextFrame < 0 ? 0.0f : Left(c.nextFrame));
        EXPECT_EQ(next[1], c.nextFrame < 0 ? 0.0f : -Left(c.nextFrame));
    }
}

TEST_F(AudioPlayerTest, AddsToTheBufferAndLeavesItAloneAfterTheEnd)
{
    std::vector<float> out(2 * (kClipFrames + 20), 0.5f);
    player.Play();
    player.MixInto(out.data(), kClipFrames + 20);
    for (int i = 0; i < kClipFrames + 20; ++i) {
        const float expected = i < kClipFrames ? Left(i) : 0.0f;
        ASSERT_EQ(out[2 * i], 0.5f + expected) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], 0.5f - expected) << "frame " << i;
    }
}

struct PitchCase {
    float pitch;
    int frames;  // Output frames until the clip ends.
};

TEST_F(AudioPlayerTest, PitchResamplesAndScalesTheLength)
{
    const std::vector<PitchCase> cases = {{1.0f, 100}, {2.0f, 50}, {0.5f, 200}, {1.5f, 67}, {0.25f, 400}};
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.pitch);
        player.SetPitch(c.pitch);
        player.Play();
        const std::vector<float> out = Mix(1000);
        EXPECT_FALSE(player.isPlaying());
        int sounding = 0;
        for (int k = 0; k < 1000; ++k) {
            if (out[2 * k] == 0.0f) {
                break;
            }
            ++sounding;
            const double position = k * static_cast<double>(c.pitch);
            if (position <= kClipFrames - 1) {
                ASSERT_FLOAT_EQ(out[2 * k], Left(position)) << "frame " << k;
            }
        }
        EXPECT_EQ(sounding, c.frames);
    }
}

TEST_F(AudioPlayerTest, LoopInterpolatesAcrossTheSeamAndKeepsThePhase)
{
    player.SetPitch(0.75f);
    player.SetLoop(true);
    player.Play();
    Mix(133);  // Now at position 99.75, between the last frame and the first.
    const float last = Left(kClipFrames - 1);
    EXPECT_FLOAT_EQ(Mix(1)[0], last + 0.75f * (Left(0) - last));
    EXPECT_DOUBLE_EQ(PositionFrames(), 0.5);  // 100.5 wrapped, not rounded to the start.
    EXPECT_FLOAT_EQ(Mix(1)[0], Left(0.5));
}

TEST_F(AudioPlayerTest, VolumeScales)
{
    for (const float volume : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(volume);
        player.SetVolume(volume);
        player.Play();
        const std::vector<float> out = Mix(kClipFrames);
        for (int i = 0; i < kClipFrames; ++i) {
            ASSERT_FLOAT_EQ(out[2 * i], volume * Left(i));
            ASSERT_FLOAT_EQ(out[2 * i + 1], -volume * Left(i));
        }
    }
}

TEST_F(AudioPlayerTest, OutOfRangePitchStillPlaysForward)
{
    player.SetPitch(-3.0f);
    EXPECT_EQ(player.pitch(), AudioPlayer::kMinPitch);
    player.SetPitch(NAN);
    EXPECT_EQ(player.pitch(), AudioPlayer::kMinPitch);
    player.Play();
    Mix(640);
    EXPECT_DOUBLE_EQ(PositionFrames(), 10.0);
}

TEST_F(AudioPlayerTest, ChangingTheClipStopsAndRewinds)
{
    player.Play();
    Mix(90);
    player.SetClip(RampClip(10));  // Shorter than the old position.
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.positionSeconds(), 0.0);
    player.Play();
    EXPECT_EQ(Mix(1)[0], Left(0));
}

TEST(AudioPlayerWithoutSound, StaysSilentAndStopped)
{
    for (const auto& clip : {std::shared_ptr<const AudioClip>(), AudioClip::FromSamples({})}) {
        AudioPlayer player;
        player.SetClip(clip);
        player.Play();
        EXPECT_FALSE(player.isPlaying());
        std::vector<float> out(64, 0.25f);
        player.MixInto(out.data(), 32);
        EXPECT_EQ(out, std::vector<float>(64, 0.25f));
    }

    AudioPlayer player;
    player.SetClip(RampClip(kClipFrames));
    player.Play();
    player.SetClip(nullptr);
    EXPECT_FALSE(player.isPlaying());
    std::vector<float> out(64, 0.0f);
    player.MixInto(out.data(), 32);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The level of `hz` in one channel of interleaved stereo at the mix rate (Goertzel), as the
// amplitude of a sine.
double LevelAt(const std::vector<float>& stereo, double hz)
{
    const std::size_t frames = stereo.size() / 2;
    const double w = 2 * std::numbers::pi * hz / kMixRate;
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double s0 = stereo[2 * i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return 2 * std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / static_cast<double>(frames);
}

struct ImageCase {
    double toneHz;
    std::vector<double> imagesHz;  // Where straight-line interpolation mirrors the tone.
};

// A 16 kHz voice plays at its own pitch and level at the mix rate, with no mirror images of
// its band above 8 kHz (they would be a hiss over every word).
TEST(AudioPlayerAtAnotherRate, PlaysAt48kHzWithoutMirrorImages)
{
    for (const ImageCase& c : std::vector<ImageCase>{{1000, {15000, 17000}}, {3000, {13000, 19000}}, {6000, {10000, 22000}}}) {
        SCOPED_TRACE(testing::Message() << c.toneHz << " Hz");
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 16000; ++i) {
            samples.push_back(static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * std::numbers::pi * c.toneHz * i / 16000))));
        }
        AudioPlayer player;
        player.SetClip(AudioClip::FromPcm16(std::move(samples), 16000, 1));
        player.Play();
        std::vector<float> out(2 * kMixRate, 0.0f);
        player.MixInto(out.data(), kMixRate);
        EXPECT_FALSE(player.isPlaying()) << "a one-second clip did not last one second";
        const std::vector<float> middle(out.begin() + kMixRate / 5, out.end() - kMixRate / 5);
        const double tone = LevelAt(middle, c.toneHz);
        EXPECT_NEAR(tone, 16000.0 / 32768.0, 0.01) << "the tone changed level";
        for (const double image : c.imagesHz) {
            EXPECT_LT(20 * std::log10(LevelAt(middle, image) / tone), -60.0) << "an image at " << image << " Hz";
        }
    }
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

struct WholeRatioCase {
    int rate;
    int channels;
    bool loop;
};

// A clip at a whole fraction of the mix rate, at its own pitch, is read on exact positions
// between its frames; it must sound as the general path reads it (a pitch a hair off 1 takes
// that one), from its first frame through the loop seam or the end.
TEST(AudioPlayerAtAnotherRate, AWholeFractionOfTheMixRateReadsAsTheGeneralPath)
{
    for (const WholeRatioCase c : {WholeRatioCase{16000, 1, false}, WholeRatioCase{16000, 2, true},
                                   WholeRatioCase{24000, 1, true}, WholeRatioCase{8000, 2, false},
                                   WholeRatioCase{12000, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels" << (c.loop ? ", looping" : ""));
        std::vector<std::int16_t> samples;
        const int frames = c.rate / 10;
        for (int i = 0; i < frames; ++i) {
            for (int channel = 0; channel < c.channels; ++channel) {
                const double hz = 300.0 * (channel + 1) + i * 2.0;
                samples.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * hz * i / c.rate))));
            }
        }
        const auto clip = AudioClip::FromPcm16(samples, c.rate, c.channels);
        const auto mixAt = [&](float pitch) {
            AudioPlayer player;
            player.SetClip(clip);
            player.SetLoop(c.loop);
            player.SetPitch(pitch);
            player.Play();
            // Buffers of odd sizes, so that the read position carries over between them.
            std::vector<float> out(2 * kMixRate / 4, 0.0f);
            for (std::size_t done = 0; done < out.size() / 2; done += 331) {
                player.MixInto(out.data() + 2 * done, static_cast<int>(std::min<std::size_t>(331, out.size() / 2 - done)));
            }
            EXPECT_EQ(player.isPlaying(), c.loop) << "pitch " << pitch;
            return out;
        };
        const std::vector<float> exact = mixAt(1.0f);
        const std::vector<float> general = mixAt(1.0f + 1e-7f);
        ASSERT_NE(1.0f + 1e-7f, 1.0f);
        double worst = 0;
        for (std::size_t i = 0; i < exact.size(); ++i) worst = std::max(worst, static_cast<double>(std::fabs(exact[i] - general[i])));
        EXPECT_LT(worst, 2e-3) << "the exact positions read other samples than the general path";
        const double heard = std::accumulate(exact.begin(), exact.end(), 0.0, [](double sum, float v) { return sum + std::fabs(v); });
        EXPECT_GT(heard, 0.01 * static_cast<double>(exact.size())) << "the clip was not heard";
    }
}

}  // namespace
}  // namespace tt

