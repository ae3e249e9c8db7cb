// The drawing interface on an SDL renderer: the window's, or a software one on a surface for screenshots.
#pragma once

#include "platform/render/Canvas.h"
#include "platform/engine/TextLines.h"
#include "platform/render/PictureShape.h"
#include "platform/sdl/FontMeasure.h"

#include <SDL_rect.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Vertex;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace tt {

class GameObject;
class PictureShelf;

class SdlCanvas final : public Canvas {
public:
    // Pictures come from `pictures`/NAME.png; labels use the font file in `font`.
    SdlCanvas(SDL_Renderer* renderer, std::filesystem::path pictures, std::filesystem::path font);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void Clear(Color color) override;
    void DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill,
                     float brightness) override;
    void DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                  float opacity) override;
    void DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end) override;
    void DrawMesh(const Mesh& triangles, bool opaque) override;
    void DrawMeshLayer(const void* key, const std::vector<LayerMesh>& meshes) override;
    // Settled strokes are kept in two layers in the target's pixels: the older ones in whole
    // groups, the newest few in the second; a stroke that settles is drawn into the second once,
    // and an undo draws at most the second again (the first once every group). Nothing of a
    // stroke is kept but in the layers: its triangles are made as it is drawn into one.
    void DrawSettled(const SettledChildren& strokes) override;
    void SetClip(const DrawRect* rect) override;
    void PushClip(const DrawRect& rect) override;
    void PopClip() override;

    // Draws in the target's own pixels: design pixels times `scale`, moved by the offsets (where
    // the design origin lies, see DisplayFit). Pictures are then scaled once, when first shown at a size, and copied as they
    // are afterwards, which in software is many times cheaper than scaling on every copy.
    // Pictures and labels are then kept as surfaces and copied straight onto `target`, the
    // renderer's own surface: opaque ones in its pixel format, the others run-length coded, so
    // that their clear parts cost nothing and only their edges are blended.
    // `target` may be null: the renderer's own textures are then drawn at the sizes they are shown.
    void DrawInPixels(float scale, float offsetX, float offsetY, SDL_Surface* target);
    // Drawing in pixels: where the last clip lets drawing change the target, in its pixels. The
    // window sends the display exactly these.
    const SDL_Rect& clipInPixels() const { return clip_; }
    // Decodes the pictures of `names` that are not decoded yet, side by side: a new screen's first
    // frame, which shows them all, then only sizes them.
    void Preload(const std::vector<std::string>& names);
    // Lets go of every picture made so far: a new screen brings its own, made as it first shows them.
    void ForgetPictures();
    // Where the picture shows, read once from its pixels when it was decoded; null for one that
    // fills its box, or that is not decoded (yet). Kept until the pictures are forgotten.
    const PictureShape* ShapeOf(const std::string& name) const;
    // Pictures made while the app runs: a name found on the shelf is drawn from there.
    void SetShelf(const PictureShelf* shelf) { shelf_ = shelf; }

    void DrawPolyline(const Polyline& line) override;
    void DrawPolylines(const std::vector<const Polyline*>& lines) override;

