// Drawing on an SDL renderer.
#include "platform/sdl/SdlCanvas.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/SettledChildren.h"
#include "platform/engine/Trail.h"
#include "platform/render/LineMesh.h"
#include "platform/sdl/PixelSnap.h"
#include "platform/render/PixelPlacement.h"
#include "platform/services/PictureShelf.h"
#include "platform/sdl/PngDecoder.h"

#include "platform/render/TextLayout.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

namespace tt {

namespace {

// Kept stroke layers: the painting screen's, and one or two that screens left before it.
constexpr std::size_t kMostLayers = 3;
// Labels made once are kept; past this many the oldest set is dropped and remade as needed.
constexpr std::size_t kMaxCachedTexts = 256;
// Pictures kept at the sizes they were shown at, up to this many bytes; past it the set is
// dropped and remade as pictures are shown again.
constexpr std::size_t kMaxSizedBytes = std::size_t{24} << 20;
// A picture kept at a size this close to the one asked for is used as it is: while a clip grows
// or shrinks a picture, a handful of sizes serve every frame, and the difference cannot be seen.
constexpr float kNearEnough = 0.015f;
// A picture decoded from its file is kept, to make its other sizes from, only up to this size:
// the small ones are the ones that grow, shrink and turn; a background or a veil is shown at one
// size, and is read again in the rare case that it is wanted at another.
constexpr std::size_t kMostKeptSourceBytes = std::size_t{1} << 20;
// A picture's shape is read in this many bands from top to bottom.
constexpr int kShapeBands = 16;
// Threads, this one included, that decode a new screen's pictures side by side.
[[maybe_unused]] constexpr std::size_t kDecodeThreads = 3;

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// Multiplies the colour of every pixel of a 32-bit surface by `shade` / 255, leaving its alpha.
void Shade(SDL_Surface* surface, Uint8 shade)
{
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return;
    const SDL_PixelFormat& f = *surface->format;
    const auto scaled = [&](Uint32 pixel, Uint32 mask, Uint8 shift) {
        const Uint32 channel = (pixel & mask) >> shift;
        return ((channel * shade + 127) / 255) << shift & mask;
    };
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 pixel = row[x];
            row[x] = (pixel & ~(f.Rmask | f.Gmask | f.Bmask)) | scaled(pixel, f.Rmask, f.Rshift) | scaled(pixel, f.Gmask, f.Gshift) |
                     scaled(pixel, f.Bmask, f.Bshift);
        }
    }
    SDL_UnlockSurface(surface);
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

std::uint32_t Packed(Color c)
{
    const SDL_Color s = ToSdl(c);
    return static_cast<std::uint32_t>(s.r) << 24 | static_cast<std::uint32_t>(s.g) << 16 |
           static_cast<std::uint32_t>(s.b) << 8 | s.a;
}

// What of a label's style, beyond its colour, size and alignment, changes the picture of its text:
// its characters' own colours, and where its grown run is left out (not the run's scale: the run is
// drawn apart).
std::size_t LookOf(const TextStyle& style)
{
    std::size_t h = style.grown.empty() ? 0 : style.grown.from * 1000003u ^ style.grown.to;
    for (const GlyphColor& g : style.colors) h = h * 31 + std::hash<std::string>{}(g.character) * 17 + Packed(g.color);
    return h;
}

// Bytes of the UTF-8 character that starts at `text[at]`.
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    std::size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Lays `source` (straight alpha, 32 bits a pixel) over `target` (the same) at `x`, `y`, keeping
// straight alpha: plain blending onto a clear picture would darken every soft edge.
void LayOver(SDL_Surface* source, SDL_Surface* target, int x, int y)
{
    SDL_Surface* src = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return;
    for (int row = 0; row < src->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target->h) continue;
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + static_cast<std::ptrdiff_t>(row) * src->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + static_cast<std::ptrdiff_t>(ty) * target->pitch);
        for (int col = 0; col < src->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target->w) continue;
            const Uint32 s = in[col];
            const float sa = static_cast<float>(s >> 24) / 255;
            if (sa == 0) continue;
            const Uint32 d = out[tx];
            const float da = static_cast<float>(d >> 24) / 255;
            const float a = sa + da * (1 - sa);
            const auto mix = [&](int shift) {
                const float sc = static_cast<float>((s >> shift) & 0xFF);
                const float dc = static_cast<float>((d >> shift) & 0xFF);
                return static_cast<Uint32>(std::lround((sc * sa + dc * da * (1 - sa)) / a)) << shift;
            };
            out[tx] = static_cast<Uint32>(std::lround(a * 255)) << 24 | mix(16) | mix(8) | mix(0);
        }
    }
    SDL_FreeSurface(src);
}

bool IsOpaque(SDL_Surface* surface)
{
    if (!surface->format->Amask) return true;
    if (surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface)) {
        // Read where the pixels are, without a converted copy.
        const Uint32 alpha = surface->format->Amask;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                if ((row[x] & alpha) != alpha) return false;
            }
        }
        return true;
    }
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

// A picture as decoded, made ready for drawing: opaque ones in `format` (when set), the others
// with their transparency.
struct Decoded {
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    std::optional<PictureShape> shape;
    // Every pixel the same: a sheet of one colour (a veil over the screen), kept as one pixel.
    bool sheet = false;
};

// Whether every pixel of a 4-byte surface is the same.
bool OneColour(const SDL_Surface* s)
{
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w <= 0 || s->h <= 0) return false;
    const std::uint32_t first = *static_cast<const std::uint32_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if (row[x] != first) return false;
        }
    }
    return true;
}

