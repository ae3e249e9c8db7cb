// The built content's mix as a child hears it: speech well over the music at every prompt,
// effects level with each other and under speech, and a quiz round that never clips.
#include "app/AllBehaviours.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Loudness.h"
#include "platform/audio/Mixer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "quizzes/Quiz1Mngr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace tt {
namespace {

// Speech stands at least this far over the music, the effects within this spread.
constexpr double kSpeechOverMusic = 15.0;
constexpr double kEffectSpread = 6.0;
constexpr int kFramesPerVideoFrame = kMixRate / 60;

std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

struct Entry {
    std::string name;
    std::string clip;
    float volume = 1;
    bool loop = false;
    std::shared_ptr<const AudioClip> data;

    bool voice() const { return clip.starts_with("voice/"); }
    bool effect() const { return clip.starts_with("effect/"); }
    double lufs() const { return MeasureLoudness(*data, volume); }
};

class SoundMixTest : public ::testing::Test {
protected:
    SoundMixTest()
    {
        RegisterAllBehaviours(registry);
        for (const char* list : {"sounds.json", "songs.json"}) {
            for (const auto& j : library.ReadJson(list)) {
                Entry entry{j["name"], j["clip"], j["volume"], j["loop"], nullptr};
                std::string error;
                entry.data = library.LoadClip(entry.clip, &error);
                EXPECT_TRUE(entry.data) << error;
                (list == std::string("songs.json") ? songs : sounds)[entry.name] = entry;
            }
        }
    }

    BehaviourRegistry registry;
    ClipCache clips;
    ContentLibrary library{BuiltContent(), registry, clips};
    std::map<std::string, Entry> sounds;
    std::map<std::string, Entry> songs;
};

TEST_F(SoundMixTest, EveryVoiceLineStandsWellOverEverySongWhileItDucks)
{
    const double duck = 20.0 * std::log10(Mixer::kDuckGain);
    for (const auto& [songName, song] : songs) {
        const double music = song.lufs() + duck;
        for (const auto& [name, sound] : sounds) {
            if (!sound.voice() || !sound.data) continue;
            EXPECT_GE(sound.lufs() - music, kSpeechOverMusic)
                << "\"" << name << "\" is only " << sound.lufs() - music << " LU over " << songName;
        }
    }
}

TEST_F(SoundMixTest, EffectsSitLevelWithEachOtherAndUnderSpeech)
{
    double quietestVoice = 0;
    double loudest = -100;
    double quietest = 0;
    for (const auto& [name, sound] : sounds) {
        if (!sound.data) continue;
        if (sound.voice()) quietestVoice = std::min(quietestVoice, sound.lufs());
        if (!sound.effect()) continue;
        loudest = std::max(loudest, sound.lufs());
        quietest = std::min(quietest, sound.lufs());
    }
    EXPECT_LE(loudest - quietest, kEffectSpread) << "one effect is far louder than another";
    EXPECT_LT(loudest, quietestVoice) << "an effect is as loud as speech";
}

// A round of the number quiz, replayed through the mixer as it played: the intro and two
// questions over the song, a right answer between them.
TEST_F(SoundMixTest, AQuizRoundKeepsEveryPromptClearAndNeverClips)
{
    TestApp app(BuiltContent(), registry, 7);
    ASSERT_TRUE(app.Start("Quiz1"));
    struct Cue {
        long frame;
        const Entry* entry;
    };
    std::vector<Cue> cues;
    long frame = 0;
    std::size_t seen = 0;
    // What started since the last look, heard from the mix of `frame` on.
    const auto collect = [&] {
        for (; seen < app.events().events.size(); ++seen) {
            const auto& [ev, fields] = app.events().events[seen];
            if (ev == "sound") cues.push_back({frame, &sounds.at(fields["name"])});
            if (ev == "song" && fields["op"] == "play") cues.push_back({frame, &songs.at(fields["name"])});
        }
    };
    const auto run = [&](double seconds) {
        for (long end = frame + std::lround(seconds * 60); frame < end; ++frame) {
            app.RunFor(1.0 / 60);
            collect();
        }
    };
    collect();  // The intro and the song start with the screen.
    run(6.0);  // The balloons take answers once the question has been asked.
    GameObject* manager = app.engine().Find("QuizMngr");
    ASSERT_TRUE(manager && manager->Find<Quiz1Mngr>());
    // The press frame speaks the number; the release takes the frame after.
    ASSERT_EQ(app.Do("press @Quiz1Mngr.CheckOption" + std::to_string(manager->Find<Quiz1Mngr>()->letterOrderInOptions)), "ok");
    collect();
    ++frame;
    ASSERT_EQ(app.Do("release"), "ok");
    collect();
    ++frame;
    run(6.0);

    // The same round twice, the second with every voice silent: what differs is the speech.
    const auto mix = [&](bool voices) {
        Mixer mixer;
        std::vector<float> out(static_cast<std::size_t>(frame) * kFramesPerVideoFrame * kMixChannels);
        std::size_t next = 0;
        for (long f = 0; f < frame; ++f) {
            for (; next < cues.size() && cues[next].frame == f; ++next) {
                const Entry& entry = *cues[next].entry;
                AudioPlayer* player = mixer.Add();
                player->SetBus(songs.count(entry.name) ? AudioPlayer::Bus::Music
                               : entry.voice()         ? AudioPlayer::Bus::Voice
                                                       : AudioPlayer::Bus::Effect);
                player->SetClip(entry.data);
                player->SetVolume(entry.voice() && !voices ? 0.0f : entry.volume);
                player->SetLoop(entry.loop);
                player->Play();
            }
            mixer.Mix(out.data() + static_cast<std::size_t>(f) * kFramesPerVideoFrame * kMixChannels, kFramesPerVideoFrame);
        }
        return out;
    };
    const std::vector<float> heard = mix(true);
    const std::vector<float> music = mix(false);
    std::vector<float> speech(heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) speech[i] = heard[i] - music[i];

    int prompts = 0;
    for (const Cue& cue : cues) {
        if (!cue.entry->voice()) continue;
        ++prompts;
        const auto first = static_cast<std::size_t>(cue.frame) * kFramesPerVideoFrame;
        const auto frames = static_cast<std::size_t>(cue.entry->data->durationSeconds() * kMixRate);
        const double over = MeasureLoudness(speech, first, frames) - MeasureLoudness(music, first, frames);
        EXPECT_GE(over, kSpeechOverMusic) << "\"" << cue.entry->name << "\" was only " << over << " LU over the music";
    }
    EXPECT_GE(prompts, 3) << "the round did not speak its intro and two questions";
    const auto clipped = std::count_if(heard.begin(), heard.end(), [](float s) { return std::fabs(s) > Mixer::kCeiling; });
    EXPECT_EQ(clipped, 0) << "samples of the round went past the ceiling";
}

}  // namespace
}  // namespace tt