private:
    struct Texture;
    struct Layer;
    // The text, its drawn size, colour, alignment and wrapping width, and what else of its style
    // changes what it draws (its own colours, and where a grown run leaves a gap).
    using TextKey = std::tuple<std::string, int, std::uint32_t, int, int, std::size_t>;

    const Texture* Picture(const std::string& name);
    // The picture's pixels, from the shelf or from its file; the caller frees them.
    SDL_Surface* Load(const std::string& name, const std::string& file, std::string* error) const;
    // The picture at a size in pixels, its colours times `shade` / 255, made from the picture's
    // file once per size and shade.
    const Texture* PictureAt(const std::string& name, int width, int height, std::uint8_t shade);
    // The picture at that size turned by whole degrees, about its centre, in a box that holds it.
    const Texture* TurnedPictureAt(const std::string& name, int width, int height, int degrees, std::uint8_t shade);
    SDL_FRect ToPixels(const DrawRect& rect) const;
    // The part of the design space that the target shows, in whole design pixels.
    SDL_Rect ShownDesign() const;
    // A design-pixel rectangle in the target's pixels, rounded outwards.
    SDL_Rect PixelsOf(const DrawRect& rect) const;
    const Texture* Text(const std::string& text, const TextStyle& style, int wrapWidth, float scale);
    // The lines of `laid` in `font` at `size` pixels, each character in its own colour and the grown run left out, as one
    // picture; where the grown run would have been goes in `grownBox`, in that picture's pixels.
    SDL_Surface* ColouredLines(const std::string& text, const TextLines& laid, const TextStyle& style, TTF_Font* font, int size,
                               SDL_Rect& grownBox);
    TTF_Font* Font(int size);
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, float degrees);
    // Copies a kept surface onto the target surface at `at`, within the clip.
    void Blit(SDL_Surface* surface, const SDL_Rect& source, const SDL_Rect& at, std::uint8_t alpha, bool opaque);
    // The texture of a kept surface, made when the renderer must turn it.
    void ApplyClip();
    SDL_Texture* TextureOf(const Texture& kept);
    // Fills the clip with the colour of the last Clear, unless a picture covered it first.
    void FillIfPending();
    struct Triangles;
    void DrawTriangles(const Triangles& triangles);
    // The line's triangles, made afresh into `triangles`.
    static void MakeTriangles(const Polyline& line, Triangles& triangles);
    struct SettledLayers;
    // A layer the size of the target at the placement drawn at now; the same one while those stay.
    bool FitLayer(std::unique_ptr<Layer>& layer, int width, int height);
    // Draws the shown strokes from `from` on into `layer`, first clearing it when `afresh`.
    void DrawStrokesInto(Layer& layer, const std::vector<const GameObject*>& strokes, std::size_t from, bool afresh);
    // Lays the part of the layer drawn on over the frame.
    void CopyLayer(const Layer& layer);
    // The line's triangles, made again only when the line changed.
    const Triangles& TrianglesOf(const Polyline& line);

    SDL_Renderer* renderer_;
    std::filesystem::path pictures_;
    // The label font at each size drawn.
    FontMeasure fonts_;
    const PictureShelf* shelf_ = nullptr;
    std::map<std::string, std::unique_ptr<Texture>> pictureCache_;
    // A picture as decoded from its file, kept while its screen shows: every size is made from it
    // without reading the file again.
    struct Source {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        // One colour all over, kept as one pixel.
        bool sheet = false;
    };
    const Source& SourceOf(const std::string& name);
    std::map<std::string, Source> sources_;
    // The shapes of the pictures decoded so far, opaque ones by none.
    std::map<std::string, std::optional<PictureShape>> shapes_;
    // A picture's name, the whole degrees it is turned by, its shade, and its width and height.
    using SizedKey = std::tuple<std::string, int, int, int, int>;
    // Looked up without making a key: every picture of every frame asks.
    const Texture* Near(const std::string& name, int degrees, int shade, int width, int height) const;
    const Texture* Keep(SizedKey key, std::unique_ptr<Texture> texture);
    std::map<SizedKey, std::unique_ptr<Texture>, std::less<>> sizedCache_;
    std::size_t sizedBytes_ = 0;
    bool inPixels_ = false;
    float scale_ = 1;
    float offsetX_ = 0;
    float offsetY_ = 0;
    std::uint32_t format_ = 0;
    SDL_Surface* target_ = nullptr;
    // The clip in the target's pixels, while clipped.
    SDL_Rect clip_{0, 0, 0, 0};
    // A clipped Clear waits to be filled: a first picture that is opaque and covers the whole
    // clip makes the fill needless, as it does on every part of a screen with a background.
    bool fillPending_ = false;
    std::uint32_t pendingColor_ = 0;
    std::map<TextKey, std::unique_ptr<Texture>> textCache_;
    // Reused from mesh to mesh, so drawing a ribbon allocates nothing.
    std::vector<SDL_Vertex> meshVertices_;
    // Kept layers by key; one not drawn in a frame is let go at the next.
    std::map<const void*, std::unique_ptr<Layer>> layers_;
    // The settled strokes' layers by record; one not drawn in a frame is let go at the next.
    std::map<std::uint64_t, std::unique_ptr<SettledLayers>> settledLayers_;
    // Counts layer uses, to let the longest unused go.
    std::uint64_t layerUses_ = 0;
    bool clipped_ = false;
    // The limit SetClip gave (the part of the frame being drawn), and the pushed limits within it,
    // each already cut to the one before, in design pixels.
    std::optional<DrawRect> baseClip_;
    std::vector<DrawRect> pushedClips_;
    // Set while the layer of older lines is drawn, in design pixels.
    bool drawingInk_ = false;
    // The triangles of each polyline drawn in the last frame, by line; a line not drawn in a
    // frame is dropped at the next Clear.
    struct CachedLine;
    std::unordered_map<std::uint64_t, std::unique_ptr<CachedLine>> lineCache_;
    // The older lines of a drawing, drawn once into a picture of their own: a frame then costs
    // one copy of the inked part however many points they hold.
    struct InkLayer;
    std::unique_ptr<InkLayer> ink_;
};

}  // namespace tt
