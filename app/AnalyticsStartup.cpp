// The analytics start-up check.
#include "app/AnalyticsStartup.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Log.h"

namespace tt {

const ClassInfo& AnalyticsStartup::Table()
{
    static const ClassTable<AnalyticsStartup> table = [] {
        ClassTable<AnalyticsStartup> t("AnalyticsStartup");
        FieldEntry app;
        app.name = "app";
        app.save = [](const Behaviour& self) {
            const std::string handle = static_cast<const AnalyticsStartup&>(self).app();
            return handle.empty() ? nlohmann::json(nullptr) : nlohmann::json(handle);
        };
        t.fields.push_back(app);
        return t;
    }();
    return table;
}

std::string AnalyticsStartup::app() const
{
    const auto handle = shared_->handle.load();
    return handle ? *handle : std::string();
}

void AnalyticsStartup::OnStart()
{
    Log& log = engine().services().log;
    engine().services().analytics.CheckAndFixDependencies([shared = shared_, &log](const AnalyticsService::Answer& answer) {
        if (answer.available) {
            shared->handle.store(std::make_shared<const std::string>(answer.handle));
        } else {
            log.Write("Could not resolve all analytics dependencies: " + answer.status);
        }
    });
}

}  // namespace tt
