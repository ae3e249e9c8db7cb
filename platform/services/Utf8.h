// Text from outside the app (paths, store rows, script lines) checked and repaired as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tt {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with every ill-formed byte sequence replaced by U+FFFD; valid text comes back unchanged.
std::string RepairUtf8(std::string_view text);

// `text` as one double-quoted line for a message: control characters and ill-formed bytes
// escaped (\n, \u0000, \xFF), and cut once the quoted text reaches `maxBytes`, with "..." added.
std::string QuoteForMessage(std::string_view text, std::size_t maxBytes = 80);

// Where the last character of the first `end` bytes of `text` starts (0 when there is none).
std::size_t LastCharacterStart(std::string_view text, std::size_t end);

}  // namespace tt
