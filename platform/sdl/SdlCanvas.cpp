// Drawing on an SDL renderer.
#include "platform/sdl/SdlCanvas.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Polyline.h"
#include "platform/render/LineMesh.h"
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

struct SdlCanvas::Triangles {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool opaque = true;
};

struct SdlCanvas::CachedLine {
    std::uint64_t revision = 0;
    bool used = false;
    Triangles triangles;
    // The design-pixel rectangle around the triangles.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct SdlCanvas::InkLayer {
    SDL_Texture* texture = nullptr;
    // What was drawn into it, in order: each line's id and revision.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lines;
    // The part that holds ink, in design pixels; empty while nothing is drawn.
    SDL_Rect inked{0, 0, 0, 0};
    ~InkLayer()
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
    ink_.reset();
    pictureCache_.clear();
    textCache_.clear();
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void SdlCanvas::Clear(Color color)
{
    // A new frame: lines that the last frame did not draw are gone.
    std::erase_if(lineCache_, [](const auto& entry) { return !entry.second->used; });
    for (auto& [id, line] : lineCache_) line->used = false;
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
    SDL_Surface* surface = IMG_Load(file.c_str());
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
        std::fprintf(stderr, "tumbletally: cannot draw %s: %s\n", file.c_str(), IMG_GetError());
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

namespace {

void ToTriangles(const LineMesh& mesh, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, bool& opaque)
{
    vertices.clear();
    vertices.reserve(mesh.vertices.size());
    opaque = true;
    for (const MeshVertex& v : mesh.vertices) {
        const SDL_Color c = ToSdl(v.color);
        if (c.a != 255) opaque = false;
        vertices.push_back({{v.position.x, v.position.y}, c, {0, 0}});
    }
    indices = mesh.indices;
}

}  // namespace

void SdlCanvas::DrawTriangles(const Triangles& triangles)
{
    if (triangles.indices.empty()) return;
    // Blending costs a software frame dearly; opaque lines are written as they are.
    SDL_SetRenderDrawBlendMode(renderer_, triangles.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, triangles.vertices.data(), static_cast<int>(triangles.vertices.size()),
                       triangles.indices.data(), static_cast<int>(triangles.indices.size()));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end)
{
    Triangles triangles;
    ToTriangles(TessellateLine(points, {width, start, end, true, true}), triangles.vertices, triangles.indices,
                triangles.opaque);
    DrawTriangles(triangles);
}

const SdlCanvas::Triangles& SdlCanvas::TrianglesOf(const Polyline& line)
{
    std::unique_ptr<CachedLine>& cached = lineCache_[line.id()];
    if (!cached || cached->revision != line.revision()) {
        if (!cached) cached = std::make_unique<CachedLine>();
        const Camera camera;
        std::vector<Vec2> points;
        points.reserve(line.points().size());
        for (const Vec3& p : line.points()) points.push_back(camera.WorldToScreen(p));
        const LineLook look{line.width() * Camera::kPixelsPerUnit, line.startColor(), line.endColor(), line.roundJoins(),
                            line.roundCaps()};
        const LineMesh mesh = TessellateLine(points, look);
        ToTriangles(mesh, cached->triangles.vertices, cached->triangles.indices, cached->triangles.opaque);
        cached->revision = line.revision();
        cached->minX = cached->minY = 1e30f;
        cached->maxX = cached->maxY = -1e30f;
        for (const MeshVertex& v : mesh.vertices) {
            cached->minX = std::min(cached->minX, v.position.x);
            cached->minY = std::min(cached->minY, v.position.y);
            cached->maxX = std::max(cached->maxX, v.position.x);
            cached->maxY = std::max(cached->maxY, v.position.y);
        }
    }
    cached->used = true;
    return cached->triangles;
}

void SdlCanvas::DrawPolyline(const Polyline& line) { DrawTriangles(TrianglesOf(line)); }

void SdlCanvas::DrawPolylines(const std::vector<const Polyline*>& lines)
{
    if (lines.empty()) return;
    // The newest line is the one a finger may still be drawing: it goes onto the layer only once
    // a newer one comes. It may already be there, when the newest was undone.
    const std::size_t older = lines.size() - 1;
    const auto same = [&](std::size_t i) { return ink_->lines[i] == std::make_pair(lines[i]->id(), lines[i]->revision()); };
    bool layered = true;
    for (std::size_t i = 0; layered && i < older; ++i) {
        // Translucent lines would blend twice through the layer.
        if (!TrianglesOf(*lines[i]).opaque) layered = false;
    }
    if (layered && !ink_) ink_ = std::make_unique<InkLayer>();
    if (layered && !ink_->texture) {
        ink_->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          static_cast<int>(Camera::kDesignWidth), static_cast<int>(Camera::kDesignHeight));
        if (ink_->texture) SDL_SetTextureBlendMode(ink_->texture, SDL_BLENDMODE_BLEND);
        ink_->lines.clear();
        ink_->inked = {0, 0, 0, 0};
    }
    if (!layered || !ink_->texture) {
        for (const Polyline* line : lines) DrawPolyline(*line);
        return;
    }

    // Lines added since the layer was drawn go onto it; any other change draws it afresh.
    bool prefix = ink_->lines.size() <= lines.size();
    for (std::size_t i = 0; prefix && i < ink_->lines.size(); ++i) prefix = same(i);
    if (!prefix || ink_->lines.size() < older) {
        SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, ink_->texture) != 0) {
            for (const Polyline* line : lines) DrawPolyline(*line);
            return;
        }
        if (!prefix) {
            ink_->lines.clear();
            ink_->inked = {0, 0, 0, 0};
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
        }
        for (std::size_t i = ink_->lines.size(); i < older; ++i) {
            DrawTriangles(TrianglesOf(*lines[i]));
            const CachedLine& drawn = *lineCache_[lines[i]->id()];
            const SDL_Rect around{static_cast<int>(std::floor(drawn.minX)) - 1, static_cast<int>(std::floor(drawn.minY)) - 1,
                                  static_cast<int>(std::ceil(drawn.maxX - drawn.minX)) + 3,
                                  static_cast<int>(std::ceil(drawn.maxY - drawn.minY)) + 3};
            if (ink_->inked.w == 0) {
                ink_->inked = around;
            } else {
                SDL_UnionRect(&ink_->inked, &around, &ink_->inked);
            }
            ink_->lines.emplace_back(lines[i]->id(), lines[i]->revision());
        }
        SDL_SetRenderTarget(renderer_, screen);
    }
    // Only the inked part is copied: the rest of the layer is clear.
    const SDL_Rect whole{0, 0, static_cast<int>(Camera::kDesignWidth), static_cast<int>(Camera::kDesignHeight)};
    SDL_Rect copied{0, 0, 0, 0};
    if (SDL_IntersectRect(&ink_->inked, &whole, &copied)) {
        const SDL_FRect target{static_cast<float>(copied.x), static_cast<float>(copied.y), static_cast<float>(copied.w),
                               static_cast<float>(copied.h)};
        SDL_RenderCopyF(renderer_, ink_->texture, &copied, &target);
    }
    for (std::size_t i = ink_->lines.size(); i < lines.size(); ++i) DrawPolyline(*lines[i]);
}

}  // namespace tt
