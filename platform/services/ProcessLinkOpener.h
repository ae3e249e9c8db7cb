// Opens allowed links with the desktop's opener program (xdg-open).
#pragma once

#include "platform/services/EventSink.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/LinkPolicy.h"
#include "platform/services/Log.h"

#include <string>

namespace tt {

class ProcessLinkOpener final : public LinkOpener {
public:
    // `program` is looked up in PATH unless it holds a slash.
    ProcessLinkOpener(Log& log, EventSink& events, std::string program = "xdg-open",
                      std::string storeScheme = std::string(kDefaultStoreScheme));

    // Starts the program with the link as its only argument (no shell) and returns at once;
    // emits "url" when the program was started. False if refused or the program won't start.
    bool Open(const std::string& url) override;

private:
    Log* log_;
    EventSink* events_;
    std::string program_;
    std::string storeScheme_;
};

}  // namespace tt
