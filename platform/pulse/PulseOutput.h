// Sound through the desktop's sound server, queued well ahead of what is heard.
#pragma once

#include "platform/audio/SoundOutput.h"

#include <memory>
#include <string>

namespace tt {

class Mixer;

// About a fifth of a second is queued with the server, so the thread that mixes wakes some
// twenty times a second instead of a hundred (each wake-up costs more than the mixing on a
// still screen). A tap must still be heard at once: when Unlock finds the players changed, the
// mix goes back to just ahead of what is being heard, mixes again from there and writes it
// over what was queued.
class PulseOutput final : public SoundOutput {
public:
    // Null when there is no sound server to reach, with `error` saying why.
    static std::unique_ptr<PulseOutput> Open(Mixer& mixer, std::string* error);
    ~PulseOutput() override;

    void Start() override;
    void Lock() override;
    void Unlock() override;

private:
    struct Impl;
    explicit PulseOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tt