// Takes `loaded` (null when it could not be read), and frees it.
Decoded Prepared(SDL_Surface* loaded, Uint32 format)
{
    Decoded decoded;
    if (!loaded) return decoded;
    decoded.opaque = IsOpaque(loaded);
    // Opaque pictures in the target's own format copy without any conversion.
    decoded.surface = SDL_ConvertSurfaceFormat(loaded, decoded.opaque && format ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888), 0);
    if (decoded.surface) SDL_SetSurfaceBlendMode(decoded.surface, SDL_BLENDMODE_NONE);
    SDL_Surface* s = decoded.surface;
    if (s && !decoded.opaque && s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s)) {
        decoded.shape = PictureShape::Of(static_cast<const std::uint32_t*>(s->pixels), s->w, s->h, s->pitch, s->format->Amask, kShapeBands);
    }
    if (s && OneColour(s)) {
        // A veil costs a full screen of pixels at every size it is kept at; as one pixel it costs
        // none, is drawn as a filled rectangle, and every size made of it is the same colour.
        SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, s->format->format);
        if (pixel) {
            *static_cast<std::uint32_t*>(pixel->pixels) = *static_cast<const std::uint32_t*>(s->pixels);
            SDL_SetSurfaceBlendMode(pixel, SDL_BLENDMODE_NONE);
            SDL_FreeSurface(s);
            decoded.surface = pixel;
            decoded.sheet = true;
        }
    }
    SDL_FreeSurface(loaded);
    return decoded;
}

}  // namespace

