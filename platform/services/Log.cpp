// The platform log.
#include "platform/services/Log.h"

#include <ostream>

namespace tt {

void Log::Write(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    *out_ << "tumbletally: " << line << '\n' << std::flush;
    events_->Emit("log", {{"text", line}});
}

}  // namespace tt
