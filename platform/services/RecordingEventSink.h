// An event sink that keeps every event, for tests that check what was emitted.
#pragma once

#include "platform/services/EventSink.h"

#include <string>
#include <utility>
#include <vector>

namespace tt {

class RecordingEventSink final : public EventSink {
public:
    struct Event {
        std::string name;
        nlohmann::json fields;
    };

    void Emit(std::string_view ev, nlohmann::json fields) override { events.push_back({std::string(ev), std::move(fields)}); }

    // The fields of every event with this name, oldest first.
    std::vector<nlohmann::json> Named(std::string_view name) const
    {
        std::vector<nlohmann::json> found;
        for (const Event& event : events)
            if (event.name == name) found.push_back(event.fields);
        return found;
    }

    std::vector<Event> events;
};

}  // namespace tt
