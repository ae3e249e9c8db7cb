// Sound through SDL's own audio device: its callback mixes a short buffer at a time.
#pragma once

#include "platform/audio/SoundOutput.h"

#include <SDL_audio.h>

#include <memory>
#include <string>

namespace tt {

class Mixer;

class SdlSoundOutput final : public SoundOutput {
public:
    // Null when SDL has no sound device, with `error` saying why. Opened paused.
    static std::unique_ptr<SdlSoundOutput> Open(Mixer& mixer, std::string* error);
    ~SdlSoundOutput() override;

    void Start() override;
    void Lock() override;
    void Unlock() override;

private:
    explicit SdlSoundOutput(SDL_AudioDeviceID device) : device_(device) {}
    SDL_AudioDeviceID device_;
};

}  // namespace tt
