// Colours written as hex text in screen files.
#include "platform/engine/Color.h"

#include <charconv>

namespace tt {

// Reads hex colour text two digits at a time, dividing each pair by 255 so that "ff" becomes 1,
// and returns nothing at the first wrong character.
std::optional<Color> ParseHexColor(const std::string& text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float parts[4] = {1, 1, 1, 1};
    // Seven characters give three rounds (offsets 1, 3, 5), leaving alpha at 1; nine give four.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* begin = text.data() + 1 + i * 2;
        auto [p, ec] = std::from_chars(begin, begin + 2, value, 16);
        // Without the end check "1g" would pass as 1, because from_chars stops at the first
        // non-digit.
        if (ec != std::errc() || p != begin + 2) return std::nullopt;
        parts[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace tt
