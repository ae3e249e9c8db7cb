// The platform log: one line of text at a time.
#pragma once

#include "platform/services/EventSink.h"

#include <iosfwd>
#include <mutex>
#include <string>

namespace tt {

class Log {
public:
    // Lines go to `out` (standard error in the app) and to the event sink as "log" events.
    Log(std::ostream& out, EventSink& events) : out_(&out), events_(&events) {}

    void Write(const std::string& line);

private:
    std::ostream* out_;
    EventSink* events_;
    // The analytics answer may write its line from another thread.
    std::mutex mutex_;
};

}  // namespace tt
