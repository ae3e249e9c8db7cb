// Fuzz target: stored date form texts read back, and written and read again, in the UTC zone.
#include "app/DateForm.h"
#include "platform/services/VirtualClock.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tt {
namespace {

[[noreturn]] void Fail(const char* what, std::string_view text, std::int64_t value)
{
    std::fprintf(stderr, "%s: input \"%.*s\", value %lld\n", what, static_cast<int>(text.size()), text.data(),
                 static_cast<long long>(value));
    std::abort();
}

// In UTC the date form loses nothing: every representable local time reads back as itself.
void CheckRoundTrip(std::int64_t localTicks, std::string_view input, const Clock& clock)
{
    const std::string stored = EncodeDateForm(localTicks, clock);
    const std::optional<std::int64_t> back = DecodeDateForm(stored, clock);
    if (!back) Fail("written date form does not read back", input, localTicks);
    if (*back != localTicks) Fail("date form read back as another time", input, localTicks);
}

}  // namespace
}  // namespace tt

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "UTC0", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tt::VirtualClock clock(638396640000000000);

    const std::optional<std::int64_t> decoded = tt::DecodeDateForm(text, clock);
    if (decoded) {
        if (*decoded < 0 || *decoded > tt::kMaxTicks) tt::Fail("read a time outside 0..kMaxTicks", text, *decoded);
        tt::CheckRoundTrip(*decoded, text, clock);
    }

    // The same digits taken as local ticks: writing them and reading them back gives them again.
    std::int64_t ticks = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (error == std::errc() && stop == text.data() + text.size()) {
        if (ticks >= 0 && ticks <= tt::kMaxTicks) {
            tt::CheckRoundTrip(ticks, text, clock);
        } else {
            tt::EncodeDateForm(ticks, clock);  // out of range: must still be written without fault
        }
    }
    return 0;
}
