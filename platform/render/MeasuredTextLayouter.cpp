// The labels' layout for the engine.
#include "platform/render/MeasuredTextLayouter.h"

#include "platform/render/TextLayout.h"

namespace tt {

float MeasuredTextLayouter::FixedAdvance(const std::string& utf8, int size)
{
    int characters = 0;
    for (unsigned char c : utf8) {
        // Continuation bytes (10xxxxxx) are skipped, so a character of several bytes counts once:
        // "é7" is three bytes but two characters, 44 pixels wide at size 40.
        if ((c & 0xC0) != 0x80) ++characters;
    }
    return static_cast<float>(characters) * 0.55f * static_cast<float>(size);
}

float MeasuredTextLayouter::FixedLineHeight(int size) { return 1.25f * static_cast<float>(size); }

void MeasuredTextLayouter::LayOut(const std::string& text, int width, int size, std::size_t unchanged, TextLines& lines)
{
    const std::function<float(const std::string&)> measure = [this, size](const std::string& piece) {
        return measure_(piece, size);
    };
    // `lines` goes in holding the previous layout: lines whose starts still hold before byte
    // `unchanged` are kept, the rest are broken again.
    RelayOutText(text, static_cast<float>(width), measure, unchanged, lines);
}

}  // namespace tt
