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
    // True once a line could not be written whole (a full disk, a file size limit, a closed pipe).
    bool failed() const;

private:
    std::ostream& out_;
    std::function<double()> now_;
    // The analytics answer may come from another thread.
    mutable std::mutex mutex_;
    bool failed_ = false;
};

}  // namespace tt
