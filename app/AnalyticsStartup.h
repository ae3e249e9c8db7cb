// Asks the analytics service to check its dependencies when the screen starts; keeps its handle.
#pragma once

#include "app/AnalyticsHandle.h"
#include "platform/engine/Behaviour.h"

namespace tt {

class AnalyticsStartup : public BehaviourOf<AnalyticsStartup> {
public:
    static const ClassInfo& Table();

    // Set by code: the service's default handle, empty until it reports its dependencies available.
    AnalyticsHandle app;

    void OnStart() override;
};

}  // namespace tt
