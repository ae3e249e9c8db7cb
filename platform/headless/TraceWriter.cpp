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
    // Paths and store rows from outside may hold bytes that are not UTF-8: they are written
    // as U+FFFD rather than ending the program.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::lock_guard<std::mutex> lock(mutex_);
    // A line is whole once written, even if the program is killed just after.
    out_ << text << '\n' << std::flush;
    if (!out_) failed_ = true;
}

bool TraceWriter::failed() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

}  // namespace tt
