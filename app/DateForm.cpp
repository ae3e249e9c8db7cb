// Writes and reads the stored review time's date form.
#include "app/DateForm.h"

#include <charconv>

namespace tt {

namespace {

constexpr std::uint64_t kLocalKindBit = std::uint64_t(1) << 63;
constexpr std::uint64_t kTicksField = (std::uint64_t(1) << 62) - 1;  // low 62 bits
constexpr std::int64_t kTicksFieldSpan = std::int64_t(1) << 62;

}  // namespace

std::string EncodeDateForm(std::int64_t localTicks, const Clock& clock)
{
    // Unsigned arithmetic: a UTC instant just before year 1 wraps to the top of the
    // 62-bit field rather than going negative.
    const std::uint64_t utc = std::uint64_t(localTicks) - std::uint64_t(clock.OffsetAtLocal(localTicks));
    const std::uint64_t bits = (utc & kTicksField) | kLocalKindBit;
    return std::to_string(static_cast<std::int64_t>(bits));
}

std::optional<std::int64_t> DecodeDateForm(std::string_view text, const Clock& clock)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;

    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    std::int64_t ticks = std::int64_t(bits & kTicksField);
    if ((bits & kLocalKindBit) != 0) {
        // Values within a day of the field's top are instants just before year 1.
        if (ticks > kTicksFieldSpan - kTicksPerDay) ticks -= kTicksFieldSpan;
        ticks += clock.OffsetAtUtc(ticks);
        if (ticks < 0) ticks += kTicksPerDay;
    }
    if (ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

}  // namespace tt
