// Line breaking for text labels.
#include "platform/render/TextLayout.h"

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

// 16-bit units of the text's first `bytes` bytes: characters beyond the basic plane take two.
int Utf16Units(const std::string& text, std::size_t bytes)
{
    int units = 0;
    for (std::size_t i = 0; i < bytes && i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

class Breaker {
public:
    Breaker(const std::string& text, float width, const std::function<float(const std::string&)>& measure)
        : text_(text), width_(width), measure_(measure)
    {
    }

    TextLines Run()
    {
        std::size_t paragraph = 0;
        for (;;) {
            const std::size_t end = text_.find('\n', paragraph);
            Paragraph(paragraph, end == std::string::npos ? text_.size() : end);
            if (end == std::string::npos) break;
            paragraph = end + 1;
        }
        return std::move(out_);
    }

private:
    bool Fits(const std::string& line) const { return width_ <= 0 || measure_(line) <= width_; }

    void Emit(const std::string& line, std::size_t start)
    {
        out_.lines.push_back(line);
        out_.starts.push_back(Utf16Units(text_, start));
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
    TextLines out_;
};

}  // namespace

TextLines LayOutText(const std::string& utf8, float width, const std::function<float(const std::string&)>& measure)
{
    return Breaker(utf8, width, measure).Run();
}

}  // namespace tt
