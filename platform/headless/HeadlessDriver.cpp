// The headless command driver.
#include "platform/headless/HeadlessDriver.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavStream.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/Dump.h"
#include "platform/headless/FrameCapture.h"
#include "platform/services/Utf8.h"
#include "platform/services/VirtualClock.h"

#include <array>
#include <cmath>
#include <functional>
#include <istream>
#include <ostream>

namespace tt {

namespace {

// Turns lines of text into frames of a running app: each line is read up to a length limit,
// parsed, carried out on the engine and answered in text. Pointer commands first resolve their
// target, be it a point, an object or a button's action, to a position, then hand it to the engine
// through input_, which keeps its state from one command to the next. The driver moves time on
// only in Frame, which steps clock, engine and mixer together, so Execute can also be called line
// by line without the reading loop.
constexpr double kFrameSeconds = 1.0 / HeadlessDriver::kFramesPerSecond;
// Integer division: a mix rate that is not a multiple of 60 would lose a fraction of a sample each
// frame, and the sound would fall behind the clock.
constexpr int kAudioFramesPerFrame = kMixRate / HeadlessDriver::kFramesPerSecond;

bool ArgumentMatches(const ActionBinding& binding, const std::string& argument)
{
    switch (binding.action->arg) {
    case ArgKind::None: return argument.empty();
    case ArgKind::String: return binding.arg.text == argument;
    case ArgKind::Object: return binding.arg.object && binding.arg.object->name() == argument;
    case ArgKind::Int:
    // A number matches in the six-decimal form of std::to_string or rounded to the nearest whole,
    // so 2.0 is found by "2" as well as by "2.000000".
    case ArgKind::Float: return std::to_string(binding.arg.number) == argument ||
                                std::to_string(std::lround(binding.arg.number)) == argument;
    case ArgKind::Bool: return (binding.arg.flag ? "true" : "false") == argument;
    }
    return false;
}

// The first shown button, in drawing order, with a binding that calls Class.Action (with the argument).
GameObject* FindButtonCalling(const Engine& engine, const Target& target)
{
    GameObject* found = nullptr;
    // Parents are visited before their children. An object about to be destroyed is passed over
    // with everything below it, and once `found` is set the remaining calls return at once.
    const std::function<void(GameObject&)> visit = [&](GameObject& object) {
        if (found || object.pendingDestroy) return;
        if (object.button() && object.activeInHierarchy()) {
            for (const ActionBinding& binding : object.button()->onClick) {
                // live() comes first because the tests after it dereference the binding's target
                // and action.
                if (!binding.live() || binding.target->Info().name != target.className) continue;
                if (binding.action->name != target.action) continue;
                if (target.argument && !ArgumentMatches(binding, *target.argument)) continue;
                found = &object;
                return;
            }
        }
        for (const auto& child : object.children()) visit(*child);
    };
    for (GameObject* root : engine.Roots()) visit(*root);
    return found;
}

}  // namespace

HeadlessDriver::HeadlessDriver(Engine& engine, VirtualClock& clock, Mixer& mixer, PreferenceStore& prefs,
                               WavStream* audio, FrameCapture* capture)
    : engine_(engine), clock_(clock), mixer_(mixer), prefs_(prefs), audio_(audio), capture_(capture)
{
}

namespace {

// Reads one line of at most `limit` bytes; the rest of a longer one is read and dropped.
// Returns false at the end of input; sets `tooLong` for a line that was cut.
bool ReadLine(std::istream& in, std::size_t limit, std::string* line, bool* tooLong)
{
    line->clear();
    *tooLong = false;
    // The `true` keeps leading white space in the line. The sentry also fails once eofbit is set,
    // which is how the call after an unterminated last line returns false.
    std::istream::sentry ok(in, true);
    if (!ok) return false;
    std::streambuf& buffer = *in.rdbuf();
    for (;;) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading straight from the buffer bypasses the stream's own end-of-input handling, so
            // the state is set by hand. A last line without a newline still counts: "quit" and
            // then the end is returned as a line.
            in.setstate(std::ios::eofbit);
            return !line->empty() || *tooLong;
        }
        if (c == '\n') return true;
        // A line of exactly `limit` bytes is whole; only the next byte marks it as too long.
        if (line->size() < limit) {
            line->push_back(static_cast<char>(c));
        } else {
            *tooLong = true;
        }
    }
}

