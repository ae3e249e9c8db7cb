/*
 * Formats the system time in UTC to whole seconds, so two calls within one second return equal
 * stamps.
 */
#include "platform/services/UtcStamp.h"

#include <chrono>
#include <ctime>

namespace tt {

std::string UtcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &fields);
    return text;
}

}  // namespace tt
