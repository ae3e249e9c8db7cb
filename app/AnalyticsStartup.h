// Asks the analytics service to check its dependencies when the screen starts; keeps its handle.
#pragma once

#include "platform/engine/Behaviour.h"

#include <atomic>
#include <memory>
#include <string>

namespace tt {

class AnalyticsStartup : public BehaviourOf<AnalyticsStartup> {
public:
    static const ClassInfo& Table();

    void OnStart() override;

    // The service's default handle, empty until it reports its dependencies available.
    std::string app() const;

private:
    // The answer may come on another thread, which only stores the handle (or logs); it shares
    // this state with the behaviour so that a late answer after the screen ended is harmless.
    struct Shared {
        std::atomic<std::shared_ptr<const std::string>> handle;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace tt
