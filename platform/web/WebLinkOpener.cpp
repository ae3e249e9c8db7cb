// Links in a new tab through window.open.
#include "platform/web/WebLinkOpener.h"

#include <emscripten.h>

#include <utility>

namespace tt {

namespace {

// 1 when the browser opened the tab. With noopener the browser hands back no window, so an
// exception (a blocked pop-up) is the only refusal to be seen.
EM_JS(int, OpenInNewTab, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

WebLinkOpener::WebLinkOpener(Log& log, EventSink& events, std::string storeScheme)
    : log_(&log), events_(&events), storeScheme_(std::move(storeScheme))
{
}

bool WebLinkOpener::Open(const std::string& url)
{
    if (!CheckLink(url, storeScheme_, *log_)) return false;
    if (!OpenInNewTab(url.c_str())) {
        log_->Write("the browser would not open a tab for a link");
        return false;
    }
    events_->Emit("url", {{"url", url}});
    return true;
}

}  // namespace tt
