// Breaks a label's text into lines that fit its width, and tells where each line starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tt {

struct TextLines {
    // The lines as drawn, without the spaces or line breaks between them.
    std::vector<std::string> lines;
    // Where each line starts in the text, counted in 16-bit units (as the typing board counts).
    std::vector<int> starts;
    int count() const { return static_cast<int>(lines.size()); }
};

// Greedy wrapping at spaces; a word wider than the whole line is broken between characters; a
// line break in the text always starts a new line. `width` <= 0 wraps only at line breaks.
// `measure` gives the drawn width of a piece of UTF-8 text.
TextLines LayOutText(const std::string& utf8, float width, const std::function<float(const std::string&)>& measure);

}  // namespace tt
