// How a label's text breaks into lines: the lines as drawn, and where each one starts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tt {

struct TextLines {
    // The lines as drawn, without the spaces or line breaks between them.
    std::vector<std::string> lines;
    // Where each line starts in the text, counted in 16-bit units (as the typing board counts).
    std::vector<int> starts;
    // Where each line starts in the text's UTF-8 bytes.
    std::vector<std::size_t> byteStarts;
    int count() const { return static_cast<int>(lines.size()); }

    // The byte of `text` (the text laid out) at a position counted in 16-bit units; the text's size
    // for a position past its end. Quick for a line start, and within a line it walks that line only.
    std::size_t ByteAt(const std::string& text, int unit) const;
};

}  // namespace tt
