// A plain message in place of the app.
#include "platform/sdl/PlainNotice.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <sstream>

namespace tt {

namespace {

constexpr SDL_Color kGround{0xfb, 0xf6, 0xec, 0xff};
constexpr SDL_Color kInk{0x3a, 0x33, 0x55, 0xff};

}  // namespace

// Splits the text at line breaks; a blank line stays as an empty entry, which Draw shows as a gap.
PlainNotice::PlainNotice(std::filesystem::path font, std::string text) : fontFile_(std::move(font))
{
    if (!TTF_WasInit()) TTF_Init();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
}

// Must run before SDL_ttf is shut down, since closing a font needs the library.
PlainNotice::~PlainNotice()
{
    for (const SizedFont* sized : {&headline_, &body_}) {
        if (sized->font) TTF_CloseFont(sized->font);
    }
}

// Each slot holds one open font, so a new size closes the old one and pointers returned earlier
// for that slot go stale. A failed open leaves null, and the next call tries again.
TTF_Font* PlainNotice::Font(SizedFont& sized, int size)
{
    if (sized.font && sized.size == size) return sized.font;
    if (sized.font) TTF_CloseFont(sized.font);
    sized.font = TTF_OpenFont(fontFile_.c_str(), size);
    sized.size = size;
    return sized.font;
}

// Greedy wrapping by measured width; runs of spaces shrink to one, and a word wider than `width`
// is left whole on its own line.
std::vector<std::string> PlainNotice::Wrap(TTF_Font* font, const std::string& line, int width)
{
    std::vector<std::string> out;
    std::istringstream words(line);
    std::string current;
    for (std::string word; words >> word;) {
        const std::string longer = current.empty() ? word : current + " " + word;
        int w = 0;
        TTF_SizeUTF8(font, longer.c_str(), &w, nullptr);
        if (w > width && !current.empty()) {
            out.push_back(current);
            current = word;
        } else {
            current = longer;
        }
    }
    // Pushed even when empty, so a blank line still yields one part and keeps its height.
    out.push_back(current);
    return out;
}

void PlainNotice::Draw(SDL_Renderer* renderer, int width, int height)
{
    SDL_SetRenderDrawColor(renderer, kGround.r, kGround.g, kGround.b, kGround.a);
    SDL_RenderClear(renderer);
    // The first line at a sixteenth of the window's height, the others at a thirtieth.
    TTF_Font* headline = Font(headline_, std::max(12, height / 16));
    TTF_Font* body = Font(body_, std::max(10, height / 30));
    // The background is already painted, so without a font the window is plain.
    if (!headline || !body) return;
    // Leaves a twelfth free on each side: 1200 wide gives 1000 for text.
    const int room = std::max(1, width - width / 6);
    struct Laid {
        std::string text;
        TTF_Font* font;
    };
    std::vector<Laid> laid;
    int total = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        TTF_Font* font = i == 0 ? headline : body;
        for (std::string& part : Wrap(font, lines_[i], room)) {
            total += TTF_FontLineSkip(font);
            laid.push_back({std::move(part), font});
        }
    }
    // Text taller than the window starts at the top, so the headline stays visible and the end is
    // cut.
    int y = std::max(0, (height - total) / 2);
    for (const Laid& line : laid) {
        if (SDL_Surface* surface = line.text.empty() ? nullptr : TTF_RenderUTF8_Blended(line.font, line.text.c_str(), kInk)) {
            if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface)) {
                const SDL_Rect place{(width - surface->w) / 2, y, surface->w, surface->h};
                SDL_RenderCopy(renderer, texture, nullptr, &place);
                SDL_DestroyTexture(texture);
            }
            SDL_FreeSurface(surface);
        }
        // Advances for blank or failed lines too, matching the sum in `total` that centred the
        // block.
        y += TTF_FontLineSkip(line.font);
    }
}

}  // namespace tt