struct SdlCanvas::Texture {
    // Drawing in a target's pixels, pictures and labels are kept as surfaces; a texture is made
    // from one only when the renderer has to turn it.
    SDL_Surface* surface = nullptr;
    mutable SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;
    // A sheet of one colour, drawn as a filled rectangle: no pixels are kept.
    std::optional<SDL_Color> sheet;
    // A label's grown run: where it was left out, in the label's pixels.
    SDL_Rect grownBox{0, 0, 0, 0};
    ~Texture()
    {
        if (texture) SDL_DestroyTexture(texture);
        if (surface) SDL_FreeSurface(surface);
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
    // The part of the design space the layer spans: all that the target shows.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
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
    : renderer_(renderer), pictures_(std::move(pictures)), fonts_(std::move(font))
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

struct SdlCanvas::SettledLayers {
    std::uint64_t generation = ~std::uint64_t{0};
    // How many of the record's settled strokes were looked at.
    std::size_t seen = 0;
    // The shown strokes drawn into the layers, oldest first, by order; the older layer holds the first `older`.
    std::vector<std::uint64_t> drawn;
    std::size_t older = 0;
    std::unique_ptr<Layer> first;
    std::unique_ptr<Layer> second;
    bool used = false;
};

SdlCanvas::~SdlCanvas()
{
    ForgetPictures();
    ink_.reset();
    settledLayers_.clear();
    layers_.clear();
    pictureCache_.clear();
    textCache_.clear();
}

void SdlCanvas::Clear(Color color)
{
    // A new frame: lines and settled strokes that the last frame did not draw are gone.
    std::erase_if(lineCache_, [](const auto& entry) { return !entry.second->used; });
    for (auto& [id, line] : lineCache_) line->used = false;
    if (!clipped_) {
        std::erase_if(settledLayers_, [](const auto& entry) { return !entry.second->used; });
        for (auto& [id, layers] : settledLayers_) layers->used = false;
    }
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    fillPending_ = false;
    if (!clipped_) {
        SDL_RenderClear(renderer_);
        return;
    }
    if (target_) {
        fillPending_ = true;
        pendingColor_ = SDL_MapRGB(target_->format, c.r, c.g, c.b);
        return;
    }
    // A clear ignores the clip; a fill keeps to it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::FillIfPending()
{
    if (!fillPending_) return;
    fillPending_ = false;
    SDL_RenderFlush(renderer_);
    SDL_SetClipRect(target_, &clip_);
    SDL_FillRect(target_, &clip_, pendingColor_);
}

void SdlCanvas::Blit(SDL_Surface* surface, const SDL_Rect& source, const SDL_Rect& at, std::uint8_t alpha, bool opaque)
{
    // What the renderer was asked to draw before lies under this.
    SDL_RenderFlush(renderer_);
    SDL_SetClipRect(target_, clipped_ ? &clip_ : nullptr);
    // Setting what a surface already has costs nothing; a change makes SDL code it again.
    SDL_SetSurfaceBlendMode(surface, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(surface, alpha);
    if (opaque && alpha == 255 && surface->format->format == target_->format->format && !SDL_MUSTLOCK(surface) &&
        !SDL_MUSTLOCK(target_)) {
        // An opaque copy row by row: SDL's own copy moves 8 bytes at a time, the C library's
        // copy many times that, and a screen's background is copied under every moving picture.
        SDL_Rect to{at.x, at.y, source.w, source.h};
        SDL_Rect shown;
        if (!SDL_IntersectRect(&to, &target_->clip_rect, &shown)) return;
        const int bytes = surface->format->BytesPerPixel;
        const auto* from = static_cast<const Uint8*>(surface->pixels) +
                           static_cast<std::ptrdiff_t>(source.y + shown.y - at.y) * surface->pitch + (source.x + shown.x - at.x) * bytes;
        auto* into = static_cast<Uint8*>(target_->pixels) + static_cast<std::ptrdiff_t>(shown.y) * target_->pitch + shown.x * bytes;
        for (int row = 0; row < shown.h; ++row) {
            std::memcpy(into, from, static_cast<std::size_t>(shown.w) * bytes);
            from += surface->pitch;
            into += target_->pitch;
        }
        return;
    }
    SDL_Rect from = source;
    SDL_Rect to = at;
    SDL_BlitSurface(surface, &from, target_, &to);
}

SDL_Texture* SdlCanvas::TextureOf(const Texture& kept)
{
    if (!kept.texture && kept.surface) {
        kept.texture = SDL_CreateTextureFromSurface(renderer_, kept.surface);
        if (kept.texture) SDL_SetTextureBlendMode(kept.texture, SDL_BLENDMODE_BLEND);
    }
    return kept.texture;
}

SDL_Rect SdlCanvas::PixelsOf(const DrawRect& rect) const
{
    const SDL_FRect p = ToPixels(rect);
    const int x0 = static_cast<int>(std::floor(p.x));
    const int y0 = static_cast<int>(std::floor(p.y));
    return {x0, y0, static_cast<int>(std::ceil(p.x + p.w)) - x0, static_cast<int>(std::ceil(p.y + p.h)) - y0};
}

void SdlCanvas::SetClip(const DrawRect* rect)
{
    baseClip_ = rect ? std::optional<DrawRect>(*rect) : std::nullopt;
    pushedClips_.clear();
    ApplyClip();
}

void SdlCanvas::PushClip(const DrawRect& rect)
{
    const std::optional<DrawRect> outer = pushedClips_.empty() ? baseClip_ : pushedClips_.back();
    DrawRect inner = rect;
    if (outer) {
        const float left = std::max(outer->x, rect.x);
        const float top = std::max(outer->y, rect.y);
        const float right = std::min(outer->x + outer->w, rect.x + rect.w);
        const float bottom = std::min(outer->y + outer->h, rect.y + rect.h);
        inner = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    pushedClips_.push_back(inner);
    ApplyClip();
}

void SdlCanvas::PopClip()
{
    if (!pushedClips_.empty()) pushedClips_.pop_back();
    ApplyClip();
}

void SdlCanvas::ApplyClip()
{
    FillIfPending();
    const std::optional<DrawRect> limit = pushedClips_.empty() ? baseClip_ : std::optional<DrawRect>(pushedClips_.back());
    const DrawRect* rect = limit ? &*limit : nullptr;
    clipped_ = rect != nullptr;
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r = PixelsOf(*rect);
    SDL_RenderSetClipRect(renderer_, &r);
    if (target_) {
        const SDL_Rect whole{0, 0, target_->w, target_->h};
        if (!SDL_IntersectRect(&r, &whole, &clip_)) clip_ = {0, 0, 0, 0};
    }
}

SDL_Rect SdlCanvas::ShownDesign() const
{
    const SDL_Rect reference{0, 0, static_cast<int>(Camera::kDesignWidth), static_cast<int>(Camera::kDesignHeight)};
    int w = 0;
    int h = 0;
    if (!inPixels_ || scale_ <= 0 || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return reference;
    const int left = static_cast<int>(std::floor(-offsetX_ / scale_));
    const int top = static_cast<int>(std::floor(-offsetY_ / scale_));
    return {left, top, static_cast<int>(std::ceil((static_cast<float>(w) - offsetX_) / scale_)) - left,
            static_cast<int>(std::ceil((static_cast<float>(h) - offsetY_) / scale_)) - top};
}

void SdlCanvas::DrawInPixels(float scale, float offsetX, float offsetY, SDL_Surface* target)
{
    inPixels_ = true;
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    target_ = target;
    // Without a surface of its own the canvas draws through the renderer's textures.
    format_ = target ? target->format->format : static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888);
    sizedCache_.clear();
    sizedBytes_ = 0;
    textCache_.clear();
}

const SdlCanvas::Texture* SdlCanvas::TurnedPictureAt(const std::string& name, int width, int height, int degrees,
                                                     std::uint8_t shade)
{
    if (const Texture* near = Near(name, degrees, shade, width, height)) return near;
    SizedKey key{name, degrees, shade, width, height};
    const Texture* upright = PictureAt(name, width, height, shade);
    auto texture = std::make_unique<Texture>();
    const double radians = degrees * 3.14159265358979 / 180;
    const int w = static_cast<int>(std::ceil(std::abs(width * std::cos(radians)) + std::abs(height * std::sin(radians))));
    const int h = static_cast<int>(std::ceil(std::abs(width * std::sin(radians)) + std::abs(height * std::cos(radians))));
    const SDL_Rect centred{(w - width) / 2, (h - height) / 2, width, height};
    if (target_) {
        // A sheet of one colour is turned from a rectangle of it made for the turn.
        SDL_Surface* filled = nullptr;
        SDL_Surface* from = upright->surface;
        if (!from && upright->sheet) {
            filled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            const SDL_Color c = *upright->sheet;
            if (filled) SDL_FillRect(filled, nullptr, SDL_MapRGBA(filled->format, c.r, c.g, c.b, c.a));
            from = filled;
        }
        // Turned once by a software renderer of its own into a clear surface, copied, not
        // blended, so that the edges keep their own colour and transparency.
        SDL_Surface* turned = from ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        SDL_Renderer* turner = turned ? SDL_CreateSoftwareRenderer(turned) : nullptr;
        SDL_Texture* source = turner ? SDL_CreateTextureFromSurface(turner, from) : nullptr;
        if (source) {
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_RenderCopyEx(turner, source, nullptr, &centred, degrees, nullptr, SDL_FLIP_NONE);
            SDL_RenderFlush(turner);
            SDL_SetSurfaceBlendMode(turned, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceRLE(turned, 1);
            texture->surface = turned;
            texture->width = w;
            texture->height = h;
            turned = nullptr;
        }
        if (source) SDL_DestroyTexture(source);
        if (turner) SDL_DestroyRenderer(turner);
        if (filled) SDL_FreeSurface(filled);
        if (turned) SDL_FreeSurface(turned);
        return Keep(std::move(key), std::move(texture));
    }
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
        SDL_RenderCopyEx(renderer_, upright->texture, nullptr, &centred, degrees, nullptr, SDL_FLIP_NONE);
        SDL_SetRenderTarget(renderer_, nullptr);
        if (hadClip) SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetTextureBlendMode(turned, SDL_BLENDMODE_BLEND);
        texture->texture = turned;
        texture->width = w;
        texture->height = h;
    }
    return Keep(std::move(key), std::move(texture));
}

SDL_FRect SdlCanvas::ToPixels(const DrawRect& r) const
{
    if (!inPixels_) return {r.x, r.y, r.w, r.h};
    return {offsetX_ + r.x * scale_, offsetY_ + r.y * scale_, r.w * scale_, r.h * scale_};
}

const SdlCanvas::Texture* SdlCanvas::PictureAt(const std::string& name, int width, int height, std::uint8_t shade)
{
    if (const Texture* near = Near(name, 0, shade, width, height)) return near;
    SizedKey key{name, 0, shade, width, height};
    auto texture = std::make_unique<Texture>();
    const Source& source = SourceOf(name);
    if (source.surface && source.sheet && target_) {
        texture->opaque = source.opaque;
        SDL_Color colour{0, 0, 0, 0};
        SDL_GetRGBA(*static_cast<const Uint32*>(source.surface->pixels), source.surface->format, &colour.r, &colour.g, &colour.b, &colour.a);
        colour = {static_cast<Uint8>(colour.r * shade / 255), static_cast<Uint8>(colour.g * shade / 255), static_cast<Uint8>(colour.b * shade / 255), colour.a};
        texture->sheet = colour;
        texture->width = width;
        texture->height = height;
        return Keep(std::move(key), std::move(texture));
    }
    if (source.surface) {
        texture->opaque = source.opaque;
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, source.surface->format->format);
        if (sized) {
            SDL_Rect whole{0, 0, width, height};
            SDL_SoftStretchLinear(source.surface, nullptr, sized, &whole);
            if (shade != 255) Shade(sized, shade);
            texture->width = width;
            texture->height = height;
            if (static_cast<std::size_t>(source.surface->pitch) * static_cast<std::size_t>(source.surface->h) > kMostKeptSourceBytes) {
                SDL_FreeSurface(source.surface);
                sources_.erase(name);
            }
            if (target_) {
                // Opaque pictures are copied as they are; the others keep only their visible runs.
                SDL_SetSurfaceBlendMode(sized, texture->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                if (!texture->opaque) SDL_SetSurfaceRLE(sized, 1);
                texture->surface = sized;
                return Keep(std::move(key), std::move(texture));
            }
            texture->texture = SDL_CreateTextureFromSurface(renderer_, sized);
            SDL_FreeSurface(sized);
        }
    }
    if (texture->texture) SDL_SetTextureBlendMode(texture->texture, SDL_BLENDMODE_BLEND);
    return Keep(std::move(key), std::move(texture));
}

const SdlCanvas::Source& SdlCanvas::SourceOf(const std::string& name)
{
    auto it = sources_.find(name);
    if (it != sources_.end()) return it->second;
    const std::string file = (pictures_ / (name + ".png")).string();
    // Read and size-checked before decoding, as every picture is.
    std::string error;
    const Decoded decoded = Prepared(Load(name, file, &error), format_);
    if (!decoded.surface) std::fprintf(stderr, "tumbletally: cannot draw %s: %s\n", file.c_str(), error.c_str());
    shapes_.insert_or_assign(name, decoded.shape);
    return sources_.emplace(name, Source{decoded.surface, decoded.opaque, decoded.sheet}).first->second;
}

void SdlCanvas::Preload(const std::vector<std::string>& names)
{
    std::vector<std::string> wanted;
    for (const std::string& name : names) {
        if (!sources_.count(name) && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) wanted.push_back(name);
    }
    std::vector<Decoded> decoded(wanted.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < wanted.size(); i = next++) {
            std::string error;
            decoded[i] = Prepared(Load(wanted[i], (pictures_ / (wanted[i] + ".png")).string(), &error), format_);
        }
    };
    std::vector<std::thread> helpers;
#ifndef __EMSCRIPTEN__
    try {
        for (std::size_t t = 1; t < kDecodeThreads && t < wanted.size(); ++t) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread decodes the rest.
    }
#endif
    work();
    for (std::thread& helper : helpers) helper.join();
    // A picture that did not decode is left to be read when drawn, which reports why.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (decoded[i].surface) {
            sources_.emplace(wanted[i], Source{decoded[i].surface, decoded[i].opaque, decoded[i].sheet});
            shapes_.insert_or_assign(wanted[i], decoded[i].shape);
        }
    }
}

const PictureShape* SdlCanvas::ShapeOf(const std::string& name) const
{
    // Only what is decoded already: comparing frames never waits for a picture's file.
    const auto it = shapes_.find(name);
    return it != shapes_.end() && it->second ? &*it->second : nullptr;
}

SDL_Surface* SdlCanvas::Load(const std::string& name, const std::string& file, std::string* error) const
{
    const std::shared_ptr<const ShelfPicture> made = shelf_ ? shelf_->Find(name) : nullptr;
    if (!made) return LoadPng(file, error);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, made->width, made->height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        *error = SDL_GetError();
        return nullptr;
    }
    for (int y = 0; y < made->height; ++y) {
        std::memcpy(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    made->argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(made->width),
                    static_cast<std::size_t>(made->width) * 4);
    }
    return surface;
}

void SdlCanvas::ForgetPictures()
{
    for (auto& [name, source] : sources_) {
        if (source.surface) SDL_FreeSurface(source.surface);
    }
    sources_.clear();
    shapes_.clear();
    sizedCache_.clear();
    sizedBytes_ = 0;
    pictureCache_.clear();
    textCache_.clear();
    lineCache_.clear();
}

const SdlCanvas::Texture* SdlCanvas::Near(const std::string& name, int degrees, int shade, int width, int height) const
{
    const int fromWidth = static_cast<int>(std::floor(width * (1 - kNearEnough)));
    const int toWidth = static_cast<int>(std::ceil(width * (1 + kNearEnough)));
    const std::tuple<const std::string&, int, int, int, int> from{name, degrees, shade, fromWidth, 0};
    for (auto it = sizedCache_.lower_bound(from); it != sizedCache_.end(); ++it) {
        const auto& [keptName, keptDegrees, keptShade, keptWidth, keptHeight] = it->first;
        if (keptDegrees != degrees || keptShade != shade || keptWidth > toWidth || keptName != name) break;
        if (std::abs(keptHeight - height) <= std::max(1.0f, height * kNearEnough)) return it->second.get();
    }
    return nullptr;
}

const SdlCanvas::Texture* SdlCanvas::Keep(SizedKey key, std::unique_ptr<Texture> texture)
{
    const std::size_t bytes = static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
    if (sizedBytes_ + bytes > kMaxSizedBytes) {
        sizedCache_.clear();
        sizedBytes_ = 0;
    }
    sizedBytes_ += bytes;
    return sizedCache_.insert_or_assign(std::move(key), std::move(texture)).first->second.get();
}

const SdlCanvas::Texture* SdlCanvas::Picture(const std::string& name)
{
    auto it = pictureCache_.find(name);
    if (it != pictureCache_.end()) return it->second.get();
    auto texture = std::make_unique<Texture>();
    const std::string file = (pictures_ / (name + ".png")).string();
    // Read and size-checked before decoding: the file may have changed since the content check.
    std::string error;
    SDL_Surface* surface = Load(name, file, &error);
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

void SdlCanvas::DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill,
                            float brightness)
{
    const Uint8 shade = Channel(brightness);
    if (inPixels_) {
        // Whole pixels, so that the copy needs no scaling at all; a turned picture is turned once
        // per whole degree and kept, as the floating clips only sway by a few degrees.
        const PixelBox box = InWholePixels(rect, {scale_, offsetX_, offsetY_});
        int x = box.x;
        int y = box.y;
        const int w = box.w;
        const int h = box.h;
        if (w <= 0 || h <= 0 || fill <= 0) return;
        const int turn = WholeDegrees(degrees);
        const Texture* sized = turn == 0 ? PictureAt(name, w, h, shade) : TurnedPictureAt(name, w, h, turn, shade);
        x += (w - sized->width) / 2;
        y += (h - sized->height) / 2;
        const Uint8 alpha = Channel(opacity);
        if (target_) {
            if (sized->sheet) {
                // A sheet of one colour is a filled rectangle, blended as the picture would be.
                FillIfPending();
                const Uint8 a = static_cast<Uint8>(sized->sheet->a * alpha / 255);
                if (a == 0) return;
                const int shownW = std::max(1, static_cast<int>(std::lround(sized->width * std::min(fill, 1.0f))));
                const SDL_Rect target{x, y, shownW, sized->height};
                SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, sized->sheet->r, sized->sheet->g, sized->sheet->b, a);
                SDL_RenderFillRect(renderer_, &target);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                return;
            }
            if (!sized->surface) {
                FillIfPending();
                return;
            }
            const int shownW = std::max(1, static_cast<int>(std::lround(sized->width * std::min(fill, 1.0f))));
            const SDL_Rect source{0, 0, shownW, sized->height};
            const SDL_Rect target{x, y, shownW, sized->height};
            // An opaque picture over the whole clip hides the fill under it: it is not made.
            const bool hidesFill = sized->opaque && alpha == 255 && shownW == sized->width && x <= clip_.x &&
                                   y <= clip_.y && x + shownW >= clip_.x + clip_.w && y + sized->height >= clip_.y + clip_.h;
            if (hidesFill) fillPending_ = false;
            FillIfPending();
            Blit(sized->surface, source, target, alpha, sized->opaque);
            return;
        }
        if (!sized->texture) return;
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
    // The picture's texture is shared by every draw of it: the shade is set for this copy only.
    if (shade != 255) SDL_SetTextureColorMod(picture->texture, shade, shade, shade);
    Copy(picture->texture, &source, target, degrees);
    if (shade != 255) SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
}

TTF_Font* SdlCanvas::Font(int size) { return fonts_.Font(size); }

const SdlCanvas::Texture* SdlCanvas::Text(const std::string& text, const TextStyle& style, int wrapWidth, float scale)
{
    const int size = std::max(1, static_cast<int>(std::lround(style.size)));
    const int renderSize = std::max(1, static_cast<int>(std::lround(style.size * scale)));
    TextKey key{text, renderSize, Packed(style.color), static_cast<int>(style.align), wrapWidth, LookOf(style)};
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
        SDL_Surface* surface = nullptr;
        if (style.plain()) {
            std::string joined;
            for (const std::string& line : laid.lines) joined += (joined.empty() ? "" : "\n") + line;
            if (joined.empty()) joined = " ";
            // Laid out at the design size, so the lines are the same at any window size; drawn at the shown size.
            surface = TTF_RenderUTF8_Blended_Wrapped(drawn, joined.c_str(), ToSdl(style.color), 0);
        } else {
            surface = ColouredLines(text, laid, style, drawn, renderSize, texture->grownBox);
        }
        if (surface) {
            texture->width = surface->w;
            texture->height = surface->h;
            if (target_) {
                SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceRLE(surface, 1);
                texture->surface = surface;
            } else {
                texture->texture = SDL_CreateTextureFromSurface(renderer_, surface);
                SDL_FreeSurface(surface);
            }
        }
    }
    return textCache_.emplace(std::move(key), std::move(texture)).first->second.get();
}

