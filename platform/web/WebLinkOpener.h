// Opens allowed links in a new browser tab.
#pragma once

#include "platform/services/EventSink.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/LinkPolicy.h"
#include "platform/services/Log.h"

#include <string>

namespace tt {

class WebLinkOpener final : public LinkOpener {
public:
    WebLinkOpener(Log& log, EventSink& events, std::string storeScheme = std::string(kDefaultStoreScheme));

    // Opens the link in a new tab, cut off from the app's page; emits "url" when the browser
    // opened it. False if the link is refused or the browser blocked the tab.
    bool Open(const std::string& url) override;

private:
    Log* log_;
    EventSink* events_;
    std::string storeScheme_;
};

}  // namespace tt
