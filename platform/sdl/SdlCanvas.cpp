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

// Kept stroke layers: the painting screen's, and one or two that screens left before it.
constexpr std::size_t kMostLayers = 3;
// Labels made once are kept; past this many the oldest set is dropped and remade as needed.
constexpr std::size_t kMaxCachedTexts = 256;
// Pictures kept at the sizes they were shown at; a size seen only while a clip scales the
// picture is made again if it comes back after the set is dropped.
constexpr std::size_t kMaxSizedPictures = 400;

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
    // The placement its meshes were drawn at, and whether nothing has been drawn in it yet.
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;
    bool fresh = true;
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
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    if (!clipped_) {
        SDL_RenderClear(renderer_);
        return;
    }
    // A clear ignores the clip; a fill keeps to it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::SetClip(const DrawRect* rect)
{
    clipped_ = rect != nullptr;
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_FRect p = ToPixels(*rect);
    const int x0 = static_cast<int>(std::floor(p.x));
    const int y0 = static_cast<int>(std::floor(p.y));
    const SDL_Rect r{x0, y0, static_cast<int>(std::ceil(p.x + p.w)) - x0, static_cast<int>(std::ceil(p.y + p.h)) - y0};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlCanvas::DrawInPixels(float scale, float offsetX, float offsetY, std::uint32_t format)
{
    inPixels_ = true;
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    format_ = format;
    sizedCache_.clear();
    textCache_.clear();
}

const SdlCanvas::Texture* SdlCanvas::TurnedPictureAt(const std::string& name, int width, int height, int degrees)
{
    const auto key = std::make_tuple(name + "@" + std::to_string(degrees), width, height);
    if (auto it = sizedCache_.find(key); it != sizedCache_.end()) return it->second.get();
    const Texture* upright = PictureAt(name, width, height);
    auto texture = std::make_unique<Texture>();
    const double radians = degrees * 3.14159265358979 / 180;
    const int w = static_cast<int>(std::ceil(std::abs(width * std::cos(radians)) + std::abs(height * std::sin(radians))));
    const int h = static_cast<int>(std::ceil(std::abs(width * std::sin(radians)) + std::abs(height * std::cos(radians))));
    SDL_Texture* turned = upright->texture ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
    if (turned) {
        SDL_Rect clip;
        const bool hadClip = SDL_RenderIsClipEnabled(renderer_);
        if (hadClip) SDL_RenderGetClipRect(renderer_, &clip);
        SDL_SetRenderTarget(renderer_, turned);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Copied, not blended, so that the edges keep their own colour and transparency.
        SDL_SetTextureBlendMode(upright->texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(upright->texture, 255);
        const SDL_Rect centred{(w - width) / 2, (h - height) / 2, width, height};
        SDL_RenderCopyEx(renderer_, upright->texture, nullptr, &centred, degrees, nullptr, SDL_FLIP_NONE);
        SDL_SetRenderTarget(renderer_, nullptr);
        if (hadClip) SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetTextureBlendMode(turned, SDL_BLENDMODE_BLEND);
        texture->texture = turned;
        texture->width = w;
        texture->height = h;
    }
    return sizedCache_.emplace(key, std::move(texture)).first->second.get();
}

SDL_FRect SdlCanvas::ToPixels(const DrawRect& r) const
{
    if (!inPixels_) return {r.x, r.y, r.w, r.h};
    return {offsetX_ + r.x * scale_, offsetY_ + r.y * scale_, r.w * scale_, r.h * scale_};
}

const SdlCanvas::Texture* SdlCanvas::PictureAt(const std::string& name, int width, int height)
{
    const auto key = std::make_tuple(name, width, height);
    if (auto it = sizedCache_.find(key); it != sizedCache_.end()) return it->second.get();
    if (sizedCache_.size() >= kMaxSizedPictures) sizedCache_.clear();
    auto texture = std::make_unique<Texture>();
    const std::string file = (pictures_ / (name + ".png")).string();
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
        texture->opaque = IsOpaque(loaded);
        // Opaque pictures in the target's own format copy without any conversion.
        const Uint32 format = texture->opaque && format_ ? format_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* source = SDL_ConvertSurfaceFormat(loaded, format, 0);
        SDL_Surface* sized = source ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format) : nullptr;
        if (sized) {
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_Rect whole{0, 0, width, height};
            SDL_SoftStretchLinear(source, nullptr, sized, &whole);
            texture->texture = SDL_CreateTextureFromSurface(renderer_, sized);
            texture->width = width;
            texture->height = height;
            SDL_FreeSurface(sized);
        }
        if (source) SDL_FreeSurface(source);
        SDL_FreeSurface(loaded);
    }
    if (texture->texture) SDL_SetTextureBlendMode(texture->texture, SDL_BLENDMODE_BLEND);
    return sizedCache_.emplace(key, std::move(texture)).first->second.get();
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
    if (inPixels_) {
        // Whole pixels, so that the copy needs no scaling at all; a turned picture is turned once
        // per whole degree and kept, as the floating clips only sway by a few degrees.
        const SDL_FRect p = ToPixels(rect);
        int x = static_cast<int>(std::lround(p.x));
        int y = static_cast<int>(std::lround(p.y));
        const int w = static_cast<int>(std::lround(p.x + p.w)) - x;
        const int h = static_cast<int>(std::lround(p.y + p.h)) - y;
        if (w <= 0 || h <= 0 || fill <= 0) return;
        const int turn = static_cast<int>(std::lround(degrees)) % 360;
        const Texture* sized = turn == 0 ? PictureAt(name, w, h) : TurnedPictureAt(name, w, h, turn);
        if (!sized->texture) return;
        x += (w - sized->width) / 2;
        y += (h - sized->height) / 2;
        const Uint8 alpha = Channel(opacity);
        SDL_SetTextureBlendMode(sized->texture, sized->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(sized->texture, alpha);
        const int shownW = std::max(1, static_cast<int>(std::lround(sized->width * std::min(fill, 1.0f))));
        const SDL_Rect source{0, 0, shownW, sized->height};
        const SDL_Rect target{x, y, shownW, sized->height};
        SDL_RenderCopy(renderer_, sized->texture, &source, &target);
        return;
    }
    const Texture* picture = Picture(name);
    if (!picture->texture || fill <= 0) return;
    // Blending costs a software frame dearly: opaque pictures shown whole are copied as they are.
    const Uint8 alpha = Channel(opacity);
    SDL_SetTextureBlendMode(picture->texture, picture->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(picture->texture, alpha);
    const float shown = std::min(fill, 1.0f);
    const SDL_Rect source{0, 0, std::max(1, static_cast<int>(std::lround(picture->width * shown))), picture->height};
    const SDL_FRect p = ToPixels(rect);
    const SDL_FRect target{p.x, p.y, p.w * shown, p.h};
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

const SdlCanvas::Texture* SdlCanvas::Text(const std::string& text, const TextStyle& style, int wrapWidth, float scale)
{
    const int size = std::max(1, static_cast<int>(std::lround(style.size)));
    const int renderSize = std::max(1, static_cast<int>(std::lround(style.size * scale)));
    TextKey key{text, renderSize, Packed(style.color), static_cast<int>(style.align), wrapWidth};
    auto it = textCache_.find(key);
    if (it != textCache_.end()) return it->second.get();
    if (textCache_.size() >= kMaxCachedTexts) textCache_.clear();

    auto texture = std::make_unique<Texture>();
    TTF_Font* drawn = Font(renderSize);
    if (TTF_Font* font = Font(size); font && drawn) {
        TTF_SetFontWrappedAlign(drawn, style.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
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
        // Laid out at the design size, so the lines are the same at any window size; drawn at the shown size.
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(drawn, joined.c_str(), ToSdl(style.color), 0);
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
    // Drawn in pixels, the label is laid out at its design size (the same lines as headless) and
    // rendered at the size it is shown, so that it stays sharp.
    const Texture* label = Text(text, style, static_cast<int>(std::lround(rect.w)), inPixels_ ? scale_ : 1);
    if (!label->texture) return;
    SDL_SetTextureAlphaMod(label->texture, Channel(opacity));
    const SDL_FRect box = ToPixels(rect);
    const float w = static_cast<float>(label->width);
    const float h = static_cast<float>(label->height);
    float x = box.x + (box.w - w) / 2;
    if (style.align == TextAlign::Left) x = box.x;
    if (style.align == TextAlign::Right) x = box.x + box.w - w;
    const SDL_FRect target{std::round(x), std::round(box.y + (box.h - h) / 2), w, h};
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
    const auto at = [&](std::size_t i) {
        const SDL_FRect p = ToPixels({points[i].x, points[i].y, 0, 0});
        return Vec2{p.x, p.y};
    };
    const float scaledHalf = half * (inPixels_ ? scale_ : 1);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = at(i);
        const Vec2 b = at(i + 1);
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0) continue;
        const float nx = -dy / length * scaledHalf;
        const float ny = dx / length * scaledHalf;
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
    // The layer is in the target's own pixels, drawn at the placement it was made for.
    int w = 0;
    int h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (inPixels_ || w == 0 || h == 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float scale = inPixels_ ? scale_ : 1;
    const float offsetX = inPixels_ ? offsetX_ : 0;
    const float offsetY = inPixels_ ? offsetY_ : 0;

    std::unique_ptr<Layer>& layer = layers_[key];
    if (layer && (layer->picture.width != w || layer->picture.height != h || layer->scale != scale ||
                  layer->offsetX != offsetX || layer->offsetY != offsetY)) {
        layer.reset();
    }
    if (!layer) {
        layer = std::make_unique<Layer>();
        layer->picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        layer->picture.width = w;
        layer->picture.height = h;
        layer->scale = scale;
        layer->offsetX = offsetX;
        layer->offsetY = offsetY;
        layer->fresh = true;
        if (layer->picture.texture) SDL_SetTextureBlendMode(layer->picture.texture, SDL_BLENDMODE_BLEND);
    }
    layer->lastUsed = ++layerUses_;
    if (layers_.size() > kMostLayers) {
        // The screens that left layers behind are gone; the one used longest ago goes.
        auto oldest = layers_.begin();
        for (auto it = layers_.begin(); it != layers_.end(); ++it) {
            if (it->second->lastUsed < oldest->second->lastUsed) oldest = it;
        }
        layers_.erase(oldest);
    }
    Layer& kept = *layers_[key];
    if (!kept.picture.texture) {
        // No layers on this renderer: every mesh is drawn in every frame.
        for (const LayerMesh& mesh : meshes) DrawMesh(*mesh.triangles, mesh.opaque);
        return;
    }

    // What the layer holds must be where the list starts; otherwise it is drawn again from empty.
    std::size_t from = kept.held.size();
    bool holdsStart = !kept.fresh && from <= meshes.size();
    for (std::size_t i = 0; holdsStart && i < from; ++i) {
        holdsStart = kept.held[i] == std::make_pair(meshes[i].id, meshes[i].revision);
    }
    if (!holdsStart) from = 0;
    if (from < meshes.size() || !holdsStart) {
        SDL_Rect clip;
        const bool hadClip = SDL_RenderIsClipEnabled(renderer_);
        if (hadClip) SDL_RenderGetClipRect(renderer_, &clip);
        SDL_SetRenderTarget(renderer_, kept.picture.texture);
        if (!holdsStart) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            kept.held.clear();
            kept.right = kept.bottom = -1;
            kept.fresh = false;
        }
        for (std::size_t i = from; i < meshes.size(); ++i) {
            const Mesh& triangles = *meshes[i].triangles;
            DrawMesh(triangles, meshes[i].opaque);
            for (const MeshVertex& v : triangles) {
                const float x = offsetX + v.position.x * scale;
                const float y = offsetY + v.position.y * scale;
                if (kept.right < kept.left) {
                    kept.left = kept.right = x;
                    kept.top = kept.bottom = y;
                }
                kept.left = std::min(kept.left, x);
                kept.right = std::max(kept.right, x);
                kept.top = std::min(kept.top, y);
                kept.bottom = std::max(kept.bottom, y);
            }
            kept.held.emplace_back(meshes[i].id, meshes[i].revision);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        if (hadClip) SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (kept.right < kept.left) return;
    // Only the part drawn on is laid over the frame: blending the rest would cost for nothing.
    const int x0 = std::clamp(static_cast<int>(std::floor(kept.left)) - 1, 0, kept.picture.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(kept.top)) - 1, 0, kept.picture.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(kept.right)) + 1, 0, kept.picture.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(kept.bottom)) + 1, 0, kept.picture.height);
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect source{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopy(renderer_, kept.picture.texture, &source, &source);
}

void SdlCanvas::DrawMesh(const Mesh& triangles, bool opaque)
{
    if (triangles.empty()) return;
    const float scale = inPixels_ ? scale_ : 1;
    const float offsetX = inPixels_ ? offsetX_ : 0;
    const float offsetY = inPixels_ ? offsetY_ : 0;
    meshVertices_.resize(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const MeshVertex& v = triangles[i];
        meshVertices_[i] = {{offsetX + v.position.x * scale, offsetY + v.position.y * scale}, {v.r, v.g, v.b, v.a}, {0, 0}};
    }
    // The software renderer blends a triangle through a scratch surface of its own; opaque ribbons
    // are written straight into the frame.
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, meshVertices_.data(), static_cast<int>(meshVertices_.size()), nullptr, 0);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

}  // namespace tt
