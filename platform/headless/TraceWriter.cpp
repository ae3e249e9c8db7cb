// The event trace.
#include "platform/headless/TraceWriter.h"

#include <cmath>
#include <ostream>

namespace tt {

TraceWriter::TraceWriter(std::ostream& out, std::function<double()> now) : out_(out), now_(std::move(now)) {}

void TraceWriter::Emit(std::string_view ev, nlohmann::json fields)
{
    nlohmann::ordered_json line;
    line["t"] = std::round(now_() * 1000.0) / 1000.0;
    line["ev"] = ev;
    for (auto& [key, value] : fields.items()) line[key] = value;
    const std::lock_guard<std::mutex> lock(mutex_);
    // A line is whole once written, even if the program is killed just after.
    out_ << line.dump() << '\n' << std::flush;
}

}  // namespace tt
