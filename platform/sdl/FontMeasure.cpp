// Text widths in the label font.
#include "platform/sdl/FontMeasure.h"

#include <SDL_ttf.h>

#include <cstdio>

namespace tt {

// Opens the label font once for each pixel size asked for and measures text with it. Font fills
// fonts_ on first use, Width reads through it, and the destructor closes what was opened.
FontMeasure::FontMeasure(std::filesystem::path font) : font_(std::move(font))
{
    if (!TTF_WasInit()) TTF_Init();
}

FontMeasure::~FontMeasure()
{
    for (auto& [size, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

TTF_Font* FontMeasure::Font(int size)
{
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(font_.string().c_str(), size);
    // Labels are large: the font's own hinting program, run for every glyph at every size, costs
    // half of a screen's first labels and changes nothing that shows at these sizes.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_NONE);
    if (!font) std::fprintf(stderr, "tumbletally: cannot open the font %s: %s\n", font_.string().c_str(), TTF_GetError());
    fonts_[size] = font;
    return font;
}

float FontMeasure::Width(const std::string& utf8, int size)
{
    TTF_Font* font = Font(size);
    int w = 0;
    if (font) TTF_SizeUTF8(font, utf8.c_str(), &w, nullptr);
    return static_cast<float>(w);
}

float FontMeasure::LineHeight(int size)
{
    TTF_Font* font = Font(size);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
}

}  // namespace tt
