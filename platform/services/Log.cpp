// The platform log.
#include "platform/services/Log.h"

#include "platform/services/Utf8.h"

#include <ostream>

namespace tt {

void Log::Write(const std::string& raw)
{
    // Lines often hold paths and other text from outside, which need not be valid UTF-8.
    const std::string line = RepairUtf8(raw);
    const std::lock_guard<std::mutex> lock(mutex_);
    *out_ << "tumbletally: " << line << '\n' << std::flush;
    events_->Emit("log", {{"text", line}});
}

}  // namespace tt
