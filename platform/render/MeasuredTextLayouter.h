// The labels' layout for the engine: the app's own line breaking, with widths from a measure of
// the label font (the drawing font in the program, a fixed advance in tests).
#pragma once

#include "platform/engine/TextLayouter.h"

#include <functional>
#include <string>

namespace tt {

class MeasuredTextLayouter final : public TextLayouter {
public:
    // `measure` gives the drawn width of a piece of UTF-8 text in the label font at `size` pixels.
    using Measure = std::function<float(const std::string& utf8, int size)>;
    explicit MeasuredTextLayouter(Measure measure) : measure_(std::move(measure)) {}

    // Every character as wide as 0.55 of the font size: a stand-in for tests that draw nothing.
    static float FixedAdvance(const std::string& utf8, int size);

    void LayOut(const std::string& text, int width, int size, std::size_t unchanged, TextLines& lines) override;

private:
    Measure measure_;
};

}  // namespace tt
