// Positions in laid-out text.
#include "platform/engine/TextLines.h"

#include <algorithm>

namespace tt {

std::size_t TextLines::ByteAt(const std::string& text, int unit) const
{
    std::size_t byte = 0;
    int at = 0;
    // Start from the last line that begins at or before the position.
    const auto line = std::upper_bound(starts.begin(), starts.end(), unit);
    if (line != starts.begin() && byteStarts.size() == starts.size()) {
        const auto k = static_cast<std::size_t>(line - starts.begin() - 1);
        byte = std::min(byteStarts[k], text.size());
        at = starts[k];
    }
    while (at < unit && byte < text.size()) {
        const auto lead = static_cast<unsigned char>(text[byte]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        at += length == 4 ? 2 : 1;
        byte += length;
    }
    return std::min(byte, text.size());
}

}  // namespace tt
