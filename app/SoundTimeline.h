// Test support: what a child heard and when, from a headless app run frame by frame.
#pragma once

#include "platform/headless/TestApp.h"

#include <cmath>
#include <string>
#include <vector>

namespace tt {

// Keeps every sound the app starts ("sound") or stops ("sound.stop"), stamped with the app's time
// of the frame that emitted it. A command that runs several frames (a drag) stamps what it
// emitted with the time of its last frame.
class SoundTimeline {
public:
    struct Entry {
        std::string ev;
        std::string name;
        double t;
    };

    explicit SoundTimeline(TestApp& app) : app_(app), seen_(app.events().events.size()) {}

    void Run(double seconds)
    {
        for (long frame = std::lround(seconds * 60); frame > 0; --frame) {
            app_.RunFor(1.0 / 60);
            Collect();
        }
    }
    std::string Do(const std::string& command)
    {
        const std::string answer = app_.Do(command);
        Collect();
        return answer;
    }
    // Picks up what was emitted outside Run and Do, such as by an action called directly.
    void Collect()
    {
        const auto& events = app_.events().events;
        for (; seen_ < events.size(); ++seen_) {
            const auto& e = events[seen_];
            if (e.name == "sound" || e.name == "sound.stop") entries.push_back({e.name, e.fields["name"], app_.engine().time()});
        }
    }

    // When `name` started, or stopped with ev "sound.stop", oldest first.
    std::vector<double> Times(const std::string& name, const std::string& ev = "sound") const
    {
        std::vector<double> times;
        for (const Entry& e : entries) {
            if (e.ev == ev && e.name == name) times.push_back(e.t);
        }
        return times;
    }
    // The names started, in order.
    std::vector<std::string> Started() const
    {
        std::vector<std::string> names;
        for (const Entry& e : entries) {
            if (e.ev == "sound") names.push_back(e.name);
        }
        return names;
    }

    std::vector<Entry> entries;

private:
    TestApp& app_;
    std::size_t seen_;
};

}  // namespace tt
