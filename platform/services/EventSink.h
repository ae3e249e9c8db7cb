// Receiver of the app's observable events; the headless trace is one, tests may be another.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace tt {

class EventSink {
public:
    virtual ~EventSink() = default;
    // One event: its name ("pref", "url", "log", ...) and its other keys.
    virtual void Emit(std::string_view ev, nlohmann::json fields) = 0;
    // False when events are dropped unseen, so that a costly one (a long label text) need not be made.
    virtual bool Listening() const { return true; }
};

// Swallows every event; used when nothing listens.
class NullEventSink final : public EventSink {
public:
    void Emit(std::string_view, nlohmann::json) override {}
    bool Listening() const override { return false; }
};

}  // namespace tt
