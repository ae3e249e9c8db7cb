// The app's own analytics stand-in.
#include "platform/services/LocalAnalyticsService.h"

#include "platform/services/EventSink.h"

namespace tt {

// Gives the same available answer to each check, emitting an event before the callback, either
// inside the call or on a worker thread.
LocalAnalyticsService::LocalAnalyticsService(EventSink& events, bool onThread) : events_(events), onThread_(onThread) {}

LocalAnalyticsService::~LocalAnalyticsService()
{
    // Destroying a joinable std::thread would end the program, and the answer still uses
    // `events_`.
    if (worker_.joinable()) worker_.join();
}

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(const Answer&)> done)
{
    const auto answer = [this, done = std::move(done)] {
        const Answer available{true, "Available", "default"};
        events_.Emit("analytics", {{"status", available.status}});
        done(available);
    };
    if (!onThread_) {
        answer();
        return;
    }
    // Assigning over a joinable thread would end the program, so a second check first waits for
    // the earlier answer.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread(answer);
}

}  // namespace tt
