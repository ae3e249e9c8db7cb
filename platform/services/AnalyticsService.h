// The analytics service's start-up check, as the app sees it. The app's own stand-in collects
// nothing: it only answers that its dependencies are there.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace tt {

class EventSink;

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

class LocalAnalyticsService final : public AnalyticsService {
public:
    // With `onThread`, the answer comes from a thread of its own, as a real service's may.
    LocalAnalyticsService(EventSink& events, bool onThread);
    ~LocalAnalyticsService() override;

    void CheckAndFixDependencies(std::function<void(const Answer&)> done) override;

private:
    EventSink& events_;
    bool onThread_;
    std::thread worker_;
};

}  // namespace tt
