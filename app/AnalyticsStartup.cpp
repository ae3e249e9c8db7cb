// The analytics start-up check.
#include "app/AnalyticsStartup.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Log.h"

namespace tt {

const ClassInfo& AnalyticsStartup::Table()
{
    static const ClassTable<AnalyticsStartup> table = ClassTable<AnalyticsStartup>("AnalyticsStartup")
                                                          .Field("app", &AnalyticsStartup::app);
    return table;
}

void AnalyticsStartup::OnStart()
{
    Log& log = engine().services().log;
    // The answer may come on another thread: it only stores the handle or writes the log line.
    engine().services().analytics.CheckAndFixDependencies([shared = app.shared(), &log](const AnalyticsService::Answer& answer) {
        if (answer.available) {
            shared->store(std::make_shared<const std::string>(answer.handle));
        } else {
            log.Write("Could not resolve all analytics dependencies: " + answer.status);
        }
    });
}

}  // namespace tt