SDL_Surface* SdlCanvas::ColouredLines(const std::string& text, const TextLines& laid, const TextStyle& style, TTF_Font* font,
                                       int size, SDL_Rect& grownBox)
{
    const auto width = [font](const std::string& piece) {
        int w = 0;
        if (!piece.empty()) TTF_SizeUTF8(font, piece.c_str(), &w, nullptr);
        return w;
    };
    // The lines stacked a line height apart, each placed along by the alignment: as TextBlock says.
    const int lineHeight = style.lineSpacing > 0 ? std::max(1, static_cast<int>(std::lround(style.lineSpacing * static_cast<float>(size))))
                                                 : TTF_FontLineSkip(font);
    // Each line's characters are centred on its share of the height, however close the lines are.
    const int raise = (lineHeight - TTF_FontHeight(font)) / 2;
    int widest = 1;
    for (const std::string& line : laid.lines) widest = std::max(widest, width(line));
    const int lines = std::max(1, laid.count());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widest, lineHeight * lines, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, 0);
    for (std::size_t k = 0; k < laid.lines.size(); ++k) {
        const std::string& line = laid.lines[k];
        const int lineWidth = width(line);
        const int left = style.align == TextAlign::Left    ? 0
                         : style.align == TextAlign::Right ? widest - lineWidth
                                                           : (widest - lineWidth) / 2;
        const int top = static_cast<int>(k) * lineHeight;
        const int glyphTop = top + raise;
        // Where the line's characters are in the text, when it is drawn as it stands there.
        const std::size_t start = k < laid.byteStarts.size() ? laid.byteStarts[k] : std::string::npos;
        const bool placed = start != std::string::npos && text.compare(start, line.size(), line) == 0;
        const auto inGrown = [&](std::size_t at) { return placed && start + at >= style.grown.from && start + at < style.grown.to; };
        // Runs of characters alike, each drawn in one go at its place along the line.
        std::size_t run = 0;
        while (run < line.size()) {
            const std::size_t first = CharacterLength(line, run);
            const Color color = style.ColorOf(std::string_view(line).substr(run, first));
            const bool grown = inGrown(run);
            std::size_t end = run + first;
            while (end < line.size()) {
                const std::size_t n = CharacterLength(line, end);
                if (style.ColorOf(std::string_view(line).substr(end, n)) != color || inGrown(end) != grown) break;
                end += n;
            }
            const int x = left + width(line.substr(0, run));
            const std::string piece = line.substr(run, end - run);
            if (grown) {
                grownBox = {x, top, width(piece), lineHeight};
            } else if (color.a > 0) {
                if (SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, piece.c_str(), ToSdl(color))) {
                    LayOver(drawn, surface, x, glyphTop);
                    SDL_FreeSurface(drawn);
                }
            }
            run = end;
        }
    }
    return surface;
}

