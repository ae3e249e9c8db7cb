// Records links instead of opening them.
#include "platform/services/RecordingLinkOpener.h"

#include <utility>

namespace tt {

// Open runs each link through CheckLink and stores an allowed one before emitting it; log and sink
// are held by pointer, so both must outlive the opener.
RecordingLinkOpener::RecordingLinkOpener(Log& log, EventSink& events, std::string storeScheme)
    : log_(&log), events_(&events), storeScheme_(std::move(storeScheme))
{
}

bool RecordingLinkOpener::Open(const std::string& url)
{
    if (!CheckLink(url, storeScheme_, *log_)) return false;
    opened_.push_back(url);
    events_->Emit("url", {{"url", url}});
    return true;
}

}  // namespace tt
