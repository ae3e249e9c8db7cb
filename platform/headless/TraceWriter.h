// The event trace: one JSON object per line, each with the app's time and the event's name.
#pragma once

#include "platform/services/EventSink.h"

#include <functional>
#include <iosfwd>
#include <mutex>

namespace tt {

class TraceWriter final : public EventSink {
public:
    // `now` gives the seconds since launch on the app's clock.
    TraceWriter(std::ostream& out, std::function<double()> now);

    void Emit(std::string_view ev, nlohmann::json fields) override;

private:
    std::ostream& out_;
    std::function<double()> now_;
    // The analytics answer may come from another thread.
    std::mutex mutex_;
};

}  // namespace tt
