// Opens links outside the app: only secure web pages and the app store's own scheme.
#pragma once

#include <string>

namespace tt {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens the link if its scheme is allowed; returns false (and logs) when it is refused.
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace tt
