// What the quiz tests share: a scripted random source, a sound list for a test content folder,
// and the sounds heard over a stretch of frames with their times.
#pragma once

#include "platform/headless/TestApp.h"
#include "platform/services/Random.h"

#include <cmath>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tt::quiztest {

// Answers Range with the numbers it was given, in order; running out is a test fault.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::vector<int> draws) : Random(0), draws_(draws.begin(), draws.end()) {}
    int Range(int min, int max) override
    {
        if (draws_.empty()) throw std::logic_error("the scripted draws ran out");
        const int next = draws_.front();
        draws_.pop_front();
        if (next < min || next > max) throw std::logic_error("a scripted draw outside the asked range");
        return next;
    }
    bool used() const { return draws_.empty(); }

private:
    std::deque<int> draws_;
};

// sounds.json for these names, all playing the clip "word".
inline std::string SoundList(const std::vector<std::string>& names)
{
    std::string sounds = "[";
    for (const std::string& name : names) {
        sounds += (sounds.size() > 1 ? "," : "") + std::string(R"({"name": ")") + name +
                  R"(", "clip": "word", "volume": 1, "pitch": 1, "loop": false})";
    }
    return sounds + "]";
}

struct Heard {
    std::string name;
    double at;  // seconds after the stretch began
};

// Runs `seconds` of frames and returns every sound started meanwhile, with its time.
inline std::vector<Heard> SoundsDuring(TestApp& app, double seconds)
{
    std::vector<Heard> out;
    const double from = app.engine().time();
    for (long f = 0; f < std::lround(seconds * 60); ++f) {
        const std::size_t before = app.events().Named("sound").size();
        app.RunFor(1.0 / 60);
        const auto sounds = app.events().Named("sound");
        for (std::size_t k = before; k < sounds.size(); ++k) out.push_back({sounds[k]["name"], app.engine().time() - from});
    }
    return out;
}

// Runs one driver command (a tap) and then `seconds` of frames; the sounds started by the command
// itself come first, at 0 s, and the later ones at their times after it.
inline std::vector<Heard> SoundsAfter(TestApp& app, const std::string& command, double seconds)
{
    const std::size_t before = app.events().Named("sound").size();
    if (app.Do(command) != "ok") throw std::logic_error("the driver refused \"" + command + "\"");
    std::vector<Heard> out;
    const auto sounds = app.events().Named("sound");
    for (std::size_t k = before; k < sounds.size(); ++k) out.push_back({sounds[k]["name"], 0});
    for (Heard& later : SoundsDuring(app, seconds)) out.push_back(std::move(later));
    return out;
}

inline bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// One frame's tolerance for a time measured by stepping frames.
constexpr double kFrame = 1.0 / 60 + 1e-6;

}  // namespace tt::quiztest
