// Lays label text out the way it is drawn; the program gives the engine one that measures with
// the drawing font, so the lines that controllers read are the lines the child sees.
#pragma once

#include "platform/engine/TextLines.h"

#include <cstddef>
#include <string>

namespace tt {

class TextLayouter {
public:
    virtual ~TextLayouter() = default;
    // Brings `lines` to the layout of `text` at `width` design pixels (0: no wrapping) in the label
    // font at `size` pixels. `lines` holds the layout, at the same width and size, of an earlier
    // text that agrees with this one on its first `unchanged` bytes; lines that cannot have
    // changed are kept rather than laid out again.
    virtual void LayOut(const std::string& text, int width, int size, std::size_t unchanged, TextLines& lines) = 0;
    // The drawn width of a piece of text, and how far apart lines are drawn, in the label font at
    // `size` pixels: where a laid-out character shows (see TextBlock).
    virtual float Width(const std::string& utf8, int size) = 0;
    virtual float LineHeight(int size) = 0;
};

}  // namespace tt
