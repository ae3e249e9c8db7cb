// Every voice clip as the app decodes it: one loudness, peaks under the ceiling, speech from the
// clip's first moments and only a short tail after it.
#include "platform/audio/ClipCache.h"
#include "platform/audio/Loudness.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tt {
namespace {

// Within this of the clips' median loudness; true peaks at or under the ceiling.
constexpr double kLoudnessSpread = 1.0;
constexpr double kTruePeakCeiling = -1.0;
// Speech is where the level first passes -40 dB of full scale: it starts within 20 ms of
// the clip's start (a number sounds as the finger lifts) and at most 150 ms of tail follows it.
constexpr double kSpeechLevel = 0.01;
constexpr double kLatestOnset = 0.020;
constexpr double kLongestTail = 0.150;

std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

struct Clip {
    std::string name;
    double lufs = 0;
    double truePeak = 0;
    double onset = 0;
    double tail = 0;
    bool clipped = false;
};

Clip Measure(const std::string& name, const AudioClip& data)
{
    Clip clip{name};
    clip.lufs = MeasureLoudness(data);
    clip.truePeak = MeasureTruePeak(data);
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::int64_t i = 0; i < data.frames(); ++i) {
        const float level = std::abs(data.sample(i, 0));
        clip.clipped = clip.clipped || level >= 32767.0f / 32768.0f;
        if (level <= kSpeechLevel) continue;
        if (first < 0) first = i;
        last = i;
    }
    clip.onset = first < 0 ? 1e9 : static_cast<double>(first) / data.rate();
    clip.tail = last < 0 ? 1e9 : static_cast<double>(data.frames() - 1 - last) / data.rate();
    return clip;
}

TEST(VoiceClips, EveryClipIsLevelledTrimmedAndUnclipped)
{
    BehaviourRegistry registry;
    ClipCache cache;
    ContentLibrary library{BuiltContent(), registry, cache};
    std::vector<Clip> clips;
    for (const auto& entry : std::filesystem::directory_iterator(BuiltContent() / "audio" / "voice")) {
        if (entry.path().extension() != ".opus") continue;
        const std::string name = "voice/" + entry.path().stem().string();
        std::string error;
        const auto data = library.LoadClip(name, &error);
        ASSERT_TRUE(data) << error;
        clips.push_back(Measure(name, *data));
    }
    ASSERT_GE(clips.size(), 21u) << "the numbers' clips are missing from " << BuiltContent();

    std::vector<double> levels;
    for (const Clip& clip : clips) levels.push_back(clip.lufs);
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    const double median = levels[levels.size() / 2];
    for (const Clip& clip : clips) {
        EXPECT_NEAR(clip.lufs, median, kLoudnessSpread) << clip.name << " sounds louder or quieter than the other lines";
        EXPECT_LE(clip.truePeak, kTruePeakCeiling) << clip.name << " peaks too high";
        EXPECT_FALSE(clip.clipped) << clip.name << " clips";
        EXPECT_LE(clip.onset, kLatestOnset) << clip.name << " is silent at first: the word comes late";
        EXPECT_LE(clip.tail, kLongestTail) << clip.name << " trails silence after its last word";
    }
}

}  // namespace
}  // namespace tt
