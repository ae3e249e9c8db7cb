// How a text label looks: its size in design pixels, its colours and its alignment.
#pragma once

#include "platform/engine/Color.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

enum class TextAlign { Left, Center, Right };

// A character drawn in a colour of its own.
struct GlyphColor {
    std::string character;
    Color color;
    friend bool operator==(const GlyphColor&, const GlyphColor&) = default;
};

// Characters of a label drawn at another size about their own centre, without moving the others:
// the bytes [from, to) of the text, at `scale` times the label's size. Set while a character pops in.
struct GrownRun {
    std::size_t from = 0;
    std::size_t to = 0;
    float scale = 1;
    bool empty() const { return from >= to; }
    friend bool operator==(const GrownRun&, const GrownRun&) = default;
};

struct TextStyle {
    float size = 64;
    Color color{0.2f, 0.2f, 0.3f, 1};
    TextAlign align = TextAlign::Center;
    // Characters in colours of their own; every other character is drawn in `color`. A colour with
    // no opacity keeps the character's place and draws nothing there.
    std::vector<GlyphColor> colors;
    // How far apart lines are drawn, in font sizes; 0 for the font's own distance. Numerals, which
    // reach neither far up nor down, sit well closer than the font's lines of words.
    float lineSpacing = 0;
    GrownRun grown;

    // The colour of one UTF-8 character.
    Color ColorOf(std::string_view character) const
    {
        for (const GlyphColor& g : colors) {
            if (g.character == character) return g.color;
        }
        return color;
    }
    // Whether every character is drawn alike, in `color` at the label's size, the font's lines apart.
    bool plain() const { return colors.empty() && grown.empty() && lineSpacing == 0; }
};

}  // namespace tt
