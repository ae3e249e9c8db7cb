// Runs the app without a window: a virtual clock of 1/60 s a frame, scripted pointer commands,
// one answer line per command, and the mixed sound streamed to --audio-out.
#pragma once

#include "platform/engine/Pointer.h"
#include "platform/headless/Command.h"
#include "platform/headless/FileRoles.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace tt {

class Engine;
class FrameCapture;
class Mixer;
class PreferenceStore;
class VirtualClock;
class WavStream;

class HeadlessDriver {
public:
    static constexpr int kFramesPerSecond = 60;

    // `audio` may be null when no sound is kept; `capture` null when screenshots cannot be taken.
    HeadlessDriver(Engine& engine, VirtualClock& clock, Mixer& mixer, PreferenceStore& prefs, WavStream* audio,
                   FrameCapture* capture = nullptr);

    // The longest command line; a longer one is answered with an error and skipped.
    static constexpr std::size_t kMaxLineBytes = 1 << 20;

    // Files of the run that a screenshot must not overwrite (the store, the trace, the script...).
    void ProtectFiles(FileRoles files) { protected_ = std::move(files); }

    // Commands stop, as at the end of their input, once `stopped` says so (a signal to end came).
    void StopWhen(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

    // Reads commands until `quit` or the end of input, answering each on `out`; either is the
    // app's end (Engine::Quit). Returns false, having stopped, when an answer could not be written
    // (nobody would learn the rest).
    bool Run(std::istream& in, std::ostream& out);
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
    WavStream* audio_;
    FileRoles protected_;
    FrameCapture* capture_;
    PointerInput input_;
    std::function<bool()> stopped_;
};

}  // namespace tt
