// SdlSoundOutput: SDL's audio device, its callback forwarding to the mixer.
#include "platform/sdl/SdlSoundOutput.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"

#include <SDL.h>

namespace tt {

namespace {

#ifdef __EMSCRIPTEN__
constexpr int kWebAudioFrames = 256;
#endif

void FeedMixer(void* userdata, Uint8* stream, int bytes)
{
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kMixChannels));
}

}  // namespace

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::Open(Mixer& mixer, std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    // 512 frames (10.7 ms) keep a tap within a frame and 10 ms of its sound; 256 would
    // halve that again but costs the sound server about four times the CPU.
    want.samples = 512;
#ifdef __EMSCRIPTEN__
    // In the page the buffer is the audio context's script processor's, which adds its whole
    // length again before the sound plays: the smallest one it takes.
    want.samples = kWebAudioFrames;
#endif
    want.callback = FeedMixer;
    want.userdata = &mixer;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlSoundOutput>(new SdlSoundOutput(device));
}

SdlSoundOutput::~SdlSoundOutput() { SDL_CloseAudioDevice(device_); }

void SdlSoundOutput::Start() { SDL_PauseAudioDevice(device_, 0); }
void SdlSoundOutput::Lock() { SDL_LockAudioDevice(device_); }
void SdlSoundOutput::Unlock() { SDL_UnlockAudioDevice(device_); }

}  // namespace tt
