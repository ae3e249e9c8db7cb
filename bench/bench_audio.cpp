// Benchmarks of the sound path: loading the content's clips, one device buffer of the mix (a song
// with a voice over it, ducked and limited) as the audio thread asks for it, a still screen's
// buffer, and decoding a song whole ahead of the mix.
#include "platform/audio/ClipCache.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OpusDecoder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

namespace tt {
namespace {

const std::filesystem::path kAudio = std::filesystem::path(TT_CONTENT_DIR) / "audio";

std::shared_ptr<const AudioClip> Load(const std::string& name)
{
    std::string error;
    auto clip = OpusDecoder::Load(kAudio / (name + ".opus"), &error);
    if (!clip) throw std::runtime_error(error);
    return clip;
}

// What start-up pays for every clip: reading and checking the files, no decoding.
void BM_LoadEveryClip(benchmark::State& state)
{
    for (auto _ : state) {
        ClipCache cache;
        for (const char* kind : {"voice", "effect", "music"}) {
            for (const auto& entry : std::filesystem::directory_iterator(kAudio / kind)) {
                std::string error;
                benchmark::DoNotOptimize(cache.Get(entry.path(), &error));
            }
        }
    }
}
BENCHMARK(BM_LoadEveryClip)->Unit(benchmark::kMillisecond);

// One 512-frame device buffer: a 16 kHz voice over the song, the song decoded as it plays
// (range 1, as headless runs do) or decoded ahead (range 0, as in the window).
void BM_MixOneDeviceBuffer(benchmark::State& state)
{
    constexpr int kFrames = 512;
    std::vector<float> out(kFrames * kMixChannels);
    Mixer mixer;
    AudioPlayer* song = mixer.Add();
    song->SetBus(AudioPlayer::Bus::Music);
    const bool decodeAsItPlays = state.range(0) == 1;
    const auto songClip = Load("music/Quiz1Song");
    if (!decodeAsItPlays) songClip->DecodeTo(songClip->frames());
    song->SetClip(songClip);
    song->SetLoop(true);
    song->Play();
    AudioPlayer* voice = mixer.Add();
    voice->SetBus(AudioPlayer::Bus::Voice);
    voice->SetClip(Load("voice/FindTheNumber7"));
    voice->SetLoop(true);
    voice->Play();
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        // Once the song is decoded whole it is started afresh, so that every buffer timed
        // decodes its share of it, as where songs are not decoded ahead (headless runs).
        if (decodeAsItPlays && songClip->decodedFrames() == songClip->frames()) {
            state.PauseTiming();
            song->Stop();
            songClip->Release();
            song->Play();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MixOneDeviceBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the worker pays when a screen opens: its song decoded whole (CountingSong, 16 s).
void BM_DecodeSongAhead(benchmark::State& state)
{
    const auto clip = Load("music/CountingSong");
    AheadDecoder decoder;
    for (auto _ : state) {
        decoder.Queue(clip);
        while (!decoder.Idle()) std::this_thread::yield();
        state.PauseTiming();
        clip->Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeSongAhead)->Unit(benchmark::kMillisecond);

// A still screen: the sound registry's players and the songs' (140, as a screen holds), all
// quiet but the screen's song, already decoded (range 1), or nothing at all (music off, range 0).
void BM_MixStillScreen(benchmark::State& state)
{
    constexpr int kFrames = 512;
    constexpr int kPlayers = 140;
    std::vector<float> out(kFrames * kMixChannels);
    Mixer mixer;
    const auto quiet = Load("effect/Click");
    for (int i = 0; i < kPlayers; ++i) mixer.Add()->SetClip(quiet);
    if (state.range(0) == 1) {
        AudioPlayer* song = mixer.Add();
        song->SetBus(AudioPlayer::Bus::Music);
        const auto clip = Load("music/CountingSong");
        clip->DecodeTo(clip->frames());
        song->SetClip(clip);
        song->SetLoop(true);
        song->Play();
    }
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixStillScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the frame that takes a tap pays where the sound server holds a fifth of a second of
// ours: the quiz's song (decoded) and 140 quiet players, 9,600 frames mixed ahead; the tap
// starts a voice, and the mix goes back to 300 frames past what is heard and mixes the rest again.
void BM_MixAgainOnATap(benchmark::State& state)
{
    constexpr int kQueued = 9600;
    constexpr std::uint64_t kHeardAhead = 300;
    std::vector<float> out(kQueued * kMixChannels);
    Mixer mixer;
    mixer.KeepCheckpoints(kQueued / 256 * 2 + 8);
    const auto quiet = Load("effect/Click");
    for (int i = 0; i < 140; ++i) mixer.Add()->SetClip(quiet);
    AudioPlayer* song = mixer.Add();
    song->SetBus(AudioPlayer::Bus::Music);
    const auto songClip = Load("music/Quiz1Song");
    songClip->DecodeTo(songClip->frames());
    song->SetClip(songClip);
    song->SetLoop(true);
    song->Play();
    AudioPlayer* voice = mixer.Add();
    voice->SetBus(AudioPlayer::Bus::Voice);
    const auto voiceClip = Load("voice/FindTheNumber7");
    voiceClip->DecodeTo(voiceClip->frames());
    voice->SetClip(voiceClip);
    for (auto _ : state) {
        state.PauseTiming();
        voice->Stop();
        mixer.Mix(out.data(), kQueued);
        const std::uint64_t end = mixer.mixedFrames();
        state.ResumeTiming();
        voice->Play();
        const std::uint64_t from = mixer.RewindTo(end - kQueued + kHeardAhead);
        mixer.Mix(out.data(), static_cast<int>(end - from));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixAgainOnATap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
