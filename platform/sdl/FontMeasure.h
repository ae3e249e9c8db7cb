// Widths of text in the label font, measured exactly as the SDL canvas measures what it draws, so
// that the lines controllers read are the lines drawn, in the window and headless alike.
#pragma once

#include <filesystem>
#include <map>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace tt {

class FontMeasure {
public:
    explicit FontMeasure(std::filesystem::path font);
    ~FontMeasure();
    FontMeasure(const FontMeasure&) = delete;
    FontMeasure& operator=(const FontMeasure&) = delete;

    // The drawn width of `utf8` at `size` pixels; 0 when the font cannot be opened.
    float Width(const std::string& utf8, int size);
    // How far apart the lines of a label are drawn at `size` pixels; 0 when the font cannot be opened.
    float LineHeight(int size);
    // The font opened at `size` pixels, kept for the next call; null when it cannot be opened.
    TTF_Font* Font(int size);

private:
    std::filesystem::path font_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace tt
