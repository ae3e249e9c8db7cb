// Drawing on an SDL renderer.
#include "platform/sdl/SdlCanvas.h"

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

struct SdlCanvas::Layer {
    Texture picture;
    // What the layer holds, in the order it was drawn.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> held;
    // The part of the layer drawn on so far, in design pixels.
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;
    std::uint64_t lastUsed = 0;
};

SdlCanvas::~SdlCanvas()
{
    layers_.clear();
    pictureCache_.clear();
    textCache_.clear();
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void SdlCanvas::Clear(Color color)
{
    ++frame_;
    std::erase_if(layers_, [&](const auto& entry) { return entry.second->lastUsed + 1 < frame_; });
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

namespace tt {

void SdlCanvas::DrawMeshLayer(const void* key, const std::vector<LayerMesh>& meshes)
{
    std::unique_ptr<Layer>& layer = layers_[key];
    if (!layer) {
        layer = std::make_unique<Layer>();
        int w = 0;
        int h = 0;
        SDL_RenderGetLogicalSize(renderer_, &w, &h);
        if (w == 0 || h == 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
        layer->picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        layer->picture.width = w;
        layer->picture.height = h;
        if (layer->picture.texture) SDL_SetTextureBlendMode(layer->picture.texture, SDL_BLENDMODE_BLEND);
    }
    layer->lastUsed = frame_;
    if (!layer->picture.texture) {
        // No layers on this renderer: every mesh is drawn in every frame.
        for (const LayerMesh& mesh : meshes) DrawMesh(*mesh.triangles, mesh.opaque);
        return;
    }

    // What the layer holds must be where the list starts; otherwise it is drawn again from empty.
    std::size_t from = layer->held.size();
    bool holdsStart = from <= meshes.size();
    for (std::size_t i = 0; holdsStart && i < from; ++i) {
        holdsStart = layer->held[i] == std::make_pair(meshes[i].id, meshes[i].revision);
    }
    if (!holdsStart) from = 0;
    if (from < meshes.size() || !holdsStart) {
        SDL_SetRenderTarget(renderer_, layer->picture.texture);
        if (!holdsStart) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            layer->held.clear();
            layer->right = layer->bottom = -1;
        }
        for (std::size_t i = from; i < meshes.size(); ++i) {
            const Mesh& triangles = *meshes[i].triangles;
            DrawMesh(triangles, meshes[i].opaque);
            for (const MeshVertex& v : triangles) {
                if (layer->right < layer->left) {
                    layer->left = layer->right = v.position.x;
                    layer->top = layer->bottom = v.position.y;
                }
                layer->left = std::min(layer->left, v.position.x);
                layer->right = std::max(layer->right, v.position.x);
                layer->top = std::min(layer->top, v.position.y);
                layer->bottom = std::max(layer->bottom, v.position.y);
            }
            layer->held.emplace_back(meshes[i].id, meshes[i].revision);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    if (layer->right < layer->left) return;
    // Only the part drawn on is laid over the frame: blending the rest would cost for nothing.
    const int x0 = std::clamp(static_cast<int>(std::floor(layer->left)) - 1, 0, layer->picture.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(layer->top)) - 1, 0, layer->picture.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(layer->right)) + 1, 0, layer->picture.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(layer->bottom)) + 1, 0, layer->picture.height);
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect source{x0, y0, x1 - x0, y1 - y0};
    const SDL_FRect target{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    SDL_RenderCopyF(renderer_, layer->picture.texture, &source, &target);
}

void SdlCanvas::DrawMesh(const Mesh& triangles, bool opaque)
{
    if (triangles.empty()) return;
    meshVertices_.resize(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const MeshVertex& v = triangles[i];
        meshVertices_[i] = {{v.position.x, v.position.y}, {v.r, v.g, v.b, v.a}, {0, 0}};
    }
    // The software renderer blends a triangle through a scratch surface of its own; opaque ribbons
    // are written straight into the frame.
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, meshVertices_.data(), static_cast<int>(meshVertices_.size()), nullptr, 0);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

}  // namespace tt
