// Breaks a label's text into lines that fit its width, and tells where each line starts.
#pragma once

#include "platform/engine/TextLines.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tt {

// Greedy wrapping at spaces; a word wider than the whole line is broken between characters; a
// line break in the text always starts a new line. `width` <= 0 wraps only at line breaks.
// `measure` gives the drawn width of a piece of UTF-8 text.
TextLines LayOutText(const std::string& utf8, float width, const std::function<float(const std::string&)>& measure);

// The same layout, made from `lines`: the layout of an earlier text, at the same width and with
// the same measure, that agrees with `utf8` on its first `unchanged` bytes. Only the lines from
// the last one that the change cannot reach are laid out again, so an edit near the end of a
// long text costs about a line, however long the text.
void RelayOutText(const std::string& utf8, float width, const std::function<float(const std::string&)>& measure,
                  std::size_t unchanged, TextLines& lines);

}  // namespace tt
