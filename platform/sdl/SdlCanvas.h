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

private:
    struct Texture;
    struct Layer;
    using TextKey = std::tuple<std::string, int, std::uint32_t, int, int>;

    const Texture* Picture(const std::string& name);
    const Texture* Text(const std::string& text, const TextStyle& style, int wrapWidth);
    TTF_Font* Font(int size);
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, float degrees);

    SDL_Renderer* renderer_;
    std::filesystem::path pictures_;
    std::filesystem::path font_;
    std::map<std::string, std::unique_ptr<Texture>> pictureCache_;
    std::map<TextKey, std::unique_ptr<Texture>> textCache_;
    std::map<int, TTF_Font*> fonts_;
    // Reused from mesh to mesh, so drawing a ribbon allocates nothing.
    std::vector<SDL_Vertex> meshVertices_;
    // Kept layers by key; one not drawn in a frame is let go at the next.
    std::map<const void*, std::unique_ptr<Layer>> layers_;
    std::uint64_t frame_ = 0;
};

}  // namespace tt
