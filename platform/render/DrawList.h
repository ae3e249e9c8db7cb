// A frame as a list of drawing commands: recorded from the scene drawer, compared with the last
// frame's to find where the screen changed, and replayed onto a real canvas there only.
#pragma once

#include "platform/render/Canvas.h"
#include "platform/render/PictureShape.h"
#include "platform/render/PixelPlacement.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tt {

class DrawList final : public Canvas {
public:
    void Clear(Color color) override;
    void DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill,
                     float brightness) override;
    void DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                  float opacity) override;
    void DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end) override;
    // Lines are kept by reference: a list is replayed only in the frame it was made.
    void DrawPolyline(const Polyline& line) override;
    void DrawPolylines(const std::vector<const Polyline*>& lines) override;
    void DrawMesh(const Mesh& triangles, bool opaque) override;
    void DrawMeshLayer(const void* key, const std::vector<LayerMesh>& meshes) override;
    // The strokes are kept by reference: a list is replayed only in the frame it was made.
    void DrawSettled(const SettledChildren& strokes) override;
    // Kept in the list and always replayed, whatever part is redrawn.
    void PushClip(const DrawRect& rect) override;
    void PopClip() override;

    // The list is replayed onto a target that draws pictures in its own whole pixels at this
    // placement: two pictures are then the same when they land on the same pixels there, so that
    // a slow float does not redraw its picture until it has moved by a whole pixel or degree.
    void ComparePicturesInPixels(const PixelPlacement& placement) { pixels_ = placement; }
    // Where each picture shows (null for one that fills its box): a picture that changes then
    // marks only around its visible parts as changed, not its whole box. Asked while comparing, so
    // it must answer for this list's pictures then.
    using ShapeSource = std::function<const PictureShape*(const std::string& name)>;
    void UseShapes(ShapeSource shapes) { shapes_ = std::move(shapes); }

    void Reset() { commands_.clear(); }
    // The pictures the list draws, each once, in the order first drawn.
    std::vector<std::string> PictureNames() const;
    std::size_t size() const { return commands_.size(); }

    // Draws every command that reaches into `clip` (every command when `clip` is null).
    void ReplayOnto(Canvas& canvas, const DrawRect* clip) const;

    // The regions of the screen where `next` draws anything other than `previous` did, merged into
    // a few rectangles; none when the frames are the same. `screen` bounds them all.
    static std::vector<DrawRect> Changes(const DrawList& previous, const DrawList& next, const DrawRect& screen);

private:
    enum class Kind { Clear, Picture, Text, Polyline, Lines, Triangles, TriangleLayer, Settled, PushClip, PopClip };
    struct Command {
        Kind kind = Kind::Clear;
        // Where the command can leave pixels, in design pixels; a picture with a shape only around
        // where the shape shows, within them.
        DrawRect bounds;
        // Equal for two commands that draw the same pixels.
        std::size_t key = 0;
        std::string name;
        TextStyle style;
        DrawRect rect;
        float degrees = 0;
        float opacity = 1;
        float fill = 1;
        float brightness = 1;
        std::vector<Vec2> points;
        float width = 0;
        Color start;
        Color end;
        std::vector<const Polyline*> lines;
        // A mesh is kept as it was; a layer's meshes are only pointed at: they outlive the frame's replay.
        Mesh mesh;
        bool opaque = true;
        const void* layer = nullptr;
        std::vector<LayerMesh> layerMeshes;
        const SettledChildren* settled = nullptr;
    };

    static Command Make(Kind kind, const DrawRect& bounds, std::size_t key);

    std::vector<Command> commands_;
    std::optional<PixelPlacement> pixels_;
    ShapeSource shapes_;
};

}  // namespace tt
