// A plain message drawn on the window in place of the app, when the app cannot start: dark text on a
// light ground, the first line larger, every line wrapped to the window's width and centred.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace tt {

class PlainNotice {
public:
    // `text`: lines separated by "\n"; an empty one leaves a gap.
    PlainNotice(std::filesystem::path font, std::string text);
    ~PlainNotice();
    PlainNotice(const PlainNotice&) = delete;
    PlainNotice& operator=(const PlainNotice&) = delete;

    // Draws the whole window, `width` x `height` pixels. Without its font it draws the ground alone.
    void Draw(SDL_Renderer* renderer, int width, int height);

private:
    // The font at one size, opened again only when the size changes.
    struct SizedFont {
        int size = 0;
        TTF_Font* font = nullptr;
    };
    TTF_Font* Font(SizedFont& sized, int size);
    // The words of `line` in lines no wider than `width` at `font`.
    static std::vector<std::string> Wrap(TTF_Font* font, const std::string& line, int width);

    std::filesystem::path fontFile_;
    std::vector<std::string> lines_;
    SizedFont headline_;
    SizedFont body_;
};

}  // namespace tt
