// The drawing interface on an SDL renderer: the window's, or a software one on a surface for screenshots.
#pragma once

#include "platform/render/Canvas.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct SDL_FRect;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace tt {

class SdlCanvas final : public Canvas {
public:
    // Pictures come from `pictures`/NAME.png; labels use the font file in `font`.
    SdlCanvas(SDL_Renderer* renderer, std::filesystem::path pictures, std::filesystem::path font);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void Clear(Color color) override;
    void DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill) override;
    void DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                  float opacity) override;
    void DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end) override;
    void DrawMesh(const Mesh& triangles, bool opaque) override;
    void DrawMeshLayer(const void* key, const std::vector<LayerMesh>& meshes) override;
    void SetClip(const DrawRect* rect) override;

    // Draws in the target's own pixels: design pixels times `scale`, moved by the offsets (the
    // letterbox). Pictures are then scaled once, when first shown at a size, and copied as they
    // are afterwards, which in software is many times cheaper than scaling on every copy.
    // `format` is the target's pixel format, which opaque pictures are kept in.
    void DrawInPixels(float scale, float offsetX, float offsetY, std::uint32_t format);

private:
    struct Texture;
    struct Layer;
    using TextKey = std::tuple<std::string, int, std::uint32_t, int, int>;

    const Texture* Picture(const std::string& name);
    // The picture at a size in pixels, made from the picture's file once per size.
    const Texture* PictureAt(const std::string& name, int width, int height);
    // The picture at that size turned by whole degrees, about its centre, in a box that holds it.
    const Texture* TurnedPictureAt(const std::string& name, int width, int height, int degrees);
    SDL_FRect ToPixels(const DrawRect& rect) const;
    const Texture* Text(const std::string& text, const TextStyle& style, int wrapWidth, float scale);
    TTF_Font* Font(int size);
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, float degrees);

    SDL_Renderer* renderer_;
    std::filesystem::path pictures_;
    std::filesystem::path font_;
    std::map<std::string, std::unique_ptr<Texture>> pictureCache_;
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<Texture>> sizedCache_;
    bool inPixels_ = false;
    float scale_ = 1;
    float offsetX_ = 0;
    float offsetY_ = 0;
    std::uint32_t format_ = 0;
    std::map<TextKey, std::unique_ptr<Texture>> textCache_;
    std::map<int, TTF_Font*> fonts_;
    // Reused from mesh to mesh, so drawing a ribbon allocates nothing.
    std::vector<SDL_Vertex> meshVertices_;
    // Kept layers by key; one not drawn in a frame is let go at the next.
    std::map<const void*, std::unique_ptr<Layer>> layers_;
    // Counts layer uses, to let the longest unused go.
    std::uint64_t layerUses_ = 0;
    bool clipped_ = false;
};

}  // namespace tt