// An answer is exactly one line of UTF-8, whatever the names and paths it repeats.
std::string OneLine(const std::string& answer)
{
    std::string out;
    for (const char c : RepairUtf8(answer)) {
        if (static_cast<unsigned char>(c) < 0x20) {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : "\\u00";
            if (c != '\n' && c != '\r' && c != '\t') {
                out += "0123456789ABCDEF"[(c >> 4) & 0xF];
                out += "0123456789ABCDEF"[c & 0xF];
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool HeadlessDriver::Run(std::istream& in, std::ostream& out)
{
    // The end of the commands, however it comes, is the app's end.
    struct QuitAtEnd {
        Engine& engine;
        // A destructor covers each way out of Run, including a failed write and an exception.
        // After a `quit` command this is the second call to Engine::Quit.
        ~QuitAtEnd() { engine.Quit(); }
    } quitAtEnd{engine_};
    bool quit = false;
    std::string line;
    bool tooLong = false;
    // `stopped_` is tested for being set, since calling an empty std::function throws. It is asked
    // before each read, so a stop that came during a command leaves the next line unread.
    while (!quit && !(stopped_ && stopped_()) && ReadLine(in, kMaxLineBytes, &line, &tooLong)) {
        const std::string answer = tooLong ? "error a command line holds at most " + std::to_string(kMaxLineBytes) +
                                                 " bytes; this one starts " + QuoteForMessage(line, 40)
                                           : Execute(line, &quit);
        // Flushed per answer, so that a program driving this through a pipe can wait for one
        // answer before sending its next command.
        if (!answer.empty()) out << answer << '\n' << std::flush;
        if (!out) return false;
    }
    return true;
}

std::string HeadlessDriver::Execute(const std::string& line, bool* quit)
{
    const ParsedLine parsed = ParseCommandLine(line);
    switch (parsed.kind) {
    case ParsedLine::Kind::Skip: return "";
    case ParsedLine::Kind::Error: return OneLine("error " + parsed.error);
    case ParsedLine::Kind::Command: break;
    }
    return OneLine(Run(parsed.command, quit));
}

std::string HeadlessDriver::Run(const Command& command, bool* quit)
{
    std::string error;
    Vec2 from;
    Vec2 to;
    switch (command.kind) {
    case Command::Kind::Wait:
    case Command::Kind::Frames: RunFrames(command.frames); return "ok";
    case Command::Kind::Tap:
        if (!Resolve(command.target, &from, &error)) return "error " + error;
        // Down and up each get a frame of their own; set within one frame, the engine would see
        // only the last state.
        input_ = {true, from, 1};
        Frame();
        input_ = {false, from, 0};
        Frame();
        return "ok";
    case Command::Kind::Press:
        if (!Resolve(command.target, &from, &error)) return "error " + error;
        input_ = {true, from, 1};
        Frame();
        return "ok";
    case Command::Kind::Move:
        if (!Resolve(command.target, &from, &error)) return "error " + error;
        // Only the position changes: after `press` this drags with the pointer still down,
        // otherwise it moves a raised pointer.
        input_.position = from;
        Frame();
        return "ok";
    case Command::Kind::Release:
        input_.down = false;
        input_.touchCount = 0;
        Frame();
        return "ok";
    case Command::Kind::Drag: {
        // Both ends are resolved before the first frame, so an error leaves the pointer as it was,
        // and an end that moves during the drag is not followed.
        if (!Resolve(command.target, &from, &error) || !Resolve(command.to, &to, &error)) return "error " + error;
        input_ = {true, from, 1};
        Frame();
        const long steps = std::max(1L, command.frames);
        for (long i = 1; i <= steps; ++i) {
            // Counting starts at 1 because the press frame already showed the start. From x 0 to
            // 100 in 4 steps gives 25, 50, 75 and 100, six frames in all with press and release.
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            input_.position = {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
            Frame();
        }
        input_.down = false;
        input_.touchCount = 0;
        Frame();
        return "ok";
    }
    case Command::Kind::Back:
        // The key is handled between frames, as the window handles its events; the frame shows what it did.
        engine_.Back();
        Frame();
        return "ok";
    case Command::Kind::Dump:
        // The labels' lines in the dump are the lines drawn now.
        engine_.UpdateTextLayouts();
        if (command.name.empty()) return "ok " + Json(DumpScene(engine_));
        if (const GameObject* object = engine_.Find(command.name)) return "ok " + Json(DumpObject(*object));
        return "error no object named " + QuoteForMessage(command.name);
    case Command::Kind::Prefs: return "ok " + Json(DumpPrefs(prefs_));
    case Command::Kind::Screenshot:
        if (!capture_) return "error not available in this run";
        // Asked before Save, so a protected file is refused before anything is written to it.
        if (const std::optional<std::string> role = protected_.RoleOf(command.name))
            return "error " + QuoteForMessage(command.name) + " is the file of " + *role + " in this run";
        if (!capture_->Save(engine_, command.name, &error)) return "error " + error;
        return "ok";
    case Command::Kind::Quit:
        engine_.Quit();
        *quit = true;
        return "ok";
    }
    return "error unknown command";
}

void HeadlessDriver::RunFrames(long frames)
{
    for (long i = 0; i < frames; ++i) Frame();
}

void HeadlessDriver::Frame()
{
    // The clock moves first, so the engine's frame already sees the new time; mixing comes last,
    // after whatever the frame did to the sound.
    clock_.Advance(kFrameSeconds);
    engine_.Frame(kFrameSeconds, input_);
    // Players move on with the clock whether or not the sound is kept.
    std::array<float, kAudioFramesPerFrame * kMixChannels> buffer{};
    // The count is in sample frames, while the buffer holds that many times kMixChannels floats.
    mixer_.Mix(buffer.data(), kAudioFramesPerFrame);
    if (audio_) audio_->Append(buffer.data(), kAudioFramesPerFrame);
}

// On failure `point` is left alone and `error` holds the text without its "error " prefix, which
// the caller adds.
bool HeadlessDriver::Resolve(const Target& target, Vec2* point, std::string* error) const
{
    switch (target.kind) {
    case Target::Kind::Point: *point = {target.x, target.y}; return true;
    case Target::Kind::Object: {
        const GameObject* object = engine_.Find(target.name);
        if (!object) {
            *error = "no object named " + QuoteForMessage(target.name);
            return false;
        }
        // A hidden object cannot be touched: the touch would land on whatever is drawn there.
        if (!object->activeInHierarchy()) {
            *error = object->name() + " is not shown";
            return false;
        }
        const Vec3 centre = object->WorldPosition();
        *point = {centre.x, centre.y};
        return true;
    }
    case Target::Kind::Action: {
        // The search considers only shown buttons, so no separate check for a hidden one is needed
        // here.
        const GameObject* object = FindButtonCalling(engine_, target);
        if (!object) {
            *error = "no shown button calls " + target.className + "." + target.action +
                     (target.argument ? "(" + QuoteForMessage(*target.argument) + ")" : "");
            return false;
        }
        const Vec3 centre = object->WorldPosition();
        *point = {centre.x, centre.y};
        return true;
    }
    }
    return false;
}

}  // namespace tt
