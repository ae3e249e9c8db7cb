// Runs the app without a window: a virtual clock of 1/60 s a frame, scripted pointer commands,
// one answer line per command, and the mixed sound kept for --audio-out.
#pragma once

#include "platform/engine/Pointer.h"
#include "platform/headless/Command.h"

#include <iosfwd>
#include <string>

namespace tt {

class Engine;
class FrameCapture;
class Mixer;
class PreferenceStore;
class VirtualClock;
class WavWriter;

class HeadlessDriver {
public:
    static constexpr int kFramesPerSecond = 60;

    // `audio` may be null when no sound is kept; `capture` null when screenshots cannot be taken.
    HeadlessDriver(Engine& engine, VirtualClock& clock, Mixer& mixer, PreferenceStore& prefs, WavWriter* audio,
                   FrameCapture* capture = nullptr);

    // Reads commands until `quit` or the end of input, answering each on `out`.
    void Run(std::istream& in, std::ostream& out);
    // Runs one command line; returns its answer, or "" for a skipped line. Sets `quit` at `quit`.
    std::string Execute(const std::string& line, bool* quit);

    void RunFrames(long frames);

private:
    void Frame();
    bool Resolve(const Target& target, Vec2* point, std::string* error) const;
    std::string Run(const Command& command, bool* quit);

    Engine& engine_;
    VirtualClock& clock_;
    Mixer& mixer_;
    PreferenceStore& prefs_;
    WavWriter* audio_;
    FrameCapture* capture_;
    PointerInput input_;
};

}  // namespace tt
