// The headless app's link opener: checks and records links, starts nothing.
#pragma once

#include "platform/services/EventSink.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/LinkPolicy.h"
#include "platform/services/Log.h"

#include <string>
#include <vector>

namespace tt {

class RecordingLinkOpener final : public LinkOpener {
public:
    RecordingLinkOpener(Log& log, EventSink& events, std::string storeScheme = std::string(kDefaultStoreScheme));

    // Same check as the real opener; an allowed link is recorded and emitted as "url".
    bool Open(const std::string& url) override;

    // The allowed links, oldest first.
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    Log* log_;
    EventSink* events_;
    std::string storeScheme_;
    std::vector<std::string> opened_;
};

}  // namespace tt