void SdlCanvas::DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                         float opacity)
{
    // Drawn in pixels, the label is laid out at its design size (the same lines as headless) and
    // rendered at the size it is shown, so that it stays sharp.
    FillIfPending();
    const Texture* label = Text(text, style, static_cast<int>(std::lround(rect.w)), inPixels_ ? scale_ : 1);
    const SDL_FRect box = ToPixels(rect);
    const float w = static_cast<float>(label->width);
    const float h = static_cast<float>(label->height);
    float x = box.x + (box.w - w) / 2;
    if (style.align == TextAlign::Left) x = box.x;
    if (style.align == TextAlign::Right) x = box.x + box.w - w;
    const float y = box.y + (box.h - h) / 2;
    if (target_ && degrees == 0 && label->surface) {
        const SDL_Rect at{static_cast<int>(std::round(x)), static_cast<int>(std::round(y)), label->width, label->height};
        Blit(label->surface, {0, 0, label->width, label->height}, at, Channel(opacity), false);
    } else if (TextureOf(*label)) {
        SDL_SetTextureAlphaMod(label->texture, Channel(opacity));
        Copy(label->texture, nullptr, {std::round(x), std::round(y), w, h}, degrees);
    }
    // The grown run, apart from the label, at its own size about the centre of the place the label
    // left for it.
    if (style.grown.empty() || label->grownBox.w <= 0 || style.grown.to > text.size()) return;
    const SDL_Rect& gap = label->grownBox;
    const float perPixel = inPixels_ ? scale_ : 1;
    const float centreX = rect.x + (std::round(x) + static_cast<float>(gap.x) + static_cast<float>(gap.w) / 2 - box.x) / perPixel;
    const float centreY = rect.y + (std::round(y) + static_cast<float>(gap.y) + static_cast<float>(gap.h) / 2 - box.y) / perPixel;
    TextStyle grown = style;
    grown.grown = {};
    grown.size = style.size * style.grown.scale;
    grown.align = TextAlign::Center;
    DrawText(text.substr(style.grown.from, style.grown.to - style.grown.from), grown, {centreX, centreY, 0, 0}, degrees, opacity);
}

