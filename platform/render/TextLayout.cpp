// Line breaking for text labels.
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace tt {

namespace {

// Bytes in the UTF-8 sequence that starts with `lead` (1 for stray continuation bytes).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// 16-bit units of the bytes [from, to): one a character, two for one beyond the basic plane.
// Counted byte by byte, so any two adjacent ranges add up to the range they make.
int Utf16Units(const std::string& text, std::size_t from, std::size_t to)
{
    int units = 0;
    for (std::size_t i = from; i < to && i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;
    }
    return units;
}

class Breaker {
public:
    Breaker(const std::string& text, float width, const std::function<float(const std::string&)>& measure,
            TextLines& out)
        : text_(text), width_(width), measure_(measure), out_(out)
    {
    }

    // Lays out from `from`, a line start at `units`, to the end, after the lines already in `out`.
    void Run(std::size_t from, int units)
    {
        countedByte_ = from;
        countedUnits_ = units;
        std::size_t paragraph = from;
        for (;;) {
            const std::size_t end = text_.find('\n', paragraph);
            Paragraph(paragraph, end == std::string::npos ? text_.size() : end);
            if (end == std::string::npos) break;
            paragraph = end + 1;
        }
    }

private:
    bool Fits(const std::string& line) const { return width_ <= 0 || measure_(line) <= width_; }

    void Emit(const std::string& line, std::size_t start)
    {
        // Starts only grow, so the units are counted on from the last one.
        countedUnits_ += Utf16Units(text_, countedByte_, start);
        countedByte_ = start;
        out_.lines.push_back(line);
        out_.starts.push_back(countedUnits_);
        out_.byteStarts.push_back(start);
    }

    void Paragraph(std::size_t begin, std::size_t end)
    {
        std::string line;
        std::size_t lineStart = begin;
        std::size_t i = begin;
        if (begin == end) {
            Emit("", begin);
            return;
        }
        while (i < end) {
            // The next word, and the spaces before it.
            std::size_t wordStart = i;
            while (wordStart < end && text_[wordStart] == ' ') ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < end && text_[wordEnd] != ' ') ++wordEnd;
            const std::string spaces = text_.substr(i, wordStart - i);
            const std::string word = text_.substr(wordStart, wordEnd - wordStart);
            i = wordEnd;
            if (line.empty() && lineStart == wordStart - spaces.size() && Fits(spaces + word)) {
                line = spaces + word;
                continue;
            }
            if (Fits(line + spaces + word)) {
                line += spaces + word;
                continue;
            }
            if (!line.empty()) Emit(line, lineStart);
            line.clear();
            lineStart = wordStart;
            // A word too wide for a line of its own is broken between characters.
            std::size_t at = wordStart;
            while (at < wordEnd) {
                std::size_t next = at + SequenceLength(static_cast<unsigned char>(text_[at]));
                std::string piece = text_.substr(at, next - at);
                while (next < wordEnd) {
                    const std::size_t after = next + SequenceLength(static_cast<unsigned char>(text_[next]));
                    if (!Fits(piece + text_.substr(next, after - next))) break;
                    piece += text_.substr(next, after - next);
                    next = after;
                }
                if (next < wordEnd) {
                    Emit(piece, at);
                    lineStart = next;
                } else {
                    line = piece;
                }
                at = next;
            }
        }
        Emit(line, lineStart);
    }

    const std::string& text_;
    float width_;
    const std::function<float(const std::string&)>& measure_;
    TextLines& out_;
    std::size_t countedByte_ = 0;
    int countedUnits_ = 0;
};

// Whether the layout up to line `k`'s start is the same for a text whose first `unchanged` bytes
// are those the layout was made from. What the breaker read to place that start decides it:
bool StartHolds(const std::string& text, const TextLines& lines, std::size_t k, std::size_t unchanged)
{
    const std::size_t start = lines.byteStarts[k];
    if (start == 0) return true;
    if (start > unchanged) return false;
    const char before = text[start - 1];
    // After a line break: only the text before the break.
    if (before == '\n') return true;
    // After a wrap at spaces: the whole word that starts the line, which must end before the change.
    if (before == ' ') {
        std::size_t end = start;
        while (end < unchanged && text[end] != ' ' && text[end] != '\n') ++end;
        return end < unchanged;
    }
    // Inside a word broken between characters: the characters up to and including the first one of
    // the line. That part of the word was already too wide for a line, and stays so whatever follows.
    return start < unchanged;
}

}  // namespace

TextLines LayOutText(const std::string& utf8, float width, const std::function<float(const std::string&)>& measure)
{
    TextLines out;
    Breaker(utf8, width, measure, out).Run(0, 0);
    return out;
}

void RelayOutText(const std::string& utf8, float width, const std::function<float(const std::string&)>& measure,
                  std::size_t unchanged, TextLines& lines)
{
    const bool consistent = lines.byteStarts.size() == lines.lines.size() && lines.starts.size() == lines.lines.size();
    std::size_t keep = 0;
    if (consistent && !lines.lines.empty()) {
        unchanged = std::min(unchanged, utf8.size());
        // The last line starting at or before the first changed byte, then back to one whose start holds.
        const auto after = std::upper_bound(lines.byteStarts.begin(), lines.byteStarts.end(), unchanged);
        std::size_t k = static_cast<std::size_t>(after - lines.byteStarts.begin());
        k = k == 0 ? 0 : k - 1;
        while (k > 0 && !StartHolds(utf8, lines, k, unchanged)) --k;
        keep = k;
    }
    const std::size_t from = keep < lines.byteStarts.size() ? lines.byteStarts[keep] : 0;
    const int units = keep < lines.starts.size() ? lines.starts[keep] : 0;
    lines.lines.resize(keep);
    lines.starts.resize(keep);
    lines.byteStarts.resize(keep);
    Breaker(utf8, width, measure, lines).Run(keep == 0 ? 0 : from, keep == 0 ? 0 : units);
}

}  // namespace tt
