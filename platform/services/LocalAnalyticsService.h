// The app's own analytics stand-in: it collects nothing, and only answers that its dependencies are there.
#pragma once

#include "platform/services/AnalyticsService.h"

#include <thread>

namespace tt {

class EventSink;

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
