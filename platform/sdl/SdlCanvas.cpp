// Drawing on an SDL renderer.
#include "platform/sdl/SdlCanvas.h"

#include "platform/sdl/PngDecoder.h"

#include "platform/render/TextLayout.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tt {

namespace {

// Labels made once are kept; past this many the oldest set is dropped and remade as needed.
constexpr std::size_t kMaxCachedTexts = 256;

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

std::uint32_t Packed(Color c)
{
    const SDL_Color s = ToSdl(c);
    return static_cast<std::uint32_t>(s.r) << 24 | static_cast<std::uint32_t>(s.g) << 16 |
           static_cast<std::uint32_t>(s.b) << 8 | s.a;
}

bool IsOpaque(SDL_Surface* surface)
{
    if (!surface->format->Amask) return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
    }
    SDL_FreeSurface(rgba);
    return opaque;
}

}  // namespace

struct SdlCanvas::Texture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;
    ~Texture()
    {
        if (texture) SDL_DestroyTexture(texture);
    }
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::filesystem::path pictures, std::filesystem::path font)
    : renderer_(renderer), pictures_(std::move(pictures)), font_(std::move(font))
{
    if (!TTF_WasInit()) TTF_Init();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas()
{
    pictureCache_.clear();
    textCache_.clear();
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void SdlCanvas::Clear(Color color)
{
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

const SdlCanvas::Texture* SdlCanvas::Picture(const std::string& name)
{
    auto it = pictureCache_.find(name);
    if (it != pictureCache_.end()) return it->second.get();
    auto texture = std::make_unique<Texture>();
    const std::string file = (pictures_ / (name + ".png")).string();
    // Read and size-checked before decoding: the file may have changed since the content check.
    std::string error;
    SDL_Surface* surface = LoadPng(file, &error);
    if (surface) {
        texture->texture = SDL_CreateTextureFromSurface(renderer_, surface);
        texture->width = surface->w;
        texture->height = surface->h;
        texture->opaque = IsOpaque(surface);
        SDL_FreeSurface(surface);
    }
    if (texture->texture) {
        SDL_SetTextureBlendMode(texture->texture, SDL_BLENDMODE_BLEND);
    } else {
        // A picture that cannot be read draws nothing; it is reported once, when first asked for.
        if (error.empty()) error = SDL_GetError();
        std::fprintf(stderr, "tumbletally: cannot draw %s: %s\n", file.c_str(), error.c_str());
    }
    return pictureCache_.emplace(name, std::move(texture)).first->second.get();
}

void SdlCanvas::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, float degrees)
{
    // The turning copy takes a slower path in the software renderer even at no angle.
    if (degrees == 0) {
        SDL_RenderCopyF(renderer_, texture, source, &target);
    } else {
        SDL_RenderCopyExF(renderer_, texture, source, &target, degrees, nullptr, SDL_FLIP_NONE);
    }
}

void SdlCanvas::DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill)
{
    const Texture* picture = Picture(name);
    if (!picture->texture || fill <= 0) return;
    // Blending costs a software frame dearly: opaque pictures shown whole are copied as they are.
    const Uint8 alpha = Channel(opacity);
    SDL_SetTextureBlendMode(picture->texture, picture->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(picture->texture, alpha);
    const float shown = std::min(fill, 1.0f);
    const SDL_Rect source{0, 0, std::max(1, static_cast<int>(std::lround(picture->width * shown))), picture->height};
    const SDL_FRect target{rect.x, rect.y, rect.w * shown, rect.h};
    Copy(picture->texture, &source, target, degrees);
}

TTF_Font* SdlCanvas::Font(int size)
{
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(font_.string().c_str(), size);
    if (!font) std::fprintf(stderr, "tumbletally: cannot open the font %s: %s\n", font_.string().c_str(), TTF_GetError());
    fonts_[size] = font;
    return font;
}

const SdlCanvas::Texture* SdlCanvas::Text(const std::string& text, const TextStyle& style, int wrapWidth)
{
    const int size = std::max(1, static_cast<int>(std::lround(style.size)));
    TextKey key{text, size, Packed(style.color), static_cast<int>(style.align), wrapWidth};
    auto it = textCache_.find(key);
    if (it != textCache_.end()) return it->second.get();
    if (textCache_.size() >= kMaxCachedTexts) textCache_.clear();

    auto texture = std::make_unique<Texture>();
    if (TTF_Font* font = Font(size)) {
        TTF_SetFontWrappedAlign(font, style.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
        // The app's own line breaking decides the lines, so what is drawn matches the layout
        // facts that controllers read; the font then only breaks at the line breaks it is given.
        const TextLines laid = LayOutText(text, static_cast<float>(wrapWidth), [font](const std::string& piece) {
            int w = 0;
            TTF_SizeUTF8(font, piece.c_str(), &w, nullptr);
            return static_cast<float>(w);
        });
        std::string joined;
        for (const std::string& line : laid.lines) joined += (joined.empty() ? "" : "\n") + line;
        if (joined.empty()) joined = " ";
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, joined.c_str(), ToSdl(style.color), 0);
        if (surface) {
            texture->texture = SDL_CreateTextureFromSurface(renderer_, surface);
            texture->width = surface->w;
            texture->height = surface->h;
            SDL_FreeSurface(surface);
        }
    }
    return textCache_.emplace(std::move(key), std::move(texture)).first->second.get();
}

void SdlCanvas::DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                         float opacity)
{
    const Texture* label = Text(text, style, static_cast<int>(std::lround(rect.w)));
    if (!label->texture) return;
    SDL_SetTextureAlphaMod(label->texture, Channel(opacity));
    const float w = static_cast<float>(label->width);
    const float h = static_cast<float>(label->height);
    float x = rect.x + (rect.w - w) / 2;
    if (style.align == TextAlign::Left) x = rect.x;
    if (style.align == TextAlign::Right) x = rect.x + rect.w - w;
    const SDL_FRect target{x, rect.y + (rect.h - h) / 2, w, h};
    Copy(label->texture, nullptr, target, degrees);
}

void SdlCanvas::DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end)
{
    if (points.size() < 2) return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve((points.size() - 1) * 6);
    const float half = width / 2;
    const float last = static_cast<float>(points.size() - 1);
    const auto colourAt = [&](std::size_t i) {
        const float f = static_cast<float>(i) / last;
        return ToSdl({start.r + (end.r - start.r) * f, start.g + (end.g - start.g) * f, start.b + (end.b - start.b) * f,
                      start.a + (end.a - start.a) * f});
    };
    // Each segment is a quad of two triangles, as wide as the line.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[i + 1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0) continue;
        const float nx = -dy / length * half;
        const float ny = dx / length * half;
        const SDL_Color ca = colourAt(i);
        const SDL_Color cb = colourAt(i + 1);
        const SDL_Vertex quad[6] = {
            {{a.x + nx, a.y + ny}, ca, {0, 0}}, {{a.x - nx, a.y - ny}, ca, {0, 0}}, {{b.x + nx, b.y + ny}, cb, {0, 0}},
            {{b.x + nx, b.y + ny}, cb, {0, 0}}, {{a.x - nx, a.y - ny}, ca, {0, 0}}, {{b.x - nx, b.y - ny}, cb, {0, 0}},
        };
        vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
    }
    if (!vertices.empty()) SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

}  // namespace tt
