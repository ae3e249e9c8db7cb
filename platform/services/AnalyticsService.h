// The analytics service's start-up check, as the app sees it.
#pragma once

#include <functional>
#include <string>

namespace tt {

class AnalyticsService {
public:
    struct Answer {
        bool available = false;
        // The status the service reports, such as "Available" or "UnavailableMissing".
        std::string status;
        // The service's default handle when available.
        std::string handle;
    };

    virtual ~AnalyticsService() = default;
    // Checks the service's dependencies and fixes what it can; `done` runs later, possibly on
    // another thread.
    virtual void CheckAndFixDependencies(std::function<void(const Answer&)> done) = 0;
};

}  // namespace tt