namespace {

void ToTriangles(const LineMesh& mesh, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, bool& opaque)
{
    vertices.clear();
    vertices.reserve(mesh.vertices.size());
    opaque = true;
    for (const LineVertex& v : mesh.vertices) {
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
    meshVertices_ = triangles.vertices;
    if (inPixels_ && !drawingInk_) {
        // The triangles are kept in design pixels; in the window's own pixels they are moved there.
        for (SDL_Vertex& v : meshVertices_) v.position = {offsetX_ + v.position.x * scale_, offsetY_ + v.position.y * scale_};
    } else if (drawingInk_ && (ink_->left != 0 || ink_->top != 0)) {
        // The layer starts where the shown design space does.
        for (SDL_Vertex& v : meshVertices_) v.position = {v.position.x - static_cast<float>(ink_->left), v.position.y - static_cast<float>(ink_->top)};
    }
    SnapToPixels(renderer_, meshVertices_);
    SDL_RenderGeometry(renderer_, nullptr, meshVertices_.data(), static_cast<int>(meshVertices_.size()),
                       triangles.indices.data(), static_cast<int>(triangles.indices.size()));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end)
{
    FillIfPending();
    Triangles triangles;
    ToTriangles(TessellateLine(points, {width, start, end, true, true}), triangles.vertices, triangles.indices,
                triangles.opaque);
    DrawTriangles(triangles);
}

namespace {

LineMesh LineMeshOf(const Polyline& line)
{
    const Camera camera;
    std::vector<Vec2> points;
    points.reserve(line.points().size());
    for (const Vec3& p : line.points()) points.push_back(camera.WorldToScreen(p));
    const LineLook look{line.width() * Camera::kPixelsPerUnit, line.startColor(), line.endColor(), line.roundJoins(),
                        line.roundCaps()};
    return TessellateLine(points, look);
}

}  // namespace

void SdlCanvas::MakeTriangles(const Polyline& line, Triangles& triangles)
{
    ToTriangles(LineMeshOf(line), triangles.vertices, triangles.indices, triangles.opaque);
}

const SdlCanvas::Triangles& SdlCanvas::TrianglesOf(const Polyline& line)
{
    std::unique_ptr<CachedLine>& cached = lineCache_[line.id()];
    if (!cached || cached->revision != line.revision()) {
        if (!cached) cached = std::make_unique<CachedLine>();
        const LineMesh mesh = LineMeshOf(line);
        ToTriangles(mesh, cached->triangles.vertices, cached->triangles.indices, cached->triangles.opaque);
        cached->revision = line.revision();
        cached->minX = cached->minY = 1e30f;
        cached->maxX = cached->maxY = -1e30f;
        for (const LineVertex& v : mesh.vertices) {
            cached->minX = std::min(cached->minX, v.position.x);
            cached->minY = std::min(cached->minY, v.position.y);
            cached->maxX = std::max(cached->maxX, v.position.x);
            cached->maxY = std::max(cached->maxY, v.position.y);
        }
    }
    cached->used = true;
    return cached->triangles;
}

void SdlCanvas::DrawPolyline(const Polyline& line)
{
    FillIfPending();
    DrawTriangles(TrianglesOf(line));
}

void SdlCanvas::DrawPolylines(const std::vector<const Polyline*>& lines)
{
    if (lines.empty()) return;
    FillIfPending();
    // The newest line is the one a finger may still be drawing: it goes onto the layer only once
    // a newer one comes. It may already be there, when the newest was undone.
    const std::size_t older = lines.size() - 1;
    if (older == 0) {
        // One line alone (the others settled, or none yet): no layer, and the screen's worth of
        // pixels that one holds goes.
        ink_.reset();
        DrawPolyline(*lines.front());
        return;
    }
    const auto same = [&](std::size_t i) { return ink_->lines[i] == std::make_pair(lines[i]->id(), lines[i]->revision()); };
    bool layered = true;
    for (std::size_t i = 0; layered && i < older; ++i) {
        // Translucent lines would blend twice through the layer.
        if (!TrianglesOf(*lines[i]).opaque) layered = false;
    }
    if (layered && !ink_) ink_ = std::make_unique<InkLayer>();
    const SDL_Rect shown = ShownDesign();
    if (layered && ink_->texture &&
        (ink_->left != shown.x || ink_->top != shown.y || ink_->width != shown.w || ink_->height != shown.h)) {
        // The display changed shape: the layer spans the new one.
        SDL_DestroyTexture(ink_->texture);
        ink_->texture = nullptr;
    }
    if (layered && !ink_->texture) {
        ink_->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, shown.w, shown.h);
        if (ink_->texture) SDL_SetTextureBlendMode(ink_->texture, SDL_BLENDMODE_BLEND);
        ink_->left = shown.x;
        ink_->top = shown.y;
        ink_->width = shown.w;
        ink_->height = shown.h;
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
        // The layer is in design pixels, whatever the target's own.
        SDL_Rect clip;
        const bool hadClip = SDL_RenderIsClipEnabled(renderer_);
        if (hadClip) SDL_RenderGetClipRect(renderer_, &clip);
        drawingInk_ = true;
        if (SDL_SetRenderTarget(renderer_, ink_->texture) != 0) {
            drawingInk_ = false;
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
        drawingInk_ = false;
        if (hadClip) SDL_RenderSetClipRect(renderer_, &clip);
    }
    // Only the inked part is copied: the rest of the layer is clear.
    const SDL_Rect whole{ink_->left, ink_->top, ink_->width, ink_->height};
    SDL_Rect copied{0, 0, 0, 0};
    if (SDL_IntersectRect(&ink_->inked, &whole, &copied)) {
        const SDL_FRect target = ToPixels({static_cast<float>(copied.x), static_cast<float>(copied.y),
                                           static_cast<float>(copied.w), static_cast<float>(copied.h)});
        const SDL_Rect source{copied.x - ink_->left, copied.y - ink_->top, copied.w, copied.h};
        SDL_RenderCopyF(renderer_, ink_->texture, &source, &target);
    }
    for (std::size_t i = ink_->lines.size(); i < lines.size(); ++i) DrawPolyline(*lines[i]);
}

}  // namespace tt

namespace tt {

void SdlCanvas::DrawMeshLayer(const void* key, const std::vector<LayerMesh>& meshes)
{
    FillIfPending();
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
    FillIfPending();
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
    SnapToPixels(renderer_, meshVertices_);
    SDL_RenderGeometry(renderer_, nullptr, meshVertices_.data(), static_cast<int>(meshVertices_.size()), nullptr, 0);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

}  // namespace tt

namespace tt {

namespace {

// Settled strokes are moved from the second layer into the first in groups of this many.
constexpr std::size_t kSettledGroup = 16;

}  // namespace

bool SdlCanvas::FitLayer(std::unique_ptr<Layer>& layer, int width, int height)
{
    const float scale = inPixels_ ? scale_ : 1;
    const float offsetX = inPixels_ ? offsetX_ : 0;
    const float offsetY = inPixels_ ? offsetY_ : 0;
    if (layer && (layer->picture.width != width || layer->picture.height != height || layer->scale != scale ||
                  layer->offsetX != offsetX || layer->offsetY != offsetY)) {
        layer.reset();
    }
    if (!layer) {
        layer = std::make_unique<Layer>();
        layer->picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        layer->picture.width = width;
        layer->picture.height = height;
        layer->scale = scale;
        layer->offsetX = offsetX;
        layer->offsetY = offsetY;
        if (layer->picture.texture) SDL_SetTextureBlendMode(layer->picture.texture, SDL_BLENDMODE_BLEND);
        return false;
    }
    return layer->picture.texture != nullptr;
}

void SdlCanvas::DrawStrokesInto(Layer& layer, const std::vector<const GameObject*>& strokes, std::size_t from, bool afresh)
{
    SDL_Rect clip;
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_);
    if (hadClip) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_SetRenderTarget(renderer_, layer.picture.texture);
    if (afresh) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        layer.right = layer.bottom = -1;
    }
    const auto grow = [&](float left, float top, float right, float bottom) {
        const float x0 = layer.offsetX + left * layer.scale;
        const float y0 = layer.offsetY + top * layer.scale;
        const float x1 = layer.offsetX + right * layer.scale;
        const float y1 = layer.offsetY + bottom * layer.scale;
        if (layer.right < layer.left) {
            layer.left = x0;
            layer.top = y0;
            layer.right = x1;
            layer.bottom = y1;
        }
        layer.left = std::min(layer.left, x0);
        layer.top = std::min(layer.top, y0);
        layer.right = std::max(layer.right, x1);
        layer.bottom = std::max(layer.bottom, y1);
    };
    for (std::size_t i = from; i < strokes.size(); ++i) {
        const GameObject& stroke = *strokes[i];
        if (const Trail* trail = stroke.trail()) {
            const Mesh triangles = trail->MakeTriangles();
            const MeshBounds b = BoundsOf(triangles);
            if (b.right >= b.left) grow(b.left, b.top, b.right, b.bottom);
            DrawMesh(triangles, trail->Opaque());
        }
        if (const Polyline* line = stroke.polyline()) {
            Triangles triangles;
            MakeTriangles(*line, triangles);
            for (const SDL_Vertex& v : triangles.vertices) grow(v.position.x, v.position.y, v.position.x, v.position.y);
            DrawTriangles(triangles);
        }
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    if (hadClip) SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlCanvas::CopyLayer(const Layer& layer)
{
    if (layer.right < layer.left) return;
    const int x0 = std::clamp(static_cast<int>(std::floor(layer.left)) - 1, 0, layer.picture.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(layer.top)) - 1, 0, layer.picture.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(layer.right)) + 1, 0, layer.picture.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(layer.bottom)) + 1, 0, layer.picture.height);
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect source{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopy(renderer_, layer.picture.texture, &source, &source);
}

void SdlCanvas::DrawSettled(const SettledChildren& strokes)
{
    FillIfPending();
    int w = 0;
    int h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (inPixels_ || w == 0 || h == 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::unique_ptr<SettledLayers>& kept = settledLayers_[strokes.id()];
    if (!kept) kept = std::make_unique<SettledLayers>();
    kept->used = true;
    bool whole = FitLayer(kept->first, w, h);
    whole = FitLayer(kept->second, w, h) && whole;
    if (!kept->first->picture.texture || !kept->second->picture.texture) {
        // No layers on this renderer: every stroke is drawn in every frame.
        Canvas::DrawSettled(strokes);
        return;
    }
    const std::vector<GameObject*>& settled = strokes.settled();
    if (!whole || kept->generation != strokes.generation() || kept->seen > settled.size()) {
        // Something went or was hidden: the layers keep what still starts the shown strokes.
        std::vector<const GameObject*> shown;
        for (const GameObject* stroke : settled) {
            if (stroke->activeSelf()) shown.push_back(stroke);
        }
        std::size_t same = 0;
        if (whole) {
            while (same < shown.size() && same < kept->drawn.size() && kept->drawn[same] == shown[same]->order()) ++same;
        }
        if (same < kept->older || !whole) {
            kept->older = shown.size() / kSettledGroup * kSettledGroup;
            DrawStrokesInto(*kept->first, {shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(kept->older)}, 0, true);
        }
        DrawStrokesInto(*kept->second, shown, kept->older, true);
        kept->drawn.clear();
        for (const GameObject* stroke : shown) kept->drawn.push_back(stroke->order());
    } else if (kept->seen < settled.size()) {
        // Strokes that settled since go into the second layer; a full one goes into the first.
        std::vector<const GameObject*> fresh;
        for (std::size_t i = kept->seen; i < settled.size(); ++i) {
            if (settled[i]->activeSelf()) fresh.push_back(settled[i]);
        }
        if (kept->drawn.size() + fresh.size() - kept->older >= 2 * kSettledGroup) {
            // The second layer's strokes are the last shown ones looked at before.
            const std::size_t held = kept->drawn.size() - kept->older;
            std::vector<const GameObject*> moving;
            for (std::size_t i = kept->seen; i-- > 0 && moving.size() < held;) {
                if (settled[i]->activeSelf()) moving.push_back(settled[i]);
            }
            std::reverse(moving.begin(), moving.end());
            moving.insert(moving.end(), fresh.begin(), fresh.end());
            DrawStrokesInto(*kept->first, moving, 0, false);
            DrawStrokesInto(*kept->second, {}, 0, true);
            kept->older += moving.size();
        } else {
            DrawStrokesInto(*kept->second, fresh, 0, false);
        }
        for (const GameObject* stroke : fresh) kept->drawn.push_back(stroke->order());
    }
    kept->generation = strokes.generation();
    kept->seen = settled.size();
    CopyLayer(*kept->first);
    CopyLayer(*kept->second);
}

}  // namespace tt
