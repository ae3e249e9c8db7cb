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
    // `lineHeight` gives how far apart lines are drawn at `size` pixels.
    using LineMeasure = std::function<float(int size)>;
    explicit MeasuredTextLayouter(Measure measure, LineMeasure lineHeight = FixedLineHeight)
        : measure_(std::move(measure)), lineHeight_(std::move(lineHeight))
    {
    }

    // Every character as wide as 0.55 of the font size: a stand-in for tests that draw nothing.
    static float FixedAdvance(const std::string& utf8, int size);
    // Lines 1.25 font sizes apart, the stand-in's line height.
    static float FixedLineHeight(int size);

    void LayOut(const std::string& text, int width, int size, std::size_t unchanged, TextLines& lines) override;
    float Width(const std::string& utf8, int size) override { return measure_(utf8, size); }
    float LineHeight(int size) override { return lineHeight_(size); }

private:
    Measure measure_;
    LineMeasure lineHeight_;
};

}  // namespace tt
