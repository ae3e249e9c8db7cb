// UTF-8 checks and repairs for text that comes from outside the app.
#include "platform/services/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace tt {

namespace {

// The length of the well-formed sequence that starts at `i`, or 0 when it is ill-formed.
std::size_t SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads below: a sequence cut short, such as E2 82 at the end, gives 0
    // instead of reading past the view.
    if (i + length > text.size()) return 0;
    // Only the second byte has a narrowed range: ED A0 fails because A0 is above 9F, while ED 9F
    // goes on to the third byte.
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string RepairUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Steps over one byte only, so a valid character right after a bad lead byte survives;
            // E2 82 at the end becomes two U+FFFD.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string QuoteForMessage(std::string_view text, std::size_t maxBytes)
{
    std::string out = "\"";
    std::size_t i = 0;
    // The quoted form, not the input, is what must stay short: an escape takes four bytes.
    while (i < text.size() && out.size() - 1 < maxBytes) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(text, i);
        char escaped[8];
        if (length == 0) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++i;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
            ++i;
        } else {
            // Copied whole, so the result can pass maxBytes but a character is not split: with a
            // limit of 5 and four bytes written, a three-byte character makes seven.
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
    // Leftover input means the limit ended the loop; text that just fits gets no dots.
    if (i < text.size()) out += "...";
    return out;
}

std::size_t LastCharacterStart(std::string_view text, std::size_t end)
{
    const auto continues = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    std::size_t at = std::min(end, text.size());
    // Without this the decrement would wrap around.
    if (at == 0) return 0;
    // Walks back from the last counted byte to one that is not a continuation byte: for 1 + 2 + 3
    // bytes and end 5, from 4 to 3.
    --at;
    while (at > 0 && continues(text[at])) --at;
    return at;
}

}  // namespace tt
